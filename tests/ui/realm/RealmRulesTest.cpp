// The realm pages' pure rules: settlement names and tags, the even grid of taps, the matchup labels, the rules that
// block joining a rally, and the raid loot text.

#include "core/GameService.h"
#include "protocol/Raid.h"
#include "ui/frame/TalloryUI.h"
#include "ui/realm/EncounterScreen.h"
#include "ui/realm/MarchesScreen.h"
#include "ui/realm/Matchup.h"
#include "ui/realm/RealmArt.h"
#include "ui/realm/WorldMapScreen.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// The map takes no tap on a HUD button: its input area leaves out the middle of each button where the HUD's layout
// draws it, on the usual view and on the short ones (a short window, the guide's docked panel) where they move.
TEST(RealmHud, TheMapLeavesEveryButtonItsTap) {
    for (const float H : {853.3f, 635.0f, 422.0f, 404.0f, 351.0f}) {
        TalloryUI interface;
        interface.layout.W = 480;
        interface.layout.H = H;
        const WorldMapScreen map{interface};
        const RealmHudLayout hud = map.HudButtons();
        for (const HudPiece& piece : hud.Pieces()) {
            if (piece.name == "Coordinates") continue;  // a ribbon, not a button
            EXPECT_FALSE(map.RealmInputArea(piece.rect.Center())) << piece.name << " at H " << H;
        }
    }
}

TEST(RealmName, SplitsOnlyAClosedTrailingTag) {
    struct Case {
        const char* name;
        const char* part;
        const char* tag;
    } const cases[] = {
        {"Keeper - {UNIT}", "Keeper", "{UNIT}"},
        {"Keeper - {UNIT", "Keeper - {UNIT", ""},
        {" - {X}", " - {X}", ""},  // the tag may not start the name
        {"A - {B} - {C}", "A - {B}", "{C}"},
        {"", "", ""},
        {"Plain", "Plain", ""},
    };
    for (const auto& c : cases) {
        const RealmName split = SplitRealmName(c.name);
        EXPECT_EQ(split.name, c.part) << c.name;
        EXPECT_EQ(split.tag, c.tag) << c.name;
    }
}

TEST(LegendRotation, TheCountdownRunsToTheChangeTimeAndStandsAtZeroWithoutOne) {
    using R = protocol::LegendaryRotation;
    const std::string none = "48-hour rotation · " + core::GameService::DurationText(0) + " remaining";
    EXPECT_EQ(EncounterScreen::RotationLine(std::nullopt, 100), none);  // no rotation record
    EXPECT_EQ(EncounterScreen::RotationLine(R{.mode = "auto"}, 100), none);  // no change time
    EXPECT_EQ(EncounterScreen::RotationLine(R{.mode = "auto", .nextChange = 3700}, 100),
              "48-hour rotation · " + core::GameService::DurationText(3600) + " remaining");
    EXPECT_EQ(EncounterScreen::RotationLine(R{.mode = "auto", .nextChange = 50}, 100),
              "48-hour rotation · " + core::GameService::DurationText(0) + " remaining");  // overdue
    EXPECT_EQ(EncounterScreen::RotationLine(R{.mode = "manual"}, 100), "Admin featured encounter");
    EXPECT_EQ(EncounterScreen::RotationLine(R{.mode = "manual", .waiting = true}, 100),
              "Next legend arrives after active encounters finish.");
}

TEST(RealmLabels, StayInsideTheScreenWidth) {
    EXPECT_FLOAT_EQ(WorldMapScreen::LabelLeft(270, 156, 540, 4), 192);   // centred when there is room
    EXPECT_FLOAT_EQ(WorldMapScreen::LabelLeft(20, 156, 540, 4), 4);      // pushed in from the left edge
    EXPECT_FLOAT_EQ(WorldMapScreen::LabelLeft(530, 156, 540, 4), 380);   // and from the right edge
    EXPECT_FLOAT_EQ(WorldMapScreen::LabelLeft(60, 156, 480, 70), 70);    // clear of the side buttons
}

