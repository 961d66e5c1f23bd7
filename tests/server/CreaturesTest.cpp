// The pact, talent, seasonal event and climb paths against a server on loopback: each action applies once per
// nonce, debits the settlement in the revision it reports under "tallory", and refuses bad input taking nothing.

#include "ServerFixture.h"
#include "core/MonsterCatalog.h"
#include "protocol/Climb.h"
#include "protocol/Pact.h"
#include "protocol/SeasonalEvent.h"
#include "protocol/Tallory.h"
#include "server/halloween/SeasonalEvent.h"
#include "server/pact/Pacts.h"

#include <functional>
#include <numeric>
#include <set>

namespace {

using core::GameState;
using protocol::ClimbAction018;
using protocol::ClimbReply018;
using protocol::CreatureEventAction019;
using protocol::CreatureEventReply019;
using protocol::PactAction;
using protocol::PactReply;
using protocol::TalloryEnvelope020;
using testing_support::Fetch;
using testing_support::LoopbackReply;

constexpr double kOctober = 1'790'900'000;  // 2026-10-02, inside the yearly window

// Gives each test a server whose clock stands in October and one registered player, Mira. Action
// replies carry their own fields and the settlement under "tallory" in one body, so tests parse
// the same body twice: once as the action's reply type and once through StateOf or RevisionOf.
class CreaturesTest : public testing_support::ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // Set before registering, so the account is created at the test's date and not at the
        // machine's.
        game->Clock().Set(kOctober);
        token = Register("Mira", "mira@example.org").token;
        account = AccountOf(token);
    }
    int AccountOf(const std::string& t) {
        const auto tallory = base::FromJson<TalloryEnvelope020>(Get("/tallory", t).body).tallory;
        return tallory->player;
    }
    // Changes the stored settlement directly, as the rules would have over time.
    void Edit(const std::function<void(GameState&)>& change, int who = 0) {
        // Loads the state as JSON, lets the caller change it and writes it back to the same row.
        // Only the state column is touched.
        auto& db = game->Storage().Db();
        SQLite::Statement read(db, "SELECT state FROM settlements WHERE account = ?");
        // Account 0 stands for the player registered in SetUp.
        read.bind(1, who ? who : account);
        ASSERT_TRUE(read.executeStep());
        auto state = base::FromJson<GameState>(read.getColumn(0).getString());
        // Ends the read before the update, so no open select is left on the table while it is
        // written.
        read.reset();
        change(state);
        SQLite::Statement write(db, "UPDATE settlements SET state = ? WHERE account = ?");
        write.bind(1, base::ToJson(state));
        write.bind(2, who ? who : account);
        write.exec();
    }
    template <class Body>
    LoopbackReply Send(const std::string& path, const Body& body, const std::string& t = {}) {
        // Kept in a named variable because Fetch takes the body by pointer. An empty token
        // argument means Mira's token.
        const std::string json = base::ToJson(body);
        return Fetch(api + path, &json, t.empty() ? token : t);
    }
    // Reads through both optional values unchecked, so call it only on replies that carry a
    // settlement with its state.
    static GameState StateOf(const LoopbackReply& reply) {
        return *base::FromJson<TalloryEnvelope020>(reply.body).tallory->state;
    }
    static int RevisionOf(const LoopbackReply& reply) {
        return base::FromJson<TalloryEnvelope020>(reply.body).tallory->revision;
    }
    // Grants creatures 0 to 4 at level 400 and puts them both in the team and in the selected
    // formation, so the two agree.
    void StrongSquad() {
        Edit([](GameState& s) {
            for (int id = 0; id < 5; ++id) {
                (*s.monsters)[static_cast<std::size_t>(id)].owned = true;
                (*s.monsters)[static_cast<std::size_t>(id)].level = 400;
            }
            s.team = std::vector<int>{0, 1, 2, 3, 4};
            (*s.formations)[static_cast<std::size_t>(s.selectedFormation)].team = *s.team;
        });
    }
    std::string token;
    int account = 0;
};

