/*
 * Runs the shop, market, research, speed-up, VIP and airship requests over loopback HTTP against a
 * server whose clock the tests set by hand. Actions go through one sender, wrapped by a helper
 * that expects success and parses the new state and by one that expects a given refusal. Stored
 * play state is edited straight in the database where real play would take too long. Balances
 * carry on from step to step within a test, so the order of calls matters and a new step shifts
 * the later numbers. The last part checks the Central-time day arithmetic directly, without a
 * server.
 */
#include "ServerFixture.h"
#include "core/GameService.h"
#include "core/SaveMigration.h"
#include "protocol/Commerce.h"
#include "server/commerce/Commerce.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <functional>

namespace {

using protocol::CommerceAction;
using protocol::CommerceReply;
using testing_support::Fetch;
using testing_support::ServerTest;

// In Chicago this is 09:13 daylight time. Adding whole multiples of 86,400 s therefore lands at
// the same local hour on later days, and short waits such as 1,801 s stay within the same Central
// day.
constexpr double kNoon = 1'790'000'000;  // 2026-09-21 14:13 UTC

class CommerceTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // The clock is set before the account registers, so the account starts at kNoon and not at
        // some other time.
        game->Clock().Set(kNoon);
        token = Register("Mira", "mira@example.org").token;
    }
    CommerceReply State() {
        const auto reply = Get("/commerce", token);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return base::FromJson<CommerceReply>(reply.body);
    }
    testing_support::LoopbackReply Act(const std::string& kind, CommerceAction action) {
        // An empty nonce gets a fresh one, so each call counts as a new request. A test of repeats
        // must pass its own nonce twice, as the market test does.
        if (action.nonce.empty()) action.nonce = base::NewGuid();
        const std::string body = base::ToJson(action);
        return Fetch(api + "/commerce/" + kind, &body, token);
    }
    CommerceReply Done(const std::string& kind, CommerceAction action) {
        const auto reply = Act(kind, std::move(action));
        EXPECT_EQ(reply.status, 200) << kind << ": " << reply.body;
        return base::FromJson<CommerceReply>(reply.body);
    }
    void Refused(int status, const std::string& kind, CommerceAction action) {
        const auto reply = Act(kind, std::move(action));
        EXPECT_EQ(reply.status, status) << kind << ": " << reply.body;
        EXPECT_NE(reply.body.find("\"error\""), std::string::npos) << reply.body;
    }
    void MakeAdmin() { ASSERT_TRUE(game->AccountBook().GrantAdmin("mira@example.org")); }
    // Changes the stored settlement directly, as many turns of play would.
    void EditSettlement(const std::function<void(core::GameState&)>& edit) {
        // The SELECT below needs a stored row, so the settlement is fetched first and the reply is
        // dropped.
        Get("/tallory", token);
        auto& db = game->Storage().Db();
        // Neither statement names an account: the helper relies on the test having a single
        // settlement. With a second player the UPDATE would give both the same state.
        SQLite::Statement read(db, "SELECT state FROM settlements");
        ASSERT_TRUE(read.executeStep());
        auto state = base::FromJson<core::GameState>(read.getColumn(0).getString());
        // Resetting ends the read, so the open SELECT does not stand beside the UPDATE that
        // follows.
        read.reset();
        // The upgrade runs before the edit, so the callback works on the upgraded layout and its
        // changes are not reworked afterwards.
        core::SaveMigration::Upgrade(state);
        edit(state);
        SQLite::Statement write(db, "UPDATE settlements SET state = ?");
        write.bind(1, base::ToJson(state));
        write.exec();
    }
    // An item that is not listed counts as 0, so callers need not tell an absent stack from an
    // empty one.
    static int Owned(const CommerceReply& r, const std::string& item) {
        for (const auto& stack : r.inventory)
            if (stack.item == item) return stack.count;
        return 0;
    }
    // The result points into the reply, so the reply must outlive it; the tests keep replies in
    // named variables. An unknown id throws, which fails the test at once instead of comparing
    // against a made-up product.
    static const protocol::ShopProduct& Product(const CommerceReply& r, const std::string& id) {
        for (const auto& p : r.products)
            if (p.id == id) return p;
        throw std::out_of_range(id);
    }
    std::string token;
};

