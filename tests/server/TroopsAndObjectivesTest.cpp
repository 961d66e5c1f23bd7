/*
 * Tests sentinel training and healing, campaign objectives, lands and shortened timers by sending
 * requests to a loopback server and checking both the replies and the stored state. The fixture
 * registers one player at a fixed clock time; its helpers then put the settlement into the needed
 * shape by writing to the database, send orders with the player's token, and parse each reply into
 * a record plus the settlement when one comes with it. Time moves when a test advances the clock,
 * so finish times, resets and prices can be compared exactly. The order of steps within a test
 * matters, because jobs, wallets, nonces and notifications carry over from one request to the
 * next.
 */
#include "ServerFixture.h"
#include "protocol/Community.h"
#include "core/Catalog.h"
#include "core/GameState.h"
#include "protocol/Campaign.h"
#include "protocol/Sentinel.h"
#include "protocol/Tallory.h"

#include <functional>

namespace {

using protocol::CampaignAction;
using protocol::CampaignReply;
using protocol::SentinelOrder;
using protocol::SentinelReply;
using testing_support::Fetch;
using testing_support::LoopbackReply;
using testing_support::ServerTest;

constexpr double kStart = 1'790'000'000;  // a Monday, 14:13 UTC

// A reply with the settlement that it carries, if any.
template <class T>
struct Answer {
    // The HTTP status as received; a refusal is an ordinary answer here, so tests can compare 400,
    // 404 and 409.
    long status = 0;
    // Parsed whatever the status is, so the error text of a refusal can be read from it as well.
    T record;
    // Stays empty unless the reply's envelope holds both a tallory and a state inside it, which
    // lets a test tell a read from a reply that changed the settlement.
    std::optional<core::GameState> tallory;
};

// Holds one signed-in player and the helpers that act for that player. Helpers that write to the
// database go past the server's rules, while Order, Campaign, Troops and Objectives go through its
// routes.
class TroopsTest : public ServerTest {
protected:
    // The clock is set before the player registers, so the account begins at kStart. A fatal
    // failure in here makes GoogleTest skip the test body, so a test never runs without a profile
    // and an account id.
    void SetUp() override {
        ServerTest::SetUp();
        game->Clock().Set(kStart);
        const auto registered = Register("Mira", "mira@example.org");
        token = registered.token;
        ASSERT_TRUE(registered.profile);
        account = registered.profile->id;
        ASSERT_EQ(Get("/tallory", token).status, 200);
    }
    // Edits the stored settlement directly, as the rules would have left it.
    void Edit(const std::function<void(core::GameState&)>& change) {
        // The row is read, parsed, changed and written back whole, so fields that the callback
        // leaves alone keep their values. An ASSERT that fails here leaves this helper but not the
        // calling test, which goes on with an unchanged settlement.
        auto& db = game->Storage().Db();
        SQLite::Statement read(db, "SELECT state FROM settlements WHERE account = ?");
        read.bind(1, account);
        ASSERT_TRUE(read.executeStep());
        auto state = base::FromJson<core::GameState>(read.getColumn(0).getString());
        // Ends the read before the same row is written through the same connection. The state was
        // already parsed from the column's text, so nothing still needs the cursor.
        read.reset();
        change(state);
        SQLite::Statement write(db, "UPDATE settlements SET state = ? WHERE account = ?");
        write.bind(1, base::ToJson(state));
        write.bind(2, account);
        write.exec();
    }
    // Places a building at a level without paying or waiting for it. It also refills the first
    // four wallet entries to 5000, so a call in the middle of a test wipes out earlier spending,
    // and later price checks count from 5000 again.
    void Build(int building, int level) {
        Edit([&](core::GameState& state) {
            // Building numbers index the list directly, so it must reach one past the number: the
            // Star Hut is 15 and needs 16 entries. A list that is already long enough is never
            // shortened.
            if (state.buildings.size() <= static_cast<std::size_t>(building)) state.buildings.resize(building + 1);
            state.buildings[building].level = level;
            state.buildings[building].positioned = true;
            state.wallet[0] = state.wallet[1] = state.wallet[2] = state.wallet[3] = 5000;
        });
    }
    // A null body is handed on as null rather than as empty text, which is how the reading helpers
    // call it. They must name a Body type themselves, since none can be deduced from nullptr; int
    // merely fills the place.
    template <class T, class Body>
    Answer<T> Send(const std::string& path, const Body* body) {
        const std::string text = body ? base::ToJson(*body) : std::string();
        const LoopbackReply reply = Fetch(api + path, body ? &text : nullptr, token);
        Answer<T> answer{reply.status, base::FromJson<T>(reply.body), std::nullopt};
        // The same body is parsed a second time, now for the settlement that may travel beside the
        // record.
        const auto envelope = base::FromJson<protocol::TalloryEnvelope020>(reply.body);
        if (envelope.tallory && envelope.tallory->state) answer.tallory = envelope.tallory->state;
        return answer;
    }
    // Takes the order by value so that a missing nonce can be filled in without touching the
    // caller's copy. Each order without a nonce is thus a new one; a test that wants a repeat must
    // pass the same nonce twice.
    Answer<SentinelReply> Order(SentinelOrder order) {
        if (order.nonce.empty()) order.nonce = base::NewGuid();
        return Send<SentinelReply>(order.path, &order);
    }
    Answer<SentinelReply> Troops() { return Send<SentinelReply, int>("/sentinels", nullptr); }
    // Sends the action as it is: unlike Order it adds no nonce, as events carry their own.
    Answer<CampaignReply> Campaign(const std::string& path, CampaignAction action) {
        return Send<CampaignReply>(path, &action);
    }
    Answer<CampaignReply> Objectives() { return Send<CampaignReply, int>("/campaign?through=0", nullptr); }