TEST_F(CreaturesTest, ASummonIsPaidAndGrantedOnceAndCapturesSpendShards) {
    Edit([](GameState& s) {
        s.buildings[9].level = 1;
        // Slot 6 pays for summons. 30 covers the first ten and then the twenty in the table below,
        // leaving 0 for the final refusal.
        s.wallet[6] = 30;
    });
    const PactAction summon{.nonce = base::NewGuid(), .path = "/pacts/summon", .count = 10};
    const auto first = Send("/pacts/summon", summon);
    ASSERT_EQ(first.status, 200) << first.body;
    const auto reply = base::FromJson<PactReply>(first.body);
    ASSERT_TRUE(reply.action);
    EXPECT_EQ(reply.action->cost, 10);
    ASSERT_EQ(reply.action->result.size(), 10u);
    // These two creatures must not come out of an ordinary summon, whatever the draw.
    for (const int id : reply.action->result) {
        EXPECT_NE(id, core::MonsterCatalog::UltraId);
        EXPECT_NE(id, core::MonsterCatalog::WrennaId);
    }
    EXPECT_EQ(reply.weights.size(), 4u);
    // The four weights are shares of 10000, so a weight of 250 would be 2.5 percent.
    EXPECT_EQ(std::accumulate(reply.weights.begin(), reply.weights.end(), 0), 10000);
    // Summed over all creatures because the draw decides how the shards are spread; ten summoned
    // creatures bring 50 in total, 5 for each.
    const int shards = std::accumulate(reply.shards.begin(), reply.shards.end(), 0,
                                       [](int sum, const auto& s) { return sum + s.amount; });
    EXPECT_EQ(shards, 50);
    const auto state = StateOf(first);
    EXPECT_EQ(state.wallet[6], 20);
    EXPECT_EQ(state.pactReceiptThrough, reply.action->id) << "debit and counter in one revision";

    // The same nonce must return the stored outcome: same receipt, same balance and no new
    // revision. A second draw would almost surely name other creatures.
    const auto again = Send("/pacts/summon", summon);
    ASSERT_EQ(again.status, 200);
    EXPECT_EQ(base::FromJson<PactReply>(again.body).action, reply.action) << "a re-sent summon answers the same";
    EXPECT_EQ(StateOf(again).wallet[6], 20);
    EXPECT_EQ(RevisionOf(again), RevisionOf(first));

    // The order matters. The counts 3, 0 and -10 are refused as bad input, 20 is accepted and
    // empties the slot, and only then does a single summon fail for lack of funds with 409.
    const auto refusals = {std::pair{3, 400}, {0, 400}, {-10, 400}, {20, 200}, {1, 409}};
    for (const auto& [count, status] : refusals)
        EXPECT_EQ(Send("/pacts/summon", PactAction{.nonce = base::NewGuid(), .count = count}).status, status) << count;
    EXPECT_EQ(StateOf(Get("/pacts?through=0", token)).wallet[6], 0);
    // One receipt for the ten and one for the twenty; the re-sent and refused summons add none.
    // The through value is the last receipt already known, so 99 leaves nothing to return.
    EXPECT_EQ(base::FromJson<PactReply>(Get("/pacts?through=0", token).body).receipts.size(), 2u);
    EXPECT_TRUE(base::FromJson<PactReply>(Get("/pacts?through=99", token).body).receipts.empty());

    // A common creature takes 5 shards: first the creature, then a spare copy.
    // A common creature without shards that the player does not own yet.
    const auto held = base::FromJson<PactReply>(Get("/pacts?through=0", token).body).shards;
    const auto owned = *StateOf(Get("/tallory", token)).monsters;
    const auto pool = core::MonsterCatalog::Pool(0);
    // The creature must have no shards, so the credit below is its whole balance, and must not be
    // owned, so the first capture grants the creature itself and not a copy.
    const int common = *std::find_if(pool.begin(), pool.end(), [&](int id) {
        const bool shards = std::any_of(held.begin(), held.end(), [&](const auto& s) { return s.creature == id; });
        return !shards && !owned[static_cast<std::size_t>(id)].owned;
    });
    // 11 shards pay for two captures at 5 each, 11 to 6 to 1, and leave one too few for a third.
    server::Pacts::Credit(game->Storage().Db(), account, common, 11);
    const auto capture = [&](int creature) {
        return Send("/pacts/capture", PactAction{.nonce = base::NewGuid(), .creature = creature});
    };
    const auto caught = capture(common);
    ASSERT_EQ(caught.status, 200) << caught.body;
    ASSERT_TRUE(base::FromJson<PactReply>(caught.body).action) << "the scene needs the receipt";
    EXPECT_TRUE((*StateOf(caught).monsters)[static_cast<std::size_t>(common)].owned);
    const auto spare = capture(common);
    ASSERT_EQ(spare.status, 200);
    EXPECT_EQ((*StateOf(spare).monsters)[static_cast<std::size_t>(common)].copies, 1);
    EXPECT_EQ(capture(common).status, 409) << "one shard left";
    // An existing creature that can't be captured now gives 409, while ids outside the catalogue,
    // below or above it, give 404.
    EXPECT_EQ(capture(core::MonsterCatalog::UltraId).status, 409);
    EXPECT_EQ(capture(-1).status, 404);
    EXPECT_EQ(capture(100000).status, 404);
}