TEST_F(CommerceTest, ANewAccountSeesTheWholeCatalogueAndItsOwnDefaults) {
    const auto r = State();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.moon, 30);
    EXPECT_EQ(r.builders, 2);
    EXPECT_EQ(r.teams, 3);
    EXPECT_EQ(r.researchers, 1);
    EXPECT_EQ(r.now, kNoon);
    EXPECT_FALSE(r.adminTest);
    EXPECT_GE(r.secondsPerMoon, 60);
    for (const char* tab : {"Daily", "Weekly", "Passes", "Supplies", "Moon Stones", "Speed-ups", "Builders & Squads"})
        EXPECT_TRUE(std::any_of(r.products.begin(), r.products.end(), [&](const auto& p) { return p.category == tab; }))
            << tab;
    for (const auto& p : r.products) {
        EXPECT_EQ(p.currency, "USD") << p.id;
        EXPECT_GT(p.priceCents, 0) << p.id;
        if (p.category == "Daily" || p.id.starts_with("vip_")) EXPECT_GT(p.remaining, 0) << p.id;
    }
    // Resource 5 is the Moon Stone slot, the same index as wallet[5] in the market test.
    for (const auto& item : r.items) EXPECT_NE(item.resource, 5) << item.id << " no Moon Stone pack is on sale";
    ASSERT_TRUE(r.research && r.vip && r.airship);
    EXPECT_EQ(r.research->nodes.size(), 12u);
    EXPECT_EQ(r.vip->maximum, 8);
    // Levels run from 0 to 8, which makes nine tiers; tiers.at(1) is thus the entry for level 1.
    EXPECT_EQ(r.vip->tiers.size(), 9u);
    EXPECT_EQ(r.vip->nextPoints, 100);
    EXPECT_TRUE(r.milestones.size() >= 1 && r.milestones[0].progress == 0);
    EXPECT_FALSE(r.tallory) << "a read carries no settlement";
}

TEST_F(CommerceTest, TheMarketChargesItsOwnPriceOncePerNonceAndPacksOpenIntoTheWallet) {
    // The true price is 10. A quote of 1 is a conflict (409), while two packs at the correct total
    // of 20 are still a bad request (400), so that refusal comes from the count and not from the
    // price.
    Refused(409, "exchange", {.item = "resource_0_1000", .count = 1, .quote = 1});
    Refused(400, "exchange", {.item = "resource_0_1000", .count = 2, .quote = 20});
    Refused(404, "exchange", {.item = "building_60", .count = 1, .quote = 10});
    const std::string nonce = base::NewGuid();
    const auto bought = Done("exchange", {.nonce = nonce, .item = "resource_0_1000", .count = 1, .quote = 10});
    EXPECT_EQ(bought.moon, 20);
    EXPECT_EQ(Owned(bought, "resource_0_1000"), 1);
    ASSERT_TRUE(bought.tallory && bought.tallory->state);
    EXPECT_EQ(bought.tallory->state->wallet[5], 20) << "the settlement's Moon Stones are the same balance";
    const auto again = Done("exchange", {.nonce = nonce, .item = "resource_0_1000", .count = 1, .quote = 10});
    EXPECT_EQ(again.moon, 20) << "a repeated nonce is answered with the state, not applied";
    EXPECT_EQ(again.tallory->revision, bought.tallory->revision);
    // The balance goes 30, 20, 10, 0 over three paid purchases, the repeated nonce having cost
    // nothing. The fourth is refused with 409 although its quote is right. Three packs are now
    // held.
    Done("exchange", {.item = "resource_0_1000", .count = 1, .quote = 10});
    const auto spent = Done("exchange", {.item = "resource_0_1000", .count = 1, .quote = 10});
    EXPECT_EQ(spent.moon, 0);
    Refused(409, "exchange", {.item = "resource_0_1000", .count = 1, .quote = 10});

    const int crowns = spent.tallory->state->wallet[0];
    // Counts outside the allowed range are malformed (400), whereas 4 is a valid count that
    // exceeds the three packs held (409).
    for (const int count : {0, -3, 1001}) Refused(400, "use", {.item = "resource_0_1000", .count = count});
    Refused(409, "use", {.item = "resource_0_1000", .count = 4});
    Refused(400, "use", {.item = "building_60", .count = 1});
    const auto used = Done("use", {.item = "resource_0_1000", .count = 2});
    EXPECT_EQ(Owned(used, "resource_0_1000"), 1);
    EXPECT_EQ(used.tallory->state->wallet[0], crowns + 2000);
    EXPECT_EQ(used.moon, 0);
    EXPECT_GT(used.tallory->revision, bought.tallory->revision);
}

