// A keeper and their creatures, with their own game: they summon and capture, train and evolve, arrange lodges,
// raise a talent, finish event tasks and climb by hand and automatically, and after every step the wallet is
// exactly where the server put it, also after the game restarts.

#include "ScenarioFixture.h"
#include "core/Catalog.h"
#include "core/MonsterCatalog.h"

#include <algorithm>
#include <vector>

namespace {

using core::GameState;
using online::ClimbClient;
using online::HalloweenClient019;
using online::PactClient;
using testing_support::Player;
using testing_support::ScenarioTest;
using testing_support::Session;

// Slots of the settlement's wallet. Slots 1 and 2, which have no name here, are wood and stone, as
// the training costs below show.
constexpr std::size_t kCrowns = 0, kEssence = 4, kFood = 3, kMoon = 5, kCharms = 6;

// Helpers that put one client into a settled state before a step or wait for it afterwards. The
// references they return point into the running session, which Play and Restart replace, so fetch
// them again after either.
class ScenarioCreaturesTest : public ScenarioTest {
protected:
    const core::MonsterState& Creature(int id) { return (*session->S().monsters)[static_cast<std::size_t>(id)]; }
    // Returns a copy, so a wallet taken before a step keeps its old numbers while the settlement
    // changes.
    std::vector<int> Wallet() { return session->S().wallet; }
    // Waits until the settlement sync has nothing left to send.
    void Synced() {
        // Both conditions are needed: the sync can be idle while its pending file still holds work
        // to send, and that file's absence alone does not say that the last request has ended.
        auto& sync = session->Get<online::AuthorityClient020>();
        ASSERT_TRUE(RunUntil([&] { return !sync.Busy && !base::files::Exists(sync.Pending()); })) << sync.Status;
    }
    // Restarts the game and checks that the wallet and the creature came back as they were.
    void Restart(int creature) {
        // Wallet and creature are copied before Play, which destroys the session they live in.
        const auto wallet = Wallet();
        const auto kept = Creature(creature);
        Play(*current);
        EXPECT_EQ(Wallet(), wallet) << "the wallet after a restart";
        EXPECT_EQ(Creature(creature), kept) << "creature " << creature << " after a restart";
    }
    // Returns once the client is ready, so the caller can act at once. The wait uses EXPECT
    // because a GoogleTest ASSERT cannot be used in a function that returns a value.
    PactClient& Pacts() {
        auto& pacts = session->Get<PactClient>();
        session->ui.Open("Summoner");
        pacts.next = 0;
        EXPECT_TRUE(RunUntil([&] { return pacts.Ready(); })) << pacts.Status;
        return pacts;
    }
    HalloweenClient019& Event() {
        auto& event = session->Get<HalloweenClient019>();
        session->ui.Open("Halloween");
        event.next = 0;
        EXPECT_TRUE(RunUntil([&] { return event.Event.has_value() && !event.Busy && !event.ActionBusy(); }))
            << event.Status;
        return event;
    }
    void EventAction(const std::string& path, int target, const std::string& slot, int level) {
        auto& event = Event();
        event.Act(path, target, slot, level);
        // RunUntil tests its condition before it runs a frame, so without this frame it could
        // return on the idle state from before the action got under way.
        Frame();
        ASSERT_TRUE(RunUntil([&] { return !event.ActionBusy() && !event.Busy; })) << event.Status;
        Synced();
    }
    // RefreshAfterChange first lets a read already in flight end, so the state returned here
    // includes the test's latest edits.
    ClimbClient& Climb() {
        auto& climb = session->Get<ClimbClient>();
        session->ui.Open("Climb");
        RefreshAfterChange(climb);
        Frame();
        EXPECT_TRUE(RunUntil([&] { return climb.State.has_value() && !climb.Busy; })) << climb.Status;
        return climb;
    }
};

// The blocks form one story and depend on their order: the summon supplies the shards for the
// capture and the finished event task, the capture supplies the creature for the lodges, and the
// climb by hand clears the first floor for the automatic one.
TEST_F(ScenarioCreaturesTest, SummonCaptureTrainEvolveArrangeTalentEventAndClimb) {
    Player& dara = NewPlayer("Dara");
    // The first Play signs the player up and sets the id that Edit needs. The session is then
    // closed, so the edit below is picked up by a fresh start.
    Play(dara);
    session.reset();
    const int legendary = core::MonsterCatalog::Starts[3];
    // Slots 0 to 4 get 90,000 each, enough for training, evolution and a talent at 20,000 of each.
    // The 40 charms pay for the summon (10) and the talent (10) and leave 20.
    Edit(dara, [&](GameState& s) {
        s.buildings[core::Building::MoonSummoner].level = 1;
        s.buildings[core::Building::Manor].level = 2;
        for (std::size_t slot = 0; slot <= kEssence; ++slot) s.wallet[slot] = 90'000;
        s.wallet[kCharms] = 40;
        (*s.monsters)[static_cast<std::size_t>(legendary)].owned = true;
    });
    Play(dara);
    const int starter = (*session->S().team)[0];

    std::vector<int> drawn;
    {
        SCOPED_TRACE("a summon of ten costs ten charms, once, also after a restart");
        auto& pacts = Pacts();
        const auto wallet = Wallet();
        // The ids arrive in the callback, so the wait asks for them as well as for a ready client.
        // The charms go from 40 to 30 and the other slots must not move.
        pacts.Summon(10, [&](std::vector<int> ids) { drawn = std::move(ids); });
        ASSERT_TRUE(RunUntil([&] { return !drawn.empty() && pacts.Ready(); })) << pacts.Status;
        ASSERT_EQ(drawn.size(), 10u);
        auto expected = wallet;
        expected[kCharms] -= 10;
        EXPECT_EQ(Wallet(), expected);
        for (const int id : drawn) {
            EXPECT_GE(pacts.Shards(id), 5) << id;
            EXPECT_NE(id, core::MonsterCatalog::WrennaId);
        }
        Restart(starter);
        EXPECT_EQ(Pacts().Shards(drawn[0]), session->Get<PactClient>().Shards(drawn[0]));
    }
    // Stays -1 until a creature qualifies, which the assertion after the loop relies on.
    int caught = -1;
    {
        SCOPED_TRACE("a capture plays its scene, brings the creature through the settlement and costs no charms");
        auto& pacts = Pacts();
        // A creature new to the collection when one has enough shards, else one already owned (a spare).
        for (const int id : drawn) {
            const int rarity = core::MonsterCatalog::Definition(id).rarity;
            if (pacts.Shards(id) < PactClient::Required(rarity) || PactClient::Required(rarity) <= 0) continue;
            // The first candidate is taken, and a later one replaces it only if the current one is
            // owned and the new one is not. With candidates A (owned), B (new) and C (new), caught
            // goes from -1 to A to B and stays there.
            if (caught < 0 || (Creature(caught).owned && !Creature(id).owned)) caught = id;
        }
        ASSERT_GE(caught, 0) << "no drawn creature has enough shards";
        // Ownership, copies, shards and wallet are noted before the capture because it changes the
        // first three; the number of copies is compared only if the creature was owned already.
        const bool owned = Creature(caught).owned;
        const int copies = Creature(caught).copies;
        const int shards = pacts.Shards(caught);
        const auto wallet = Wallet();
        bool scene = false;
        pacts.Capture(caught, [&] { scene = true; });
        ASSERT_TRUE(RunUntil([&] { return scene && pacts.Ready(); })) << pacts.Status;
        EXPECT_TRUE(Creature(caught).owned);
        if (owned) EXPECT_EQ(Creature(caught).copies, copies + 1);
        EXPECT_EQ(pacts.Shards(caught),
                  shards - PactClient::Required(core::MonsterCatalog::Definition(caught).rarity));
        EXPECT_EQ(Wallet(), wallet);
        Restart(caught);
    }
    {
        SCOPED_TRACE("training raises a level for exactly its cost");
        // The cost is read before the training, since afterwards the question would be about a
        // creature one level higher.
        const auto cost = session->Game().MonsterTrainingCost(starter);
        const int level = Creature(starter).level;
        auto expected = Wallet();
        ASSERT_TRUE(session->Game().TrainMonster(starter)) << session->root->notices.back();
        Synced();
        EXPECT_EQ(Creature(starter).level, level + 1) << session->root->notices.back();
        expected[kCrowns] -= cost.coins;
        expected[1] -= cost.wood;
        expected[2] -= cost.stone;
        expected[kFood] -= cost.food;
        expected[kEssence] -= cost.essence;
        EXPECT_EQ(Wallet(), expected);
        Restart(starter);
    }
    {
        SCOPED_TRACE("evolution takes two spares, 150 crowns and 25 essence");
        session.reset();
        // Exactly two spares, so the first evolution uses them up and the second attempt below
        // must leave evolution, copies and wallet as they are.
        Edit(dara, [&](GameState& s) { (*s.monsters)[static_cast<std::size_t>(starter)].copies = 2; });
        Play(dara);
        auto expected = Wallet();
        ASSERT_TRUE(session->Game().EvolveMonster(starter));
        Synced();
        EXPECT_EQ(Creature(starter).evolution, 1) << session->root->notices.back();
        EXPECT_EQ(Creature(starter).copies, 0);
        expected[kCrowns] -= 150;
        expected[kEssence] -= 25;
        EXPECT_EQ(Wallet(), expected);
        // The result of this call is not looked at: what counts is that after the sync the
        // creature and the wallet are unchanged.
        session->Game().EvolveMonster(starter);
        Synced();
        EXPECT_EQ(Creature(starter).evolution, 1) << "no spares left";
        EXPECT_EQ(Wallet(), expected);
        Restart(starter);
    }
    {
        SCOPED_TRACE("lodges: the capture joins the second lodge, leaves it, and the first lodge cannot take it twice");
        // A negative owner means that the creature stands in no lodge. If the captured one is
        // already placed, the loop tries the owned creatures by id until one is free; the
        // assertion below then also covers the last id tried.
        int loose = caught;
        for (int id = 0; session->Game().FormationOwner(loose) >= 0 && id < core::MonsterCatalog::Count(); ++id)
            if (Creature(id).owned) loose = id;
        ASSERT_LT(session->Game().FormationOwner(loose), 0) << "every owned creature stands in a lodge";
        caught = loose;
        // The arguments are lodge, creature and slot, counted from 0: lodge 1 is the second lodge,
        // and the creature is looked for in its team[0].
        ASSERT_TRUE(session->Game().AssignFormationCreature(1, caught, 0));
        Synced();
        const auto& lodges = *session->S().formations;
        EXPECT_EQ(lodges[1].team[0], caught) << session->root->notices.back();
        Play(dara);
        EXPECT_EQ((*session->S().formations)[1].team[0], caught) << "the lodge survives a restart";
        session->Game().AssignFormationCreature(0, caught, 1);
        Synced();
        const auto& again = *session->S().formations;
        // Counts the creature over both lodges. A sum of 1 holds whether the second assignment
        // moved it or was refused, while 2 would mean a double and 0 a loss.
        EXPECT_EQ(std::count(again[0].team.begin(), again[0].team.end(), caught) +
                      std::count(again[1].team.begin(), again[1].team.end(), caught),
                  1)
            << "a creature stands in one lodge only";
        ASSERT_TRUE(session->Game().ReleaseFormationSlot(1, 0));
        Synced();
        EXPECT_EQ((*session->S().formations)[1].team[0], -1);
    }
    {
        SCOPED_TRACE("a talent of the legendary costs 20,000 of each and ten charms");
        auto expected = Wallet();
        EventAction(std::string(HalloweenClient019::kUpgradePath), legendary, "health", 1);
        EXPECT_EQ(Creature(legendary).healthMastery, 1) << session->Get<HalloweenClient019>().Status;
        for (std::size_t slot = 0; slot <= kEssence; ++slot) expected[slot] -= 20'000;
        expected[kCharms] -= 10;
        EXPECT_EQ(Wallet(), expected);
        Restart(legendary);
        // The last argument is the level aimed at, not a step. At mastery 1 the next is 2, so
        // asking for 3 is refused and the expected wallet stays as it was.
        EventAction(std::string(HalloweenClient019::kUpgradePath), legendary, "health", 3);
        EXPECT_EQ(Creature(legendary).healthMastery, 1) << "a skipped level is refused";
        EXPECT_EQ(Wallet(), expected);
    }
    {
        SCOPED_TRACE("the event: the summon finished a task, which is claimed for a shard");
        auto& event = Event();
        ASSERT_TRUE(event.Available());
        ASSERT_EQ(event.Event->tasks.size(), 50u);
        const auto done = std::find_if(event.Event->tasks.begin(), event.Event->tasks.end(),
                                       [](auto& t) { return t.progress >= t.target && !t.claimed; });
        ASSERT_NE(done, event.Event->tasks.end()) << "no finished task";
        // The id is copied because the claim reads the event again, which may replace the task
        // list that done points into.
        const int task = done->id;
        const int shards = event.Event->shards;
        const auto wallet = Wallet();
        EventAction(std::string(HalloweenClient019::kClaimPath), task, "", 0);
        auto& after = Event();
        EXPECT_EQ(after.Event->shards, shards + 1);
        const auto claimed = std::find_if(after.Event->tasks.begin(), after.Event->tasks.end(),
                                          [&](auto& t) { return t.id == task; });
        ASSERT_NE(claimed, after.Event->tasks.end());
        EXPECT_TRUE(claimed->claimed);
        EventAction(std::string(HalloweenClient019::kClaimPath), task, "", 0);
        EXPECT_EQ(Event().Event->shards, shards + 1) << "claimed once";
        EXPECT_EQ(Wallet(), wallet);
        Play(dara);
        EXPECT_EQ(Event().Event->shards, shards + 1);
    }
    {
        SCOPED_TRACE("the climb by hand: the server's rewards, once");
        session.reset();
        // The whole team is raised so that the climb is won whatever the earlier steps did to it;
        // the win itself is asserted below.
        Edit(dara, [&](GameState& s) {
            for (const int id : *s.team) (*s.monsters)[static_cast<std::size_t>(id)].level = 400;
        });
        Play(dara);
        auto& climb = Climb();
        const auto wallet = Wallet();
        const int kills = session->S().kills;
        climb.Battle(false);
        Frame();
        // The battle hooks belong to the session and start without replays, so a replay here can
        // only come from this session's fight.
        ASSERT_TRUE(RunUntil([&] { return !climb.Busy && !session->battle.replays.empty(); })) << climb.Status;
        ASSERT_TRUE(session->battle.replays.back()->climb);
        ASSERT_TRUE(session->battle.replays.back()->win);
        EXPECT_EQ(session->S().climbFloor, 2);
        auto expected = wallet;
        expected[kCrowns] += 65;
        expected[kEssence] += 8;
        expected[kFood] += 25;
        EXPECT_EQ(Wallet(), expected);
        EXPECT_EQ(session->S().kills, kills + 1);
        Restart(starter);
        EXPECT_EQ(session->S().climbFloor, 2);
    }
    {
        SCOPED_TRACE("the climb automatically, while the keeper is away, and the first milestone claimed");
        auto& climb = Climb();
        climb.Battle(true);
        Frame();
        ASSERT_TRUE(RunUntil([&] { return climb.Auto && !climb.Busy; })) << climb.Status;
        const int crowns = session->S().wallet[kCrowns];
        session.reset();  // the keeper closes the game
        // Moves the server's clock on by 181 seconds while no client runs. One floor was cleared
        // by hand, so nine more must be won in that time to reach the ten awaited below, and the
        // server has to work them out itself.
        server->Clock().Advance(9 * 20 + 1);
        Play(dara);
        auto& back = Climb();
        ASSERT_TRUE(RunUntil([&] { return back.State->cleared >= 10 && !back.Busy; })) << back.Status;
        // The floor is one past those cleared: 2 after the first win, and at least 11 once ten are
        // cleared.
        EXPECT_GE(session->S().climbFloor, 11) << "the settlement came with the reply";
        EXPECT_GT(session->S().wallet[kCrowns], crowns);
        // The automatic climb is stopped first, so that further floors do not disturb the wallet
        // and rewards the claim is measured against.
        back.StopAuto();
        ASSERT_TRUE(RunUntil([&] { return !back.Auto && !back.Busy; }));
        ASSERT_TRUE(back.HasRewards());
        const int moon = session->S().wallet[kMoon];
        back.Claim(10);
        ASSERT_TRUE(RunUntil([&] { return !back.HasRewards() && !back.Busy; })) << back.Status;
        EXPECT_GT(session->S().wallet[kMoon], moon);
        // Noted after the claim, so the restart below shows that the milestone's reward was kept
        // and was not paid again.
        const int claimedMoon = session->S().wallet[kMoon];
        Play(dara);
        EXPECT_EQ(session->S().wallet[kMoon], claimedMoon);
        EXPECT_FALSE(Climb().HasRewards()) << "a milestone is claimed once";
    }
}

}  // namespace