TEST_F(CreaturesTest, TalentsCostTheirPriceAndRiseOneLevelAtATime) {
    const int legendary = core::MonsterCatalog::Starts[3];
    Edit([&](GameState& s) {
        (*s.monsters)[static_cast<std::size_t>(legendary)].owned = true;
        // Enough for exactly two first-level upgrades: each takes 20000 from these slots, 50000 to
        // 30000 to 10000, and 10 from slot 6, 25 to 15 to 5.
        for (int slot = 0; slot <= 4; ++slot) s.wallet[static_cast<std::size_t>(slot)] = 50000;
        s.wallet[6] = 25;
    });
    // The default nonce is made afresh on each call, so only a caller that passes one can repeat
    // an upgrade. The creature's id is sent as the task too.
    const auto upgrade = [&](int creature, std::string slot, int level, std::string nonce = base::NewGuid()) {
        return Send("/mastery/upgrade", CreatureEventAction019{.path = "/mastery/upgrade",
                                                               .nonce = std::move(nonce),
                                                               .slot = std::move(slot),
                                                               .creature = creature,
                                                               .level = level,
                                                               .task = creature});
    };
    const std::string nonce = base::NewGuid();
    const auto raised = upgrade(legendary, "health", 1, nonce);
    ASSERT_EQ(raised.status, 200) << raised.body;
    const auto reply = base::FromJson<CreatureEventReply019>(raised.body);
    ASSERT_EQ(reply.receipts.size(), 1u);
    EXPECT_EQ(reply.receipts[0].resource_cost, 20000);
    EXPECT_EQ(reply.receipts[0].charms, 10);
    ASSERT_EQ(reply.levels.size(), 1u);
    EXPECT_EQ(reply.levels[0].health, 1);
    const auto state = StateOf(raised);
    EXPECT_EQ(state.wallet[0], 30000);
    EXPECT_EQ(state.wallet[4], 30000);
    EXPECT_EQ(state.wallet[6], 15);
    // The settlement names the newest receipt it has already paid for, which ties the debit to
    // this upgrade.
    EXPECT_EQ(state.masteryReceiptThrough, reply.receipts[0].id);
    EXPECT_EQ(StateOf(upgrade(legendary, "health", 1, nonce)).wallet[6], 15) << "a repeat pays nothing";

    // The rows run in order against one account. Health stands at level 1, so asking for 3 skips a
    // level; the defense row succeeds and spends 20000 of each resource, which is why the last
    // row, the proper next health level, can't be paid.
    const struct {
        int creature;
        const char* slot;
        int level;
        int status;
    } refusals[] = {
        {legendary, "health", 3, 409},      // skips a level
        {legendary, "speed", 1, 400},       // no such talent
        {0, "health", 1, 409},              // common: no talents
        {legendary + 1, "health", 1, 409},  // not owned
        {-1, "health", 1, 404},
        {legendary, "defense", 1, 200},  // 20000 of each left? 30000 yes
        {legendary, "health", 2, 409},   // 25000 each now unpaid
    };
    for (const auto& c : refusals)
        EXPECT_EQ(upgrade(c.creature, c.slot, c.level).status, c.status) << c.creature << " " << c.slot;
    const auto mastery = base::FromJson<CreatureEventReply019>(Get("/mastery?through=0", token).body);
    // Health and defense at level 1 are the two receipts; neither the repeat nor the refusals left
    // one.
    EXPECT_EQ(mastery.receipts.size(), 2u);
    // The server reports time in seconds since 1970, so anything below this would not be a
    // present-day clock.
    EXPECT_GE(mastery.now, 1.6e9);
}