TEST_F(CommerceTest, OnlyAnAdministratorTestBuysAndReceivesExactlyWhatTheCardShows) {
    Refused(403, "test", {.product = "moon_100"});
    Refused(403, "test-daily", {});
    MakeAdmin();
    EXPECT_TRUE(State().adminTest);

    // The first purchase pays double: 30 + 2 x 100 = 230. The second pays the plain 100 and gives
    // 330.
    const auto first = Done("test", {.product = "moon_100"});
    EXPECT_EQ(first.moon, 30 + 200) << "FIRST PACK · DOUBLE";
    EXPECT_FALSE(Product(first, "moon_100").first);
    EXPECT_EQ(Done("test", {.product = "moon_100"}).moon, 330);

    const auto weekly = Done("test", {.product = "weekly_moonlit"});
    EXPECT_EQ(weekly.moon, 330 + 300);
    // Comparing the whole stack with the card works only because the account held none of these
    // items before this purchase.
    for (const auto& stack : Product(weekly, "weekly_moonlit").items)
        EXPECT_EQ(Owned(weekly, stack.id), stack.count) << stack.id;
    EXPECT_EQ(Product(weekly, "weekly_moonlit").remaining, 1);

    // Builders are sold in order: the fourth is refused until the third is owned. The star offers
    // below follow the same rule, so moving these lines changes the expected results.
    Refused(409, "test", {.product = "builder_4"});
    const auto builder = Done("test", {.product = "builder_3"});
    EXPECT_EQ(builder.builders, 3);
    EXPECT_EQ(Product(builder, "builder_3").remaining, 0);
    Refused(409, "test", {.product = "builder_3"});
    // Being an administrator does not lift the VIP requirement: this account has bought no VIP
    // points yet.
    Refused(403, "test", {.product = "vip_1"});
    Refused(409, "test", {.product = "wrenna_star_2"});
    Done("test", {.product = "wrenna_star_1"});
    Done("test", {.product = "wrenna_star_2"});
    Refused(404, "test", {.product = "no_such_offer"});

    // A pass: bought once, claimed once a day, its missed days expire.
    const auto pass = Done("test", {.product = "pass_lantern"});
    ASSERT_EQ(pass.passes.size(), 1u);
    EXPECT_TRUE(pass.passes[0].claimable);
    EXPECT_EQ(pass.passes[0].day, 1);
    Refused(409, "test", {.product = "pass_lantern"});
    const int moon = pass.moon;
    const auto claimed = Done("claim", {.product = "pass_lantern"});
    EXPECT_EQ(claimed.moon, moon + 50);
    EXPECT_EQ(Owned(claimed, "building_5"), 3);
    Refused(409, "claim", {.product = "pass_lantern"});
    Refused(403, "claim", {.product = "pass_moonlit"});
    // Two days on is day 3 of the pass. Day 2 went unclaimed, so claimedDays still holds only day
    // 1 and today can be claimed.
    game->Clock().Set(kNoon + 2 * 86400);
    const auto later = State();
    EXPECT_EQ(later.passes.at(0).day, 3);
    EXPECT_TRUE(later.passes.at(0).claimable);
    EXPECT_EQ(later.passes.at(0).claimedDays, std::vector<int>{1});
    game->Clock().Set(kNoon + 8 * 86400);
    EXPECT_TRUE(State().passes.empty()) << "a week's pass has ended";
}