    std::vector<protocol::TalloryNotification> Updates() {
        const auto live = Fetch(api + "/live", nullptr, token);
        // An ASSERT needs a function that returns void, so this is an EXPECT and the body is
        // parsed even after a failure. A reply without notifications gives an empty list.
        EXPECT_EQ(live.status, 200) << live.body;
        return base::FromJson<protocol::CommunityReply>(live.body).notifications.value_or(
            std::vector<protocol::TalloryNotification>{});
    }
    std::string token;
    int account = 0;
};

TEST_F(TroopsTest, FourHutsInOrderWithFormsAndStatsFromTheHutLevel) {
    Build(core::Building::MoonHut, 5);
    const auto reply = Troops();
    ASSERT_EQ(reply.status, 200);
    ASSERT_TRUE(reply.record.huts && reply.record.huts->size() == 4);
    const auto& huts = *reply.record.huts;
    for (int i = 0; i < 4; ++i) {
        // Hut index and building number differ by 13: hut 0 is building 13, and the Moon Hut, at
        // index 1, is building 14. Orders use the index, while the timers further down use the
        // building number.
        EXPECT_EQ(huts[i].building, 13 + i);
        EXPECT_EQ(huts[i].name, core::Catalog::Buildings[13 + i].name);
    }
    EXPECT_FALSE(huts[0].placed);
    EXPECT_TRUE(huts[1].placed);
    EXPECT_EQ(huts[1].tier, 1) << "level 5 trains the second form";
    EXPECT_FLOAT_EQ(huts[1].hp, 200) << "each form doubles the first";
    EXPECT_FLOAT_EQ(huts[1].attack, 32);
    // The form names are the training stage's, so the infirmary's rows call a form what the stage calls it.
    EXPECT_EQ(huts[0].form, "Lantern Recruit");
    EXPECT_EQ(huts[1].form, "Moon Guard");
    EXPECT_EQ(reply.record.hospitalLevel, 0);
    EXPECT_GE(reply.record.now, 1'600'000'000);
    EXPECT_FALSE(reply.tallory) << "a read changes no settlement";
}

TEST_F(TroopsTest, TheInfirmaryKeepsItsWholeLevelWhileHutsStopAtTen) {
    Build(core::Building::Infirmary, 25);
    Build(core::Building::StarHut, 10);
    const auto reply = Troops();
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.record.hospitalLevel, 25) << "the infirmary is no hut: it grows to level 100";
    // Ten places for each level, so 250 at level 25.
    EXPECT_EQ(reply.record.healingCapacity, 25 * 10);
    EXPECT_EQ(reply.record.huts->at(2).level, 10);
    EXPECT_EQ(reply.record.huts->at(2).tier, 4);
}

TEST_F(TroopsTest, TrainingChargesTheSettlementOncePerNonceAndFinishesOnRead) {
    // The hut's level is too low at first, and the error must name both the hut and the level it
    // needs.
    const auto early = Order({.quantity = 5, .hut = 0, .path = "/sentinels/train"});
    EXPECT_EQ(early.status, 409);
    EXPECT_EQ(early.record.error, "Upgrade the Lantern Hut to level 2 to train Sentinels.");

    Build(core::Building::LanternHut, 2);
    const std::string nonce = base::NewGuid();
    const auto trained = Order({.quantity = 5, .hut = 0, .nonce = nonce, .path = "/sentinels/train"});
    ASSERT_EQ(trained.status, 200) << trained.record.error;
    ASSERT_TRUE(trained.tallory) << "a spending reply carries the settlement";
    const auto& hut = trained.record.huts->at(0);
    // The price is per sentinel, so five cost five times each entry. Build left exactly 5000 in
    // the wallet, which makes the remainder predictable.
    EXPECT_EQ(trained.tallory->wallet[0], 5000 - 5 * hut.cost[0]);
    EXPECT_EQ(trained.tallory->wallet[3], 5000 - 5 * hut.cost[3]);
    ASSERT_TRUE(hut.training);
    EXPECT_EQ(hut.training->quantity, 5);
    EXPECT_EQ(hut.training->finish, kStart + 5 * hut.seconds);

    // The hut is busy by now, so a new order would get 409, as the first refused row shows. The
    // 200 therefore proves that the nonce is recognised before the hut's state is judged.
    const auto repeated = Order({.quantity = 5, .hut = 0, .nonce = nonce, .path = "/sentinels/train"});
    ASSERT_EQ(repeated.status, 200);
    EXPECT_EQ(repeated.tallory->wallet, trained.tallory->wallet) << "a repeated nonce is applied once";

    // In these rows 400 answers a request that could never be valid, such as hut 4, hut -1 or an
    // unknown item, and 409 answers one that the present state does not allow.
    const struct {
        SentinelOrder order;
        long status;
    } refused[] = {
        {{.quantity = 1, .hut = 0, .path = "/sentinels/train"}, 409},   // one job per hut
        {{.quantity = 0, .hut = 1, .path = "/sentinels/train"}, 409},   // hut not built
        {{.quantity = 1, .hut = 4, .path = "/sentinels/train"}, 400},   // no such hut
        {{.quantity = 1, .hut = -1, .path = "/sentinels/train"}, 400},
        {{.quantity = 0, .hut = 0, .path = "/sentinels/speedup", .item = "gold"}, 400},
        {{.quantity = 3, .hut = 0, .path = "/sentinels/heal"}, 409},    // no infirmary
        {{.quantity = 0, .hut = 0, .path = "/sentinels/speedup", .item = "healing"}, 409},
    };
    for (const auto& [order, status] : refused) EXPECT_EQ(Order(order).status, status) << base::ToJson(order);

    EXPECT_TRUE(Updates().empty());
    // The extra 30 seconds separate the time the job was due from the time it is noticed. The
    // notification must carry the former, kStart + 5 * hut.seconds.
    game->Clock().Advance(5 * hut.seconds + 30);
    const auto announced = Updates();
    ASSERT_EQ(announced.size(), 1u) << "due by its stored time, before the troops were looked at";
    EXPECT_EQ(announced[0].title, "Sentinel training complete");
    EXPECT_EQ(announced[0].body, "5 Sentinels finished training in the Lantern Hut.");
    EXPECT_EQ(announced[0].route, "Sentinels");
    EXPECT_EQ(announced[0].created, kStart + 5 * hut.seconds);
    const auto done = Troops().record.huts->at(0);
    EXPECT_FALSE(done.training);
    EXPECT_EQ(done.total, 5);
    EXPECT_EQ(done.available, 5);
    // Reading the troops has settled the job by now, and that must not add a second notice to the
    // one already listed.
    EXPECT_EQ(Updates().size(), 1u) << "announced once";
    // Asks for the full capacity although five places are taken, so the order is five too many and
    // the error states what still fits.
    const auto full = Order({.quantity = done.capacity, .hut = 0, .path = "/sentinels/train"});
    EXPECT_EQ(full.status, 409);
    EXPECT_EQ(full.record.error, "Choose between 1 and " + std::to_string(done.capacity - 5) + " Sentinels.");
}

TEST_F(TroopsTest, ASpeedupTakesATokenAndHalfAnHourAndHealingIsPricedPerSentinel) {
    Build(core::Building::StarHut, 2);
    const auto trained = Order({.quantity = 80, .hut = 2, .path = "/sentinels/train"});
    ASSERT_EQ(trained.status, 200) << trained.record.error;
    // Guards the premise of the test: the job must be shorter than the 1800 seconds one token
    // takes off, or the speed-up would leave time over and the checks below would mean something
    // else.
    ASSERT_LT(trained.record.huts->at(2).training->finish, kStart + 1800);
    EXPECT_EQ(Order({.hut = 2, .path = "/sentinels/speedup", .item = "training"}).status, 409) << "no tokens yet";
    SQLite::Statement give(game->Storage().Db(),
                           "INSERT INTO guild_wallets (player, training_tokens, healing_tokens) VALUES (?, 2, 0)");
    give.bind(1, account);
    give.exec();
    EXPECT_EQ(Troops().record.trainingTokens, 2) << "the guild wallet's tokens";
    const auto faster = Order({.hut = 2, .path = "/sentinels/speedup", .item = "training"});
    ASSERT_EQ(faster.status, 200) << faster.record.error;
    EXPECT_EQ(faster.record.trainingTokens, 1);
    EXPECT_FALSE(faster.record.huts->at(2).training) << "half an hour finished the job at once";
    EXPECT_EQ(faster.record.huts->at(2).total, 80);
    const auto sped = Updates();
    ASSERT_EQ(sped.size(), 1u) << "a job that a speed-up finished is announced at once";
    EXPECT_EQ(sped[0].created, kStart);
    // One token is still left, so this refusal comes from the missing job and not from an empty
    // purse.
    EXPECT_EQ(Order({.hut = 2, .path = "/sentinels/speedup", .item = "training"}).status, 409) << "no job left";

    // Injured troops come back from marches; the infirmary heals them in one job.
    SQLite::Statement injure(game->Storage().Db(),
                             R"(UPDATE sentinels SET book = json_set(book, '$.huts[0].total', 8, '$.huts[0].injured', 4)
                                WHERE account = ?)");
    injure.bind(1, account);
    // One changed row confirms that the player already has a book of sentinels; with none, the
    // update would silently do nothing and the healing checks would fail for the wrong reason.
    ASSERT_EQ(injure.exec(), 1);
    EXPECT_EQ(Order({.quantity = 3, .hut = 0, .path = "/sentinels/heal"}).status, 409) << "no infirmary yet";
    Build(core::Building::Infirmary, 1);
    EXPECT_EQ(Troops().record.injured, 4);
    EXPECT_EQ(Order({.quantity = 5, .hut = 0, .path = "/sentinels/heal"}).status, 409) << "only 4 are injured";
    const auto healing = Order({.quantity = 3, .hut = 0, .path = "/sentinels/heal"});
    ASSERT_EQ(healing.status, 200) << healing.record.error;
    // Building the Infirmary refilled the wallet, so the cost of the earlier training does not
    // show. Three sentinels cost 15 and 30 here, which is 5 and 10 each.
    EXPECT_EQ(healing.tallory->wallet[0], 5000 - 15);
    EXPECT_EQ(healing.tallory->wallet[3], 5000 - 30);
    ASSERT_TRUE(healing.record.healing);
    // Advances to the very second the job ends, so a job counts as finished when its time is
    // reached, not one second later.
    game->Clock().Advance(3 * healing.record.healingSeconds);
    const auto healed = Troops().record;
    EXPECT_FALSE(healed.healing);
    const auto updates = Updates();
    // The training notice from before is still listed, and the newer one comes first.
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].title, "Healing complete");
    EXPECT_EQ(updates[0].body, "3 Sentinels are healed and back on duty.");
    EXPECT_EQ(updates[0].route, "Infirmary");
    // Of 4 injured, 3 were healed and 1 remains; the hut's total is 8, so 8 - 1 = 7 are available.
    EXPECT_EQ(healed.injured, 1);
    EXPECT_EQ(healed.huts->at(0).available, 7);
}

