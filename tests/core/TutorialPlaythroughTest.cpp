// The whole guided tutorial, played on the rules alone: every lesson from the welcome supplies to the guild, with
// the timber, the residents, the Apothecary, the first harvest, two won fights, the founding checklist and Manor
// level 2.

#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "core/LocalBattle.h"
#include "core/SaveStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core {
namespace {

class Playthrough : public ::testing::Test {
protected:
    void SetUp() override {
        ContentCatalog::Bootstrap(true);
        game = std::make_unique<GameService>(GameState{});
        game->Message.Add([this](const std::string& text) { messages.push_back(text); });
        game->Changed.Add([this] {
            ++changes;
            EXPECT_TRUE(SaveStore::Valid(*game->S)) << "after: " << (messages.empty() ? "" : messages.back());
        });
    }

    GameService& g() { return *game; }

    // The first spot of the home where the building fits, scanning the rectangle row by row.
    Point3 FreeSpot(int building) {
        const auto bounds = g().HomeBounds();
        std::string reason;
        for (float z = bounds.z + 3; z < bounds.z + bounds.depth - 2; z += 1)
            for (float x = bounds.x + 3; x < bounds.x + bounds.width - 2; x += 1)
                if (g().CanPlace(building, {x, 0, z}, reason)) return {x, 0, z};
        ADD_FAILURE() << "no room for building " << building;
        return {};
    }

    void WaitForConstruction(int building) {
        const auto& b = g().S->buildings[static_cast<std::size_t>(building)];
        ASSERT_GT(b.target, 0) << building;
        g().Advance(b.finish - g().Now);
        ASSERT_EQ(b.target, 0) << building;
    }

    void ClaimLesson(int step) {
        ASSERT_EQ(g().TutorialStep018(), step);
        ASSERT_TRUE(g().TutorialReady018()) << "lesson " << step;
        ASSERT_TRUE(g().ClaimTutorial018(true)) << "lesson " << step << ": " << messages.back();
        EXPECT_EQ(g().TutorialStep018(), step + 1);
    }

    void WinHomeFight(int index) {
        auto battle = LocalBattle::World(g(), index, false);
        ASSERT_EQ(battle.sim.Run(), CombatOutcome::Won) << "shade " << index;
        ASSERT_TRUE(g().Kill("0-enemy-" + std::to_string(index), false));
    }

    std::unique_ptr<GameService> game;
    std::vector<std::string> messages;
    int changes = 0;
};

TEST_F(Playthrough, EveryLessonOnTheRulesAlone) {
    ASSERT_TRUE(SaveStore::Valid(*g().S));
    EXPECT_EQ(g().Now, 0);

    ClaimLesson(0);  // the welcome supplies
    EXPECT_EQ(g().S->wallet[0], 150 + 240);

    ASSERT_TRUE(g().Gather("0-node-0", 1));  // a timber deposit at home
    EXPECT_GE(g().S->woodGathered, 30);
    ClaimLesson(1);

    ASSERT_TRUE(g().Recruit(0, 0));
    ClaimLesson(2);

    ASSERT_TRUE(g().Place(Building::Apothecary, FreeSpot(Building::Apothecary)));
    WaitForConstruction(Building::Apothecary);
    ClaimLesson(3);

    ASSERT_TRUE(g().Role(0, Building::Apothecary));
    EXPECT_TRUE(g().S->assignedRowan);
    ClaimLesson(4);

    g().Advance(20);  // Rowan brews 0.3 essence a second
    ASSERT_TRUE(g().Collect(Building::Apothecary));
    EXPECT_GE(g().S->essenceCollected, 3);
    ClaimLesson(5);

    ASSERT_TRUE(g().Recruit(2, 0));
    ClaimLesson(6);

    const int lead = (*g().S->team)[0];
    ASSERT_TRUE(g().TrainMonster(lead));
    ASSERT_TRUE(g().AcknowledgeTutorialFormation018());
    EXPECT_TRUE(g().TutorialFormationReady018());
    WinHomeFight(0);
    WinHomeFight(1);
    ClaimLesson(7);

    // The founding checklist: claim a crate, place and build its building, and on to the next.
    ASSERT_TRUE(g().FoundingReady018());
    for (int task = 0; task < 10; ++task) {
        const int building = g().FoundingNextBuilding018();
        ASSERT_EQ(building, GameService::FoundingBuildings018[static_cast<std::size_t>(task)]);
        ASSERT_TRUE(g().ClaimFounding018()) << "task " << task << ": " << messages.back();
        EXPECT_FALSE(g().ClaimFounding018());  // the next crate waits for this building
        ASSERT_TRUE(g().Place(building, FreeSpot(building))) << "building " << building << ": " << messages.back();
        WaitForConstruction(building);
    }
    EXPECT_EQ(g().FoundingNextBuilding018(), Building::Manor);
    ASSERT_TRUE(g().ClaimFounding018()) << messages.back();
    ASSERT_EQ(g().BuildBlock(Building::Manor), "");
    ASSERT_TRUE(g().Build(Building::Manor)) << messages.back();
    WaitForConstruction(Building::Manor);
    EXPECT_EQ(g().S->buildings[0].level, 2);
    EXPECT_EQ(g().FoundingTask018(), -1);
    ClaimLesson(8);
    EXPECT_TRUE(g().S->contractsStarted);

    EXPECT_FALSE(g().TutorialReady018());
    g().TutorialGuildJoined018 = true;
    ClaimLesson(9);
    EXPECT_FALSE(g().TutorialActive018());
    EXPECT_EQ(g().S->quest, 9);
    EXPECT_EQ(g().S->tutorialClaims018, 1023);
    EXPECT_TRUE(g().Travel(1)) << messages.back();
    EXPECT_TRUE(SaveStore::Valid(*g().S));
    EXPECT_GT(changes, 30);
}

TEST_F(Playthrough, ChaptersClaimedOneByOne) {
    // The same objectives through the chapter claims, as the journal of an older save does.
    ASSERT_TRUE(g().ClaimQuest());
    EXPECT_FALSE(g().ClaimQuest());
    EXPECT_EQ(messages.back(), "Complete the current objective first.");
    ASSERT_TRUE(g().Gather("0-node-0", 1));
    ASSERT_TRUE(g().ClaimQuest());
    ASSERT_TRUE(g().Recruit(0, 0));
    ASSERT_TRUE(g().ClaimQuest());
    EXPECT_EQ(g().S->quest, 3);
    // A lesson whose chapter was claimed counts as ready.
    EXPECT_TRUE(g().TutorialReady018());
}

}  // namespace
}  // namespace core