TEST_F(CommerceTest, TheDailyBundleAndMilestonesCountToday) {
    MakeAdmin();
    const auto daily = Done("test-daily", {});
    int bought = 0;
    for (const auto& p : daily.products)
        if (p.category == "Daily") {
            EXPECT_EQ(p.remaining, 0) << p.id;
            ++bought;
        }
    // The milestone claim below succeeds only if the first step lies within the number of offers
    // just bought.
    ASSERT_GE(bought, 3);
    Refused(409, "test-daily", {});
    EXPECT_EQ(daily.milestones.at(0).progress, bought);
    Refused(404, "milestone", {.count = 99});
    const auto& m = daily.milestones.at(0);
    const auto claimed = Done("milestone", {.count = m.step});
    // The gain is measured against the earlier reply, because the daily bundle may already have
    // given some of the same item.
    EXPECT_EQ(Owned(claimed, m.item), Owned(daily, m.item) + m.count);
    EXPECT_TRUE(claimed.milestones.at(0).claimed);
    Refused(409, "milestone", {.count = m.step});

    game->Clock().Set(kNoon + 86400);
    const auto tomorrow = State();
    EXPECT_EQ(tomorrow.milestones.at(0).progress, 0);
    EXPECT_FALSE(tomorrow.milestones.at(0).claimed);
    EXPECT_GT(Product(tomorrow, "daily_crowns").remaining, 0);
    // The step claimed yesterday is refused again today for a different reason: progress has gone
    // back to 0.
    Refused(409, "milestone", {.count = m.step});
}

TEST_F(CommerceTest, ResearchIsCheckedPaidTimedAndItsBonusReachesTheSettlementRules) {
    Refused(409, "research", {.node = "construction"});  // no Observatory yet
    Refused(404, "research", {.node = "alchemy"});
    EditSettlement([](core::GameState& s) {
        s.buildings[core::Building::Observatory].level = 3;
        s.buildings[core::Building::Manor].level = 6;
        // Only wallet slots 0 to 3 are filled; slot 5, the Moon Stones, keeps its balance.
        for (int i = 0; i < 4; ++i) s.wallet[static_cast<std::size_t>(i)] = 100000;
    });
    Refused(409, "research", {.node = "materials"});  // needs construction at level 2
    const auto started = Done("research", {.node = "construction"});
    ASSERT_TRUE(started.research && started.research->jobs);
    ASSERT_EQ(started.research->jobs->size(), 1u);
    const auto job = started.research->jobs->at(0);
    EXPECT_EQ(job.finish, kNoon + 300);
    EXPECT_EQ(started.research->job->id, job.id);
    EXPECT_EQ(started.tallory->state->wallet[0], 100000 - 400);
    EXPECT_EQ(started.timers.back().kind, "research");
    EXPECT_EQ(started.timers.back().id, std::to_string(job.id));
    Refused(409, "research", {.node = "vitality"});  // one researcher
    Refused(409, "research", {.node = "construction"});  // running

    // One second past the finish time. The read that follows is enough to show the level as
    // gained; no request to collect it is sent.
    game->Clock().Set(kNoon + 301);
    const auto done = State();
    EXPECT_EQ(done.research->nodes.at(0).level, 1);
    EXPECT_TRUE(done.research->jobs->empty());
    // The bonus is in percent: 3 here means that a build time is divided by 1.03, as the check of
    // the Observatory's duration does.
    EXPECT_FLOAT_EQ(done.research->bonuses.buildTime, 3);
    // The settlement's own rules build with the same bonus that the reply shows.
    core::TalloryAction020 build{.kind = "build", .nonce = base::NewGuid(), .index = core::Building::Observatory};
    const std::string body = base::ToJson(build);
    const auto built = Fetch(api + "/tallory/action", &body, token);
    ASSERT_EQ(built.status, 200) << built.body;
    const auto state = base::FromJson<protocol::TalloryEnvelope020>(built.body).tallory->state;
    EXPECT_NEAR(state->buildings[core::Building::Observatory].duration,
                core::GameService::LevelBuildSeconds(4) / 1.03f, 0.01);
}