TEST_F(TroopsTest, ObjectivesListBothPeriodsAndTheLandsWithTheirResets) {
    const auto reply = Objectives();
    ASSERT_EQ(reply.status, 200);
    const auto& campaign = reply.record;
    EXPECT_TRUE(campaign.lands.empty());
    EXPECT_EQ(campaign.landCost.size(), 4u);
    ASSERT_TRUE(campaign.daily && campaign.weekly);
    ASSERT_EQ(campaign.daily->quests.size(), 5u);
    EXPECT_EQ(campaign.daily->quests[0].target, 500);
    EXPECT_EQ(campaign.weekly->quests[4].target, 5);
    // kStart is 14:13:20, so midnight is 35200 seconds away. The weekly reset lies six days, or
    // 518400 seconds, after that midnight.
    EXPECT_EQ(campaign.daily->reset, 1'790'035'200) << "the next midnight UTC";
    EXPECT_EQ(campaign.weekly->reset, 1'790'553'600) << "the next Monday, midnight UTC";
    // Looks at the raw text because the parsed record cannot show whether an empty list was sent
    // or left out.
    EXPECT_NE(Get("/campaign?through=0", token).body.find("\"lands\":[]"), std::string::npos)
        << "an empty list of lands is sent, never left out";
}

TEST_F(TroopsTest, EventsCountOncePerNonceAndAClaimCreditsTheServersSettlement) {
    // An event sent too early is accepted with 200 but not counted, and it is not made up for
    // later: the progress below is 600, not 1200.
    const CampaignAction early{.events = {{base::NewGuid(), "collect", 600}}};
    ASSERT_EQ(Campaign("/campaign/event", early).status, 200);
    EXPECT_EQ(Objectives().record.daily->quests[0].progress, 0) << "objectives begin after the tutorial chapters";

    Edit([](core::GameState& state) {
        state.quest = 9;
        state.objectiveEvents = {{base::NewGuid(), "train", 1}};  // queued by the rules on the server
    });
    const std::string nonce = base::NewGuid();
    // Three entries but one countable event: the second repeats the first nonce and the third has
    // none. Both are passed over without refusing the batch, so progress is 600 rather than 1200
    // or 1209.
    const CampaignAction events{.events = {{nonce, "collect", 600}, {nonce, "collect", 600}, {"", "collect", 9}}};
    const auto counted = Campaign("/campaign/event", events);
    ASSERT_EQ(counted.status, 200);
    EXPECT_EQ(counted.record.daily->quests[0].progress, 600);
    EXPECT_EQ(counted.record.weekly->quests[0].progress, 600);
    EXPECT_EQ(counted.record.daily->quests[1].progress, 1) << "the settlement's own queue is counted";
    ASSERT_TRUE(counted.tallory);
    EXPECT_TRUE(counted.tallory->objectiveEvents.empty());
    // The same batch sent again must leave the progress alone, so nonces are remembered across
    // requests and not just within one.
    EXPECT_EQ(Campaign("/campaign/event", events).record.daily->quests[0].progress, 600);

    CampaignAction many;
    // All 26 entries share one nonce, so the size limit applies to the entries sent, before
    // repeats are dropped.
    many.events.assign(26, {base::NewGuid(), "collect", 1});
    EXPECT_EQ(Campaign("/campaign/event", many).status, 400);

    const auto claimed = Campaign("/campaign/claim", {.period = "daily", .quest = 0});
    ASSERT_EQ(claimed.status, 200) << claimed.record.error;
    ASSERT_TRUE(claimed.tallory);
    // Compared with the settlement from the counted reply, so the check holds whatever the wallet
    // started with.
    EXPECT_EQ(claimed.tallory->wallet[0], counted.tallory->wallet[0] + 250);
    EXPECT_EQ(claimed.tallory->wallet[4], counted.tallory->wallet[4] + 5);
    EXPECT_TRUE(claimed.record.daily->quests[0].claimed);
    ASSERT_EQ(claimed.record.rewards.size(), 2u);
    EXPECT_EQ(claimed.tallory->campaignRewardThrough, claimed.record.rewards.back().id)
        << "the server applied the rewards itself";
    EXPECT_EQ(claimed.record.rewards[0].creature, -1);

    EXPECT_EQ(Campaign("/campaign/claim", {.period = "daily", .quest = 0}).status, 409) << "once per period";
    EXPECT_EQ(Campaign("/campaign/claim", {.period = "daily", .quest = 2}).status, 409) << "not reached";
    // Quests take indexes 0 to 4 and the chest takes 5, so 5 is a valid choice that is not ready
    // yet, while 6 is out of range and gets 400.
    EXPECT_EQ(Campaign("/campaign/claim", {.period = "daily", .quest = 5}).status, 409) << "chest not ready";
    EXPECT_EQ(Campaign("/campaign/claim", {.period = "monthly", .quest = 0}).status, 400);
    EXPECT_EQ(Campaign("/campaign/claim", {.period = "daily", .quest = 6}).status, 400);

    // Quest 0 was claimed above, so this collects quest 1, which the queued training event
    // completed. With nothing left to collect, a second call is refused instead of succeeding with
    // no reward.
    const auto all = Campaign("/campaign/claim-all", {.period = "daily"});
    ASSERT_EQ(all.status, 200) << all.record.error;
    EXPECT_TRUE(all.record.daily->quests[1].claimed);
    EXPECT_EQ(Campaign("/campaign/claim-all", {.period = "daily"}).status, 409);

    // Moves to Tuesday 14:13:20, past the daily reset but inside the same week. The six further
    // days reach the next Monday afternoon, past the weekly reset too.
    game->Clock().Advance(86400);
    const auto tomorrow = Objectives().record;
    EXPECT_EQ(tomorrow.daily->quests[0].progress, 0) << "a new day";
    EXPECT_FALSE(tomorrow.daily->quests[0].claimed);
    EXPECT_EQ(tomorrow.weekly->quests[0].progress, 600) << "the same week";
    game->Clock().Advance(6 * 86400);
    EXPECT_EQ(Objectives().record.weekly->quests[0].progress, 0) << "a new week from Monday";
}

TEST_F(TroopsTest, ALandIsBoughtOnceWithABuilderAndPreparedForADay) {
    Build(core::Building::Watchtower, 1);
    Edit([](core::GameState& state) { state.wallet[0] = state.wallet[1] = 5000; });
    const auto bought = Campaign("/campaign/land", {.element = 1});
    ASSERT_EQ(bought.status, 200) << bought.record.error;
    ASSERT_EQ(bought.record.lands.size(), 1u);
    EXPECT_EQ(bought.record.lands[0].element, 1);
    EXPECT_EQ(bought.record.lands[0].finish, kStart + 86400);
    ASSERT_TRUE(bought.tallory);
    EXPECT_EQ(bought.tallory->wallet[0], 5000 - bought.record.landCost[0]);
    EXPECT_EQ(Campaign("/campaign/land", {.element = 1}).status, 409) << "one land per element";
    // Each land in preparation keeps a builder occupied, so the first two lands use up both and
    // the third is refused.
    ASSERT_EQ(Campaign("/campaign/land", {.element = 2}).status, 200) << "the second builder";
    EXPECT_EQ(Campaign("/campaign/land", {.element = 3}).record.error,
              "All builders are busy. Wait for construction to finish.");
    // Both builders are busy here, yet the answer is 400: the element's range is checked before
    // the builders are.
    EXPECT_EQ(Campaign("/campaign/land", {.element = 4}).status, 400);
}

}  // namespace

namespace {

// Adds the commerce routes to the troops fixture, so one test can start a job through the sentinel
// routes, shorten it through commerce and compare what both report.
class TroopTimersTest : public TroopsTest {
protected:
    protocol::CommerceReply Commerce() { return Send<protocol::CommerceReply, int>("/commerce", nullptr).record; }
    Answer<protocol::CommerceReply> Shorten(const std::string& kind, protocol::CommerceAction action) {
        // A new nonce for each call, so two equal actions count as two purchases and not as a
        // repeat.
        action.nonce = base::NewGuid();
        return Send<protocol::CommerceReply>("/commerce/" + kind, &action);
    }
    // Takes the text of a JSON object and wraps it as the inventory of a new commerce row. Being a
    // plain insert, it is called before the test's first commerce request.
    void GiveItems(const std::string& inventory) {
        SQLite::Statement give(game->Storage().Db(), "INSERT INTO commerce (account, state) VALUES (?, ?)");
        give.bind(1, account);
        give.bind(2, R"({"inventory": )" + inventory + "}");
        give.exec();
    }
};

TEST_F(TroopTimersTest, TrainingAndHealingAreTimersThatItemsAndMoonStonesShorten) {
    GiveItems(R"({"training_5": 3, "healing_5": 2})");
    Build(core::Building::StarHut, 4);
    const auto trained = Order({.quantity = 100, .hut = 2, .path = "/sentinels/train"});
    ASSERT_EQ(trained.status, 200) << trained.record.error;
    const double finish = trained.record.huts->at(2).training->finish;
    // Three items of five minutes take off 3 * 300 = 900 seconds. A shorter job would be finished
    // by them, and there would be no timer left to buy off with moon stones.
    ASSERT_GT(finish - kStart, 900) << "long enough for three five-minute items to leave time over";

    auto timers = Commerce().timers;
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].kind, "training");
    // The timer's id is the building number as text: hut 2 is 13 + 2 = 15.
    EXPECT_EQ(timers[0].id, "15");
    EXPECT_EQ(timers[0].building, core::Building::StarHut);
    EXPECT_EQ(timers[0].level, 4);
    EXPECT_EQ(timers[0].finish, finish);

    EXPECT_EQ(Shorten("speedup", {.item = "healing_5", .target = "15", .kind = "training", .count = 1}).status, 400)
        << "an item of another kind";
    EXPECT_EQ(Shorten("speedup", {.item = "training_5", .target = "14", .kind = "training", .count = 1}).status, 404)
        << "a hut without a job";
    const auto sped = Shorten("speedup", {.item = "training_5", .target = "15", .kind = "training", .count = 3});
    ASSERT_EQ(sped.status, 200) << sped.record.error;
    EXPECT_EQ(Troops().record.huts->at(2).training->finish, finish - 900) << "the sentinels see the shorter job";

    // The caller must state the price it was shown. One less is refused and the job stays, and
    // since the clock does not move in between, the same price still holds for the second attempt.
    const auto price = Commerce().timers.at(0).moon;
    EXPECT_EQ(Shorten("finish", {.target = "15", .kind = "training", .quote = price - 1}).status, 409);
    const auto done = Shorten("finish", {.target = "15", .kind = "training", .quote = price});
    ASSERT_EQ(done.status, 200) << done.record.error;
    EXPECT_TRUE(done.record.timers.empty());
    const auto troops = Troops().record;
    EXPECT_FALSE(troops.huts->at(2).training);
    EXPECT_EQ(troops.huts->at(2).total, 100) << "finishing settles the job at once";

    // The infirmary's job is the healing timer, named by its building.
    SQLite::Statement injure(game->Storage().Db(),
                             R"(UPDATE sentinels SET book = json_set(book, '$.huts[2].injured', 90) WHERE account = ?)");
    injure.bind(1, account);
    ASSERT_EQ(injure.exec(), 1);
    // Level 9 gives 9 * 10 = 90 places, just enough for the 90 injured.
    Build(core::Building::Infirmary, 9);
    // The injured belong to hut 2 although the order names hut 0, so healing draws on the injured
    // of the whole book and not on the named hut.
    ASSERT_EQ(Order({.quantity = 90, .hut = 0, .path = "/sentinels/heal"}).status, 200);
    timers = Commerce().timers;
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].kind, "healing");
    EXPECT_EQ(timers[0].id, "17");
    const auto healed = Shorten("speedup", {.item = "healing_5", .target = "17", .kind = "healing", .count = 2});
    ASSERT_EQ(healed.status, 200) << healed.record.error;
    ASSERT_EQ(healed.record.timers.size(), 1u);
    // Two items take off 2 * 300 = 600 seconds. The timer list was read before the speed-up, so
    // its finish is the old one, and the sentinels' own reply must agree with the commerce reply.
    EXPECT_EQ(healed.record.timers[0].finish, timers[0].finish - 600);
    EXPECT_EQ(Troops().record.healing->finish, timers[0].finish - 600);
}

}  // namespace