TEST_F(CreaturesTest, EventTasksCountWhatThePlayerDoesAndPayOneShardEach) {
    // Fetches the event anew each time, because progress, claims and the active flag change as the
    // test goes on.
    const auto event = [&] { return base::FromJson<CreatureEventReply019>(Get("/halloween", token).body); };
    auto state = event();
    EXPECT_TRUE(state.active);
    EXPECT_GE(state.now, 1.6e9);
    ASSERT_EQ(state.tasks.size(), 50u);
    EXPECT_EQ(state.prices, (std::vector<int>{299, 499, 799, 999, 1999}));
    EXPECT_EQ(state.ends, server::EventWindow::Yearly(2026).end);
    std::set<std::string> groups;
    for (const auto& task : state.tasks) {
        EXPECT_GT(task.target, 0);
        groups.insert(task.group);
    }
    EXPECT_EQ(groups.size(), 7u);

    // The number goes out both as creature and as task, so one helper serves claiming a task,
    // claiming all with -1, and summoning creature 176.
    const auto act = [&](const std::string& what, int task) {
        return Send("/halloween/" + what,
                    CreatureEventAction019{
                        .path = "/halloween/" + what, .nonce = base::NewGuid(), .creature = task, .task = task});
    };
    EXPECT_EQ(act("claim-all", -1).status, 409) << "nothing finished yet";
    Edit([](GameState& s) {
        s.buildings[9].level = 1;
        // Pays for exactly one single summon, which is all the task below needs.
        s.wallet[6] = 1;
    });
    ASSERT_EQ(Send("/pacts/summon", PactAction{.nonce = base::NewGuid(), .count = 1}).status, 200);
    // The Summoner task with target 1 is finished by that one summon. It is looked up by page and
    // target so the test does not depend on its id.
    const auto summonTask = std::find_if(state.tasks.begin(), state.tasks.end(),
                                         [](const auto& t) { return t.page == "Summoner" && t.target == 1; });
    ASSERT_NE(summonTask, state.tasks.end());
    const int summonId = summonTask->id;  // the reply below replaces the task list
    // An id that belongs to no task is 404, unlike a task that exists but can't be claimed, which
    // is 409.
    EXPECT_EQ(act("claim", summonId + 1000).status, 404);
    const auto claimed = act("claim", summonId);
    ASSERT_EQ(claimed.status, 200) << claimed.body;
    state = base::FromJson<CreatureEventReply019>(claimed.body);
    EXPECT_EQ(state.claimed, 1);
    EXPECT_EQ(state.shards, 1);
    EXPECT_EQ(act("claim", summonId).status, 409) << "once per task";
    EXPECT_EQ(act("summon", 176).status, 409) << "needs all fifty";

    // With every shard claimed, Wrenna joins with as many stars as were bought.
    auto& db = game->Storage().Db();
    // Stores the remaining claims directly, since finishing all fifty tasks by play would take
    // long. The task claimed above already has its row, and OR IGNORE lets that one stand. Claims
    // are kept per season, identified by the event's start time.
    for (const auto& task : state.tasks) {
        SQLite::Statement claim(db, "INSERT OR IGNORE INTO event_claims (account, season, task) VALUES (?, ?, ?)");
        claim.bind(1, account);
        claim.bind(2, static_cast<int64_t>(state.started));
        claim.bind(3, task.id);
        claim.exec();
    }
    const auto summoned = act("summon", 176);
    ASSERT_EQ(summoned.status, 200) << summoned.body;
    EXPECT_TRUE(base::FromJson<CreatureEventReply019>(summoned.body).owned);
    EXPECT_TRUE((*StateOf(summoned).monsters)[176].owned);
    // Now refused because the creature is already owned, although all fifty claims are there.
    EXPECT_EQ(act("summon", 176).status, 409);

    // The end itself is outside the window: the event is over from that very second.
    game->Clock().Set(server::EventWindow::Yearly(2026).end);
    state = event();
    EXPECT_FALSE(state.active) << "closed at the end, and still answered";
    EXPECT_EQ(act("claim-all", -1).status, 409);
    game->SetEventWindow(server::EventWindow::Parse("2026-12-01,2026-12-31"));
    // Parse serves here only to turn 2026-12-31 into a time. The event is still active then, so
    // the last day named in a window counts as part of it.
    game->Clock().Set(server::EventWindow::Parse("2026-12-31,2027-01-01").start);
    EXPECT_TRUE(event().active) << "another window";
    // A month that does not exist and an end before the start both throw, so neither can become a
    // window.
    EXPECT_THROW(server::EventWindow::Parse("2026-13-01,2026-12-31"), std::invalid_argument);
    EXPECT_THROW(server::EventWindow::Parse("2026-12-31,2026-12-01"), std::invalid_argument);
}