TEST_F(CommerceTest, SpeedupsAndFinishingNeverMakeMoonStonesOrItems) {
    MakeAdmin();
    Done("test", {.product = "speed_scholar"});  // five one-hour and one eight-hour research speed-ups
    EditSettlement([](core::GameState& s) {
        s.buildings[core::Building::Observatory].level = 5;
        for (int i = 0; i < 4; ++i) s.wallet[static_cast<std::size_t>(i)] = 1000000;
    });
    Done("research", {.node = "vitality"});  // 360 s
    auto r = State();
    const std::string target = std::to_string(r.research->jobs->at(0).id);
    Refused(400, "speedup", {.item = "building_60", .target = target, .kind = "research", .count = 1});
    // One hour already covers six minutes, so a second item would be lost.
    Refused(400, "speedup", {.item = "research_60", .target = target, .kind = "research", .count = 2});
    Refused(404, "speedup", {.item = "research_60", .target = "999", .kind = "research", .count = 1});
    // The job lasts 360 s and the item covers 3,600 s, so 3,240 s go unused. One of the five items
    // is spent and four remain.
    const auto sped = Done("speedup", {.item = "research_60", .target = target, .kind = "research", .count = 1});
    EXPECT_EQ(Owned(sped, "research_60"), 4);
    EXPECT_EQ(sped.research->nodes.at(3).level, 1) << "the surplus time is lost, the level is done";

    Done("research", {.node = "vitality"});  // level 2: 1440 s
    r = State();
    const std::string second = std::to_string(r.research->jobs->at(0).id);
    // Integer division after adding 119 rounds up: 1,559 / 120 gives 12. A job one second longer
    // would cost 13.
    const int expected = (1440 + 119) / 120;  // a level-2 job of 1,440 s at 120 s a Moon Stone
    EXPECT_EQ(r.timers.back().moon, expected);
    // The quote is the most the player agrees to pay. At a price of 12, a quote of 11 is refused,
    // while 62 is accepted and 12 are taken.
    Refused(409, "finish", {.target = second, .kind = "research", .quote = expected - 1});
    const int moon = r.moon;
    const auto finished = Done("finish", {.target = second, .kind = "research", .quote = expected + 50});
    EXPECT_EQ(finished.moon, moon - expected) << "the current price is charged, not the quote";
    EXPECT_EQ(finished.research->nodes.at(3).level, 2);
    Refused(404, "finish", {.target = second, .kind = "research", .quote = 100});
    Refused(400, "finish", {.target = second, .kind = "forging", .quote = 100});
}

TEST_F(CommerceTest, VipPointsCostMoonStonesAndTheGiftResetsAtCentralMidnight) {
    for (const int count : {0, -5}) Refused(400, "vip-points", {.count = count});
    Refused(409, "vip-points", {.count = 31});
    Refused(403, "vip-daily", {});
    MakeAdmin();
    Done("test", {.product = "moon_1200"});  // 2400 with the first bonus
    // The balance is 2,430, so this is also more than the player can pay; the answer is 400 and
    // not 409, which shows that the upper limit on the count is checked before the balance.
    Refused(400, "vip-points", {.count = 20001});
    const auto points = Done("vip-points", {.count = 100});
    EXPECT_EQ(points.vip->level, 1);
    EXPECT_EQ(points.vip->points, 100);
    EXPECT_EQ(points.vip->nextPoints, 500);
    EXPECT_EQ(points.moon, 30 + 2400 - 100);
    const auto gift = Done("vip-daily", {});
    EXPECT_TRUE(gift.vip->claimed);
    for (const auto& stack : gift.vip->tiers.at(1).daily) EXPECT_EQ(Owned(gift, stack.ItemId()), stack.count);
    Refused(409, "vip-daily", {});
    EXPECT_GT(gift.research->bonuses.production, 0) << "VIP benefits reach the rules' bonuses";
    // The clock is set to the reset instant itself, not past it: that second already belongs to
    // the new day.
    game->Clock().Set(gift.vip->reset);
    EXPECT_FALSE(State().vip->claimed);
    Done("vip-daily", {});
}

