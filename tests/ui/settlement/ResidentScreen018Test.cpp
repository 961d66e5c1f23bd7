/*
 * Covers the text and layout helpers behind the resident pages, the lesson journal and the
 * founding checklist. Most tests start from a fresh GameService, change fields of its state
 * directly and ask the static helpers again, so each caption is derived from the state at the
 * moment of the call. Within a test the steps build on each other, which makes their order matter.
 * The language is shared between tests and has to be put back after a change.
 */
#include "ui/settlement/ResidentScreen018.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/WrennaGuide018.h"

#include "core/Catalog.h"
#include "core/GameService.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

using core::Building::Apothecary;
using core::Building::LumberWorkshop;
using core::Building::Manor;

// Gives each test its own service over a default state, so changes made through S do not carry
// over to the next test.
core::GameService Fresh() { return core::GameService(core::GameState{}); }

TEST(ResidentScreenTest, WorkplacesAreBuiltProducingBuildingsAndLabelsNameTheWorker) {
    auto game = Fresh();
    auto& s = *game.S;
    // Clearing the levels first makes the result depend only on the buildings raised below.
    for (auto& b : s.buildings) b.level = 0;
    s.buildings[Manor].level = 1;
    s.buildings[core::Building::Watchtower].level = 1;
    s.buildings[core::Building::NightMarket].level = 1;
    EXPECT_TRUE(ResidentScreen018::Workplaces(game).empty());  // nothing built produces

    s.buildings[Apothecary].level = 1;
    s.buildings[LumberWorkshop].level = 2;
    EXPECT_EQ(ResidentScreen018::Workplaces(game), (std::vector<int>{Apothecary, LumberWorkshop}));

    // A resident's role holds the index of the building where they work. Resident 0 holds the
    // Apothecary, so resident 2, whose role of -2 is no building, is offered to replace Rowan
    // there.
    s.residents[0] = {.recruited = true, .role = Apothecary};
    s.residents[2] = {.recruited = true, .role = -2};
    EXPECT_EQ(ResidentScreen018::WorkplaceLabel(game, 0, Apothecary), "Currently Assigned");
    EXPECT_EQ(ResidentScreen018::WorkplaceLabel(game, 0, LumberWorkshop), "Assign");
    EXPECT_EQ(ResidentScreen018::WorkplaceLabel(game, 2, Apothecary), "Replace Rowan");
}

// The guide knows the invitation's button by its English caption in every language; the caption still reads in
// the player's language, the resident's name included.
TEST(ResidentScreenTest, TheInvitationButtonKeepsItsEnglishCaptionForTheGuide) {
    // In German the names read as in English; in Japanese they do not.
    for (const char* code : {"ja", "de"}) {
        SCOPED_TRACE(code);
        Locale020::Set(code);
        // The label must stay in English even while another language is set, because the guide
        // looks the button up by this text.
        EXPECT_EQ(ResidentScreen018::InvitationLabel(0, true), "Welcome Rowan");
        EXPECT_EQ(ResidentScreen018::InvitationLabel(2, true), "Welcome Bram");
        EXPECT_TRUE(ResidentScreen018::InvitationLabel(3, false).starts_with("Find in "));
        for (const char* name : {"Rowan", "Bram"})
            EXPECT_EQ(Locale020::T(std::string("Welcome ") + name), Locale020::F("Welcome {0}", Locale020::T(name)));
        // Without this check, a missing translation that falls back to English could go unnoticed.
        EXPECT_NE(Locale020::T("Welcome Rowan"), "Welcome Rowan");
    }
    // Later tests compare English captions, so the language set in the loop must not outlast this
    // test.
    Locale020::Set("en");
}

TEST(ResidentScreenTest, PagesAndMeetingZones) {
    EXPECT_TRUE(ResidentScreen018::ResidentPage018("Residents", false));
    EXPECT_TRUE(ResidentScreen018::ResidentPage018("Resident", false));
    EXPECT_TRUE(ResidentScreen018::ResidentPage018("Quests", true));
    EXPECT_FALSE(ResidentScreen018::ResidentPage018("Quests", false));
    // Indexed by resident: 0 and 2 meet in zone 0, 3 and 4 in zone 1, 1 and 5 in zone 2.
    const int zones[] = {0, 2, 0, 1, 1, 2};
    for (int r = 0; r < 6; ++r) EXPECT_EQ(ResidentScreen018::MeetingZone(r), zones[r]) << r;
}

TEST(ResidentScreenTest, JournalHintCountsProgressUpToTheTarget) {
    auto game = Fresh();
    auto& s = *game.S;
    s.tutorialStep018 = 1;
    // More than the lesson asks for: the hint caps 45 at the target and reads 30 / 30.
    s.woodGathered = 45;
    EXPECT_EQ(ResidentScreen018::ObjectiveHint(game), "Gather fallen timber: 30 / 30");
    s.tutorialStep018 = 5;
    s.essenceCollected = 1;
    EXPECT_EQ(ResidentScreen018::ObjectiveHint(game), "Collect essence: 1 / 3");
    s.tutorialStep018 = 10;
    EXPECT_EQ(ResidentScreen018::ObjectiveHint(game), "The trails are open.");
}

