// The server's side of the authority hook: an action record run by a second rules engine does what the command
// does locally.

#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "core/SaveStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core {
namespace {

// Runs each command along two paths and compares the results. The local service executes it
// directly; the client hands it as an action record to its authority hook, which runs it on the
// server. The state comparison is between local and server, and the client's own state takes no
// part in it.
class Actions : public ::testing::Test {
protected:
    void SetUp() override {
        ContentCatalog::Bootstrap(true);
        // Created first, because the other two start from its state; any difference found later
        // then stems from a command.
        local = std::make_unique<GameService>(GameState{});
        server = std::make_unique<GameService>(*local->S);
        client = std::make_unique<GameService>(*local->S);
        client->Authority020 = [this](const TalloryAction020& action) {
            // The record arrives const, so the nonce goes on a copy. The counter only grows,
            // giving n1, n2 and so on, and no two actions in a test share one.
            auto copy = action;
            copy.nonce = "n" + std::to_string(++sent);
            const auto outcome = server->Run(copy);
            outcomes.push_back(outcome);
            // The client's command learns of a refusal through this value, which lets Both compare
            // the two return values.
            return outcome.ok;
        };
    }

    // The two states agree on everything the rules decide (job ids and event nonces are fresh on each side).
    static void ExpectSame(GameState a, GameState b) {
        // Both states are taken by value, so wiping the fields that differ by nature leaves the
        // services untouched.
        for (auto* s : {&a, &b}) {
            for (auto& building : s->buildings) building.jobId.reset();
            s->objectiveEvents.clear();
        }
        // The texts serve the failure message alone; the verdict comes from comparing the states,
        // so a failed serialisation cannot hide a difference.
        const auto left = SaveStore::Serialise(a).value_or(""), right = SaveStore::Serialise(b).value_or("");
        std::size_t at = 0;
        while (at < left.size() && at < right.size() && left[at] == right[at]) ++at;
        // Shows 160 characters around the first difference: at 200 the excerpt starts at 120, at
        // 50 it starts at 0.
        EXPECT_TRUE(a == b) << "first difference: " << left.substr(at > 80 ? at - 80 : 0, 160) << "\nagainst\n"
                            << right.substr(at > 80 ? at - 80 : 0, 160);
    }

    // The command is called once per service, so it must look up objects through the service it is
    // given and not hold pointers into another one's state. A refusal is a valid result, provided
    // that both sides refuse.
    template <class Command>
    void Both(Command command) {
        // Puts the running number of the command into a failure message, since the calls look
        // alike.
        SCOPED_TRACE("command " + std::to_string(++step));
        const bool here = command(*local);
        const bool there = command(*client);
        EXPECT_EQ(here, there);
        ExpectSame(*local->S, *server->S);
    }