TEST(CentralTime, DaysFollowDaylightSavingTime) {
    using server::commerce::CentralDay;
    using server::commerce::NextCentralDay;
    // 2026-01-15 06:00 UTC is midnight in Chicago (standard time, UTC-6); 2026-07-15 05:00 UTC is (daylight time).
    const double winter = 1768456800, summer = 1784091600;
    // Day numbers must change exactly at local midnight, so the second before it and midnight
    // itself differ by one.
    EXPECT_EQ(CentralDay(winter) - CentralDay(winter - 1), 1);
    EXPECT_EQ(NextCentralDay(winter - 1), winter);
    EXPECT_EQ(CentralDay(summer) - CentralDay(summer - 1), 1);
    EXPECT_EQ(NextCentralDay(summer - 3600), summer);
    // The day daylight saving time begins (2026-03-08) is 23 hours long.
    const double march8 = 1772949600, march9 = 1773032400;
    // A fixed step of 86,400 s from midnight on March 8 would land at 01:00 on March 9; the true
    // distance is 82,800 s.
    EXPECT_EQ(NextCentralDay(march8 + 1), march9);
    EXPECT_EQ(march9 - march8, 23 * 3600);
}

TEST_F(CommerceTest, AVoyageTakesASquadAndItsCargoIsPaidOnce) {
    // Four kinds of refusal are kept apart: no such tier, a tier not yet open to the player, a
    // slot out of range, and a valid slot with no squad in it.
    Refused(404, "voyage", {.tier = 9, .slot = 0});
    Refused(403, "voyage", {.tier = 4, .slot = 0});
    Refused(400, "voyage", {.tier = 1, .slot = 7});
    Refused(409, "voyage", {.tier = 1, .slot = 2});  // an empty lodge
    EditSettlement([](core::GameState& s) { s.wallet[0] = 150; });
    Refused(409, "voyage", {.tier = 1, .slot = 0});  // 150 crowns do not pay the fare
    EditSettlement([](core::GameState& s) { s.wallet[0] = s.wallet[3] = 1000; });
    // The fare is 200 crowns, which is why 150 were too few and 1,000 leave 800.
    const auto sailing = Done("voyage", {.tier = 1, .slot = 0});
    const auto voyages = sailing.airship->Voyages();
    ASSERT_EQ(voyages.size(), 1u);
    EXPECT_FALSE(voyages[0].team.empty());
    EXPECT_EQ(sailing.tallory->state->wallet[0], 800);
    Refused(409, "voyage", {.tier = 1, .slot = 0});
    Refused(409, "cargo", {.voyage = voyages[0].id});
    game->Clock().Set(kNoon + 1801);
    const auto ready = State();
    EXPECT_TRUE(ready.airship->Voyages().at(0).ready);
    const auto unloaded = Done("cargo", {.voyage = voyages[0].id});
    EXPECT_EQ(unloaded.moon, sailing.moon + 5);
    EXPECT_EQ(Owned(unloaded, "building_5"), 1);
    EXPECT_EQ(unloaded.airship->completed, 1);
    // Unloading removes the voyage, so a second request finds nothing (404), whereas unloading too
    // early was a conflict (409).
    Refused(404, "cargo", {.voyage = voyages[0].id});
}

}  // namespace