TEST_F(CreaturesTest, TheClimbPaysWinsOnceRanksPlayersAndShareMilestones) {
    // The fights below must be won for the counts to hold, hence a squad far above the first
    // stages.
    StrongSquad();
    const auto climb = [&](const std::string& t) { return base::FromJson<ClimbReply018>(Get("/climb", t).body); };
    auto state = climb(token);
    EXPECT_EQ(state.cleared, 0);
    EXPECT_EQ(state.total, 50);
    EXPECT_EQ(state.milestones.size(), 25u);
    EXPECT_EQ(state.milestones.front().stage, 10);
    // Rank 0 means not ranked yet; the first win puts the player on the list.
    EXPECT_EQ(state.rank, 0);

    const std::vector<int> team{0, 1, 2, 3, 4};
    const ClimbAction018 battle{.nonce = base::NewGuid(), .stage = 1, .team = team};
    // Read before the battle so the reward is checked as a difference: the first entry of
    // stageRewards, 65, must arrive in slot 0.
    const int crowns = StateOf(Get("/tallory", token)).wallet[0];
    const auto fought = Send("/climb/battle", battle);
    ASSERT_EQ(fought.status, 200) << fought.body;
    const auto record = base::FromJson<core::ArenaReply>(fought.body);
    EXPECT_TRUE(record.ok && record.climb && record.win);
    EXPECT_EQ(record.stage, 1);
    EXPECT_EQ(record.cleared, 1);
    EXPECT_EQ(record.stageRewards, (std::vector<int>{65, 8, 25, 0}));
    // The five of the team and at least one opponent.
    EXPECT_GE(record.units.size(), 6u);
    EXPECT_EQ(StateOf(fought).wallet[0], crowns + 65);
    // The floor is the next stage to fight, one above the stages cleared: 1 cleared gives 2, and
    // later 11 cleared gives 12.
    EXPECT_EQ(StateOf(fought).climbFloor, 2);
    const auto repeat = Send("/climb/battle", battle);
    EXPECT_EQ(StateOf(repeat).wallet[0], crowns + 65) << "a replayed battle grants nothing again";
    // Equal events show that the stored battle is returned and not fought again.
    EXPECT_EQ(base::FromJson<core::ArenaReply>(repeat.body).events, record.events);

    // In turn: a stage beyond the next one, a creature used twice, a creature outside the squad
    // granted above, and a team of three instead of five. None may count as a win.
    const auto refused = {ClimbAction018{.nonce = base::NewGuid(), .stage = 5, .team = team},
                          ClimbAction018{.nonce = base::NewGuid(), .stage = 2, .team = {0, 0, 1, 2, 3}},
                          ClimbAction018{.nonce = base::NewGuid(), .stage = 2, .team = {0, 1, 2, 3, 150}},
                          ClimbAction018{.nonce = base::NewGuid(), .stage = 2, .team = {0, 1, 2}}};
    for (const auto& action : refused) EXPECT_GE(Send("/climb/battle", action).status, 400);
    EXPECT_EQ(climb(token).cleared, 1);

    // The auto-climb fights on from stored times while nobody looks.
    const auto started = Send("/climb/auto/start", ClimbAction018{.nonce = base::NewGuid(), .team = team});
    ASSERT_EQ(started.status, 200) << started.body;
    EXPECT_EQ(base::FromJson<ClimbReply018>(started.body).autoBattle->active, 1);
    // Stage 2 would be valid here; it is refused because the auto-climb is running and both would
    // fight for the same floor.
    EXPECT_EQ(Send("/climb/battle", ClimbAction018{.nonce = base::NewGuid(), .stage = 2, .team = team}).status, 409);
    // Ten battles fall due, taking the climb from 1 to 11, and the extra second puts the clock
    // just past the tenth. They are worked out when the climb is next read.
    game->Clock().Advance(10 * server::Climbs::kPace + 1);
    state = climb(token);
    EXPECT_EQ(state.cleared, 11);
    EXPECT_EQ(state.rank, 1);
    // Passing stage 10 unlocks the first milestone, which also records the player who reached it
    // first.
    EXPECT_EQ(state.unclaimed, 1);
    EXPECT_EQ(state.milestones.front().player, account);
    EXPECT_EQ(state.milestones.front().name, "Mira");
    EXPECT_EQ(StateOf(Get("/climb", token)).climbFloor, 12);
    const auto stopped = Send("/climb/auto/stop", protocol::AutoClimbStop020{.nonce = base::NewGuid()});
    ASSERT_EQ(stopped.status, 200);
    EXPECT_EQ(base::FromJson<ClimbReply018>(stopped.body).autoBattle->active, 0);
    // Stopping an auto-climb that is already stopped still succeeds, even with a new nonce.
    EXPECT_EQ(Send("/climb/auto/stop", protocol::AutoClimbStop020{.nonce = base::NewGuid()}).status, 200);
    // Time for a hundred more battles passes, so any that still ran would show in the count.
    game->Clock().Advance(100 * server::Climbs::kPace);
    EXPECT_EQ(climb(token).cleared, 11) << "stopped";

    // Everyone may claim an unlocked milestone once.
    const int moon = StateOf(Get("/tallory", token)).wallet[5];
    // A claim carries no nonce, so a second one for the same stage is refused with 409 and not
    // answered as a repeat.
    const auto claim = [&](int stage, const std::string& t) {
        return Send("/climb/claim", ClimbAction018{.stage = stage}, t);
    };
    const auto paid = claim(10, token);
    ASSERT_EQ(paid.status, 200) << paid.body;
    EXPECT_EQ(StateOf(paid).wallet[5], moon + 25);
    EXPECT_EQ(base::FromJson<ClimbReply018>(paid.body).unclaimed, 0);
    EXPECT_EQ(claim(10, token).status, 409);
    EXPECT_EQ(claim(20, token).status, 409) << "not reached by anyone";
    // Stage 20 is a milestone nobody has reached, so it gives 409; stage 15 is no milestone at
    // all, so 404.
    EXPECT_EQ(claim(15, token).status, 404);
    // Oren has cleared nothing, yet the milestone Mira unlocked is open to him, and her own claim
    // has not used it up.
    const auto other = Register("Oren", "oren@example.org").token;
    EXPECT_EQ(climb(other).unclaimed, 1);
    EXPECT_EQ(climb(other).rankings.front().name, "Mira");
    EXPECT_EQ(claim(10, other).status, 200);
}

}  // namespace