    std::unique_ptr<GameService> local, server, client;
    std::vector<ActionOutcome> outcomes;
    int sent = 0;
    int step = 0;
};

TEST_F(Actions, EveryKindDoesWhatItsCommandDoesLocally) {
    Both([](GameService& g) { return g.ClaimTutorial018(true); });
    Both([](GameService& g) { return g.Gather("0-node-0", 1); });
    Both([](GameService& g) { return g.Recruit(0, 0); });
    Both([](GameService& g) { return g.ClaimTutorial018(true); });
    Both([](GameService& g) { return g.ClaimTutorial018(false); });
    Both([](GameService& g) { return g.Build(Building::Apothecary); });
    Both([](GameService& g) { return g.Build(Building::LumberWorkshop); });
    Both([](GameService& g) { return g.Build(Building::Stoneworks); });  // no builder is free
    // Local and server move by the same amount, or their states would no longer match. The client
    // can stay behind because its state is not compared.
    local->Advance(40);
    server->Advance(40);
    Both([](GameService& g) { return g.Role(0, Building::Apothecary); });
    Both([](GameService& g) { return g.Role(0, 7); });
    Both([](GameService& g) { return g.TrainMonster(1); });
    Both([](GameService& g) { return g.EvolveMonster(1); });
    Both([](GameService& g) { return g.AssignFormationCreature(0, 4, 0); });
    Both([](GameService& g) { return g.ReleaseFormationSlot(1, 0); });
    Both([](GameService& g) { return g.SelectHome(1); });
    Both([](GameService& g) { return g.Heal(false); });
    Both([](GameService& g) { return g.Travel(1); });
    Both([](GameService& g) { return g.ClaimFounding018(); });
    Both([](GameService& g) {
        const auto item = g.S->garden.front();
        return g.MoveGarden(item, {item->x, 0, item->z + 0.4f});
    });
    // Copied while the decoration is still in the garden, as the next command removes it and the
    // one after needs its kind and position.
    const auto removed = *local->S->garden.front();
    Both([](GameService& g) { return g.RemoveGarden(g.S->garden.front()); });
    Both([&](GameService& g) { return g.AddGarden(removed.kind, {removed.x, 0, removed.z}); });
    EXPECT_EQ(local->StoredGarden021(removed.kind), 0);
    // Both compared states get the same money by hand, outside the commands, so they still agree.
    local->S->wallet[0] = server->S->wallet[0] = 5000;
    Both([](GameService& g) { return g.ApplyGardenLayout(1); });
    Both([](GameService& g) { return g.ApplyGardenLayout(1); });  // already applied
    // Equals the number of calls to Both, so refused commands reach the hook as well; a client
    // that turned one down by itself would lower the count.
    EXPECT_EQ(sent, 23);
}

TEST_F(Actions, BattlesAreFoughtAndPaidByTheServer) {
    TalloryAction020 battle;
    battle.kind = "battle";
    battle.target = "0-enemy-1";
    battle.nonce = "abc";
    const auto outcome = server->Run(battle);
    ASSERT_TRUE(outcome.ok) << outcome.message;
    // Must stop the test on failure, because the lines below dereference the battle.
    ASSERT_TRUE(outcome.battle);
    EXPECT_TRUE(outcome.battle->win);
    EXPECT_EQ(outcome.battle->units.size(), 10u);
    EXPECT_EQ(outcome.battle->nonce, "abc");
    EXPECT_EQ(outcome.battle->opponent, "Shadows on the trail");
    // The record names what the kill paid, keeper experience last, so that its replay can list it.
    EXPECT_EQ(outcome.battle->serverRewards,
              (std::vector<core::BattleReward018>{{core::Slot(core::Resource::Coins), 35},
                                                  {core::Slot(core::Resource::Stone), 10},
                                                  {-1, 25}}));
    EXPECT_EQ(server->S->kills, 1);
    EXPECT_FALSE(server->Run(battle).ok);  // on cooldown
    battle.target = "0-enemy-3";           // no such foe at home
    EXPECT_FALSE(server->Run(battle).ok);
    battle.target = "1-enemy-0";  // not where the keeper is
    EXPECT_FALSE(server->Run(battle).ok);
}

TEST_F(Actions, StaleAndUnknownActionsAreRefused) {
    TalloryAction020 move;
    move.kind = "moveGarden";
    move.index = 0;
    // The index alone could point at another decoration by now, so the record also describes the
    // one that was picked. This description does not fit what the server holds at index 0, and the
    // move is refused.
    move.target = R"({"kind":23,"x":0,"z":0})";
    const auto stale = server->Run(move);
    EXPECT_FALSE(stale.ok);
    EXPECT_EQ(stale.message, "Select the decoration again.");
    TalloryAction020 unknown;
    unknown.kind = "plantForest";
    EXPECT_FALSE(server->Run(unknown).ok);
    EXPECT_EQ(server->Run(unknown).message, "This action is not known.");
}

TEST_F(Actions, ALayoutIsAppliedOnlyAtThePriceThePlayerSaw) {
    server->S->wallet[0] = 5000;
    TalloryAction020 layout;
    layout.kind = "gardenLayout";
    layout.index = 2;
    // The value carries the price shown to the player. One below the real price is enough for a
    // refusal.
    layout.value = GameService::GardenLayoutPrice(2) - 1;
    const auto dearer = server->Run(layout);
    EXPECT_FALSE(dearer.ok);
    EXPECT_EQ(dearer.message, "The layout's price has changed. Look again.");
    layout.index = 7;
    layout.value = 0;
    // An unknown layout is reported as such, not as a changed price, even though the value is 0.
    EXPECT_EQ(server->Run(layout).message, "Choose a layout again.");
    // Neither refusal has taken any money.
    EXPECT_EQ(server->S->wallet[0], 5000);
    layout.index = 2;
    layout.value = GameService::GardenLayoutPrice(2);
    ASSERT_TRUE(server->Run(layout).ok);
    EXPECT_EQ(server->S->wallet[0], 5000 - GameService::GardenLayoutPrice(2));
}

}  // namespace
}  // namespace core