TEST(RealmLabels, AManorBadgeMovesBelowThePlatesOnItsRoof) {
    using engine::Rect;
    // Two plates of the row behind, one under the other's edge; the badge goes below both, the plates' gap below
    // the lower one.
    const std::vector<Rect> plates{{197, 247, 90, 23}, {260, 268, 90, 23}, {100, 400, 90, 23}};
    const Rect moved = WorldMapScreen::BelowRibbons({259, 252, 23, 22}, plates);
    EXPECT_FLOAT_EQ(moved.y, 268 + 23 + WorldMapScreen::kPlateGap);
    EXPECT_FLOAT_EQ(moved.x, 259);
    // A badge clear of every plate, or one only touching a plate's edge, stays.
    EXPECT_FLOAT_EQ(WorldMapScreen::BelowRibbons({40, 252, 23, 22}, plates).y, 252);
    EXPECT_FLOAT_EQ(WorldMapScreen::BelowRibbons({174, 252, 23, 22}, plates).y, 252);
}

TEST(RealmLabels, APlateNarrowsBesideThePlacedOnesOrIsLeftOut) {
    using engine::Rect;
    // Two plates placed in a row of settlements 68 units apart (one wheel step out), the left one grown to its name.
    const std::vector<Rect> placed{{143, 300, 114, 23}, {302, 300, 64, 23}};
    struct Case {
        const char* what;
        glm::vec2 at;
        float width, screen;
        std::optional<Rect> plate;
    } const cases[] = {
        {"alone in its row", {200, 400}, 114, 540, Rect{143, 400, 114, 23}},
        {"a row clear of theirs by the gap", {200, 327}, 114, 540, Rect{143, 327, 114, 23}},
        {"a row closer than the gap", {200, 326}, 114, 540, std::nullopt},
        {"under a placed plate's middle", {200, 320}, 114, 540, std::nullopt},
        {"between two, with 10 units on its left", {268, 300}, 64, 540, std::nullopt},
        {"narrowed on its right", {100, 300}, 114, 540, Rect{61, 300, 78, 23}},
        {"narrowed on its left", {410, 310}, 175, 540, Rect{370, 310, 80, 23}},
        {"pushed in from the screen's edge onto another", {410, 300}, 80, 420, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto plate = WorldMapScreen::PlateBeside(c.at, c.width, 23, c.screen, placed);
        ASSERT_EQ(plate.has_value(), c.plate.has_value()) << c.what;
        if (!plate) continue;
        EXPECT_FLOAT_EQ(plate->x, c.plate->x) << c.what;
        EXPECT_FLOAT_EQ(plate->width, c.plate->width) << c.what;
        EXPECT_FLOAT_EQ(plate->y, c.plate->y) << c.what;
    }
}

// A squad marching from (100, 400) to (500, 400), at (300, 400), 36 units wide on a screen 540 wide: its countdown
// band gives way to the settlements' plates around it, over the squad, then under it, beside it, and then further
// along its path or from the squad, and is left out where no place is free.
TEST(RealmLabels, ACountdownBandGivesWayToTheNamePlatesAlongItsPath) {
    using engine::Rect;
    const glm::vec2 a{100, 400}, d{500, 400}, P{300, 400};
    const Rect over{250, 345, 100, 23}, under{250, 425, 100, 23};
    struct Case {
        const char* what;
        glm::vec2 squad;
        std::vector<Rect> plates;
        std::optional<glm::vec2> band;  // its top-left corner
        float top = 178, bottom = 770;  // the label band
    } const cases[] = {
        {"in the open", P, {}, glm::vec2{222, 339}},
        {"over a named settlement", P, {over}, glm::vec2{222, 420.2f}},
        {"between the plates of two rows", P, {over, under}, glm::vec2{111.6f, 380.8f}},
        // Over the plate above the squad is another settlement's plate, a little to the side.
        {"under a plate with another over it", P, {over, under, {180, 318, 90, 23}}, glm::vec2{111.6f, 380.8f}},
        {"hemmed in beside it too", P, {over, under, {100, 380, 100, 23}}, glm::vec2{222, 315}},
        {"hemmed in within a narrow band", P, {over, under, {100, 380, 100, 23}}, glm::vec2{78, 339}, 330, 460},
        {"too near the header for the place over it", {300, 200}, {}, glm::vec2{222, 220.2f}},
        {"nowhere free", P, {{0, 178, 540, 592}}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto band = WorldMapScreen::CountdownPlace(c.squad, a, d, 36, c.plates, 540, c.top, c.bottom);
        ASSERT_EQ(band.has_value(), c.band.has_value()) << c.what;
        if (!band) continue;
        EXPECT_NEAR(band->x, c.band->x, 0.01f) << c.what;
        EXPECT_NEAR(band->y, c.band->y, 0.01f) << c.what;
        for (const Rect& plate : c.plates) EXPECT_FALSE(Meet(*band, plate)) << c.what;
        EXPECT_GE(band->y, c.top) << c.what;
        EXPECT_LE(band->y + band->height, c.bottom) << c.what;
    }
}

TEST(RealmTap, SnapsToTheEvenGridHalfToEvenWithinTheRealm) {
    EXPECT_EQ(SnapRealmTile(37.2f, 128), 38);
    EXPECT_EQ(SnapRealmTile(40.9f, 128), 40);
    EXPECT_EQ(SnapRealmTile(37.0f, 128), 36);  // 18.5 rounds to 18
    EXPECT_EQ(SnapRealmTile(41.0f, 128), 40);  // 20.5 rounds to 20
    EXPECT_EQ(SnapRealmTile(-3.0f, 128), 0);
    EXPECT_EQ(SnapRealmTile(200.0f, 128), 126);
}

TEST(CombatReadiness, LabelsFollowTheTableOrder) {
    EXPECT_EQ(CombatReadiness::Label(1000, 1150, true), "EVEN MATCH");
    EXPECT_EQ(CombatReadiness::Label(1000, 1800, true), "HARD");
    EXPECT_EQ(CombatReadiness::Label(1000, 0, true), "STRENGTH UNKNOWN");
    EXPECT_EQ(CombatReadiness::Label(1000, 0, false), "SQUAD INCOMPLETE");
    EXPECT_EQ(CombatReadiness::Label(0, 500, true), "SQUAD INCOMPLETE");
    EXPECT_EQ(CombatReadiness::Label(1750, 1000, true), "EASY");
    EXPECT_EQ(CombatReadiness::Label(1150, 1000, true), "FAVORED");
    EXPECT_EQ(CombatReadiness::Label(540, 1000, true), "VERY HARD");
    EXPECT_EQ(CombatReadiness::Tint("VERY HARD").g, CombatReadiness::Tint("anything").g);
    EXPECT_NE(CombatReadiness::Tint("EASY").g, CombatReadiness::Tint("HARD").g);
}

TEST(RallyJoin, TheFirstBlockingRuleWins) {
    protocol::RaidMarch m;
    m.rallyGuild = 7;
    m.attacker = 2;
    m.created = 100;
    const auto block = [&](int player, int guild, double now, bool complete = true, bool marching = false,
                           bool busy = false) { return RallyJoinBlock018(&m, player, guild, now, complete, marching, busy); };
    EXPECT_EQ(RallyJoinBlock018(nullptr, 1, 7, 0, true, false, false), "This rally is no longer available.");
    EXPECT_EQ(block(1, 0, 50), "Only members of this guild can join.");
    EXPECT_EQ(block(1, 8, 50), "Only members of this guild can join.");
    EXPECT_EQ(block(1, 7, 100), "This rally has already departed.");
    EXPECT_EQ(block(2, 7, 50), "You already have a squad in this rally.");
    m.members.resize(5);
    EXPECT_EQ(block(1, 7, 50), "This rally already has five squads.");
    m.members.resize(4);
    m.members[3].id = 1;
    EXPECT_EQ(block(1, 7, 50), "You already have a squad in this rally.");
    m.members[3].id = 9;
    EXPECT_EQ(block(1, 7, 50, false, true, true), "Preparing your squad…");
    EXPECT_EQ(block(1, 7, 50, false, true), "This squad is marching. Choose another below.");
    EXPECT_EQ(block(1, 7, 50, false), "Arrange five creatures in an available lodge first.");
    EXPECT_EQ(block(1, 7, 50), "");
}

TEST(RaidLoot, ListsAllFourResourcesWithZeros) {
    EXPECT_EQ(RaidLootText({0, 120, 0, 0}), "0 Crowns · 120 Timber · 0 Stone · 0 Food");
    EXPECT_EQ(RaidLootText({5}), "5 Crowns · 0 Timber · 0 Stone · 0 Food");
}

TEST(RaidParty, LeaderOrMemberTakesPart) {
    protocol::RaidMarch m;
    m.attacker = 3;
    m.members = {{4, "", {}}};
    EXPECT_TRUE(InRaidParty(m, 3));
    EXPECT_TRUE(InRaidParty(m, 4));
    EXPECT_FALSE(InRaidParty(m, 5));
}

}  // namespace
}  // namespace ui