TEST(ResidentScreenTest, TheSquadLessonsHintFollowsWrennaUntilTheShades) {
    auto game = Fresh();
    auto& s = *game.S;
    s.tutorialStep018 = 7;
    // Asks again on each call, so every expectation below sees the state as just changed.
    const auto hint = [&] { return ResidentScreen018::ObjectiveHint(game); };
    EXPECT_EQ(hint(), ui::WrennaGuide018::SquadLessonText018(game));
    EXPECT_TRUE(hint().starts_with("Time to toughen up a creature.")) << "training comes first";
    auto& monsters = *s.monsters;
    // The team holds indices into monsters, so this raises the squad's first creature. Level 2 is
    // enough for the hint to move on from training.
    monsters[static_cast<std::size_t>(s.team->front())].level = 2;
    EXPECT_TRUE(hint().starts_with("Arrange your five-creature squad.")) << "then the squad";
    s.tutorialLessons018 = 1;
    EXPECT_EQ(hint(), "Banish shades: 0 / 2");
    s.kills = 1;
    EXPECT_EQ(hint(), "Banish shades: 1 / 2");
    // Shades banished before any training: the lesson is done, and the hint says so.
    s.tutorialLessons018 = 0;
    // Back to level 1 with the lesson flag cleared, so only the two kills can account for the
    // finished count below.
    monsters[static_cast<std::size_t>(s.team->front())].level = 1;
    s.kills = 2;
    EXPECT_EQ(hint(), "Banish shades: 2 / 2");
}

TEST(ResidentScreenTest, FirstLessonIsReadyAtOnce) {
    auto game = Fresh();
    // Step 0 asks for no progress, so its reward can be claimed at once; step 1 with no wood
    // gathered still sends the player to the objective.
    game.S->tutorialStep018 = 0;
    EXPECT_EQ(ResidentScreen018::JournalActionText018(game), "Claim Reward");
    game.S->tutorialStep018 = 1;
    game.S->woodGathered = 0;
    EXPECT_EQ(ResidentScreen018::JournalActionText018(game), "Go to Objective");
}

TEST(ResidentScreenTest, RewardGridCentresAShortLastRow) {
    const auto three = ResidentScreen018::RewardGrid(3, 314);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_FLOAT_EQ(three[0].width, 100);
    // Three tiles of 100 with gaps of 7 fill the width of 314, so columns start 107 apart and the
    // third stands at 214.
    EXPECT_FLOAT_EQ(three[2].x, 214);
    const auto eight = ResidentScreen018::RewardGrid(8, 314);
    ASSERT_EQ(eight.size(), 8u);
    EXPECT_FLOAT_EQ(eight[3].y, 138);  // second row
    EXPECT_FLOAT_EQ(eight[6].y, 272);  // third row of two, centred
    // Two tiles and one gap take 207 of 314. Half of the remaining 107 is 53.5, and the second
    // tile follows 107 further on, at 160.5.
    EXPECT_FLOAT_EQ(eight[6].x, 53.5f);
    EXPECT_FLOAT_EQ(eight[7].x, 160.5f);
    EXPECT_TRUE(ResidentScreen018::RewardGrid(0, 314).empty());
}

TEST(ResidentScreenTest, FoundingChecklistFollowsTheCrates) {
    auto game = Fresh();
    auto& s = *game.S;
    s.tutorialStep018 = 8;
    s.quest = 8;
    // Resets whole buildings, not just levels, so no target or finish time is left to look like
    // construction under way.
    for (auto& b : s.buildings) b = {};
    s.buildings[Manor].level = 1;
    s.foundingClaims018 = 0;
    ASSERT_TRUE(game.FoundingReady018());
    EXPECT_EQ(ResidentScreen018::FoundingHeading(game), "Next Building Supplies");
    EXPECT_EQ(ResidentScreen018::FoundingButton(game), "Claim Construction Supplies");
    EXPECT_EQ(ResidentScreen018::FoundingStatus(game, LumberWorkshop), "Next objective");
    EXPECT_EQ(ResidentScreen018::FoundingStatus(game, core::Building::Stoneworks), "Coming next");

    s.foundingClaims018 = 1;  // the first crate claimed, the workshop not placed
    EXPECT_EQ(ResidentScreen018::FoundingHeading(game), "Build Lumber Workshop");
    EXPECT_EQ(ResidentScreen018::FoundingButton(game), "Choose Building Location");
    EXPECT_EQ(ResidentScreen018::FoundingText(game), "Swipe to find a spot. Tap or drag to place, then confirm.");

    s.buildings[LumberWorkshop].target = 1;
    // A target above the current level with a finish time still ahead makes the workshop count as
    // under construction; the journal's button follows the checklist's.
    s.buildings[LumberWorkshop].finish = game.Now + 90;
    EXPECT_EQ(ResidentScreen018::FoundingButton(game), "View Construction");
    EXPECT_EQ(ResidentScreen018::JournalActionText018(game), "View Construction");

    s.buildings[Manor].level = 2;
    // Assigning a whole building also clears the target and finish time set above, so the workshop
    // is finished rather than still being built.
    s.buildings[LumberWorkshop] = {.level = 1};
    EXPECT_EQ(ResidentScreen018::FoundingHeading(game), "Your Tallory is ready");
    EXPECT_EQ(ResidentScreen018::FoundingButton(game), "Manor Level 2 Complete");
    EXPECT_EQ(ResidentScreen018::FoundingStatus(game, LumberWorkshop), "Complete");
}

}  // namespace
}  // namespace ui
