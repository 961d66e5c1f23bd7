#include "core/GameService.h"
#include "ui/frame/TalloryUI.h"
#include "ui/settlement/BuildingScreen018.h"
#include "ui/settlement/ConstructionScreen018.h"
#include "ui/settlement/CostGrid.h"
#include "ui/settlement/GardenHudScreen.h"
#include "ui/settlement/HudScreen.h"
#include "ui/settlement/PlacementHudScreen.h"
#include "ui/settlement/WorldLabelsScreen.h"
#include "world/WorldView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

namespace ui {
namespace {

TEST(WorldLabels, ADepositLabelRisesClearOfEnemyHealthBars) {
    using engine::Rect;
    const Rect label{100, 200, 140, 20};
    const auto clear = [](const Rect& a, const std::vector<Rect>& bars) {
        const Rect letters{a.x + 25, a.y + 4, a.width - 50, a.height - 8};
        for (const Rect& bar : bars) {
            const Rect both = engine::Intersect(bar, letters);
            if (both.width > 0 && both.height > 0) return false;
        }
        return true;
    };
    struct Case {
        const char* what;
        std::vector<Rect> bars;
        float y;  // where the label ends up
    };
    const Case cases[] = {
        {"no bar", {}, 200},
        {"a bar beside the letters", {{30, 208, 50, 5}}, 200},
        {"a bar across the letters", {{145, 208, 50, 5}}, 186},
        {"a bar just under the letters", {{145, 216, 50, 5}}, 194},
        {"a bar a gap under the letters", {{145, 223, 50, 5}}, 200},
        {"a second bar where the first pushed it", {{145, 208, 50, 5}, {150, 196, 50, 5}}, 174},
    };
    for (const Case& c : cases) {
        const Rect moved = WorldLabelsScreen::ClearOfBars(label, 86, c.bars);
        EXPECT_FLOAT_EQ(moved.y, c.y) << c.what;
        EXPECT_EQ(moved.x, label.x) << c.what;
        EXPECT_TRUE(clear(moved, c.bars)) << c.what;
    }
}

// A long label fills its box nearly to its ends: a shade's bar over either end of its letters sends it up, and the
// label and the bar each keep a place of their own, however long the letters.
TEST(WorldLabels, ALongDepositLabelAndAShadesBarEachKeepTheirOwnPlace) {
    using engine::Rect;
    struct Case {
        const char* what;
        float letters;
        Rect bar;
        bool rises;
    } const cases[] = {
        {"English letters, a bar off their end", 96, {196, 258, 50, 5}, false},
        {"German letters, a bar over their right end", 146, {360, 258, 50, 5}, true},
        {"German letters, a bar over their left end", 146, {180, 262, 50, 5}, true},
        {"German letters, a bar just past their end", 146, {376, 258, 50, 5}, false},
    };
    for (const Case& c : cases) {
        const Rect box = WorldLabelsScreen::DepositBox({300, 250}, c.letters);
        const Rect label = WorldLabelsScreen::ClearOfBars(box, c.letters, {c.bar});
        EXPECT_EQ(label.y < box.y, c.rises) << c.what;
        EXPECT_EQ(label.x, box.x) << c.what;
        const Rect letters = WorldLabelsScreen::DepositLetters(label, c.letters);
        EXPECT_GE(letters.width, c.letters) << c.what << ": the letters' whole width";
        EXPECT_TRUE(letters.y + letters.height + WorldLabelsScreen::kBarGap <= c.bar.y ||
                    letters.XMax() <= c.bar.x || c.bar.XMax() <= letters.x)
            << c.what << ": the letters' foot a gap above the bar";
        EXPECT_FALSE(WorldLabelsScreen::LettersMeetBars(label, c.letters, {c.bar})) << c.what;
    }
}

TEST(WorldLabels, ABuildingPlateSlidesClearOfHudButtonsOrIsLeftOut) {
    using engine::Rect;
    TalloryUI interface;  // 480 x 800: right column x 406 to 475, y 180 to 590; "Build" x 5 to 73, y 180 to 270
    const HudScreen hud{interface};
    const auto covers = [&](float x, float y) { return hud.HudBlocks018(x, y, false); };
    const auto clear = [&](const Rect& r) {
        for (float x = r.x; x < r.XMax(); x += 1)
            for (float y = r.y; y < r.y + r.height; y += 1)
                if (covers(x, y)) return false;
        return true;
    };
    struct Case {
        const char* what;
        float x, y;                  // the plate where its building stands
        std::optional<float> moved;  // where it is drawn, none when left out
    };
    const Case cases[] = {
        {"in the open", 200, 300, 200},
        {"between Build and Raids, not in a guild", 16, 290, 16},
        {"under the Store caption", 396, 380, 318},
        {"under the Build button, with no room to its left", 16, 200, 74},
        {"too deep under the right column", 411, 380, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto plate = WorldLabelsScreen::ClearOfHud({c.x, c.y, 88, 27}, interface.layout.W, covers);
        ASSERT_EQ(plate.has_value(), c.moved.has_value()) << c.what;
        if (!plate) continue;
        EXPECT_FLOAT_EQ(plate->x, *c.moved) << c.what;
        EXPECT_FLOAT_EQ(plate->y, c.y) << c.what;
        EXPECT_TRUE(clear(*plate)) << c.what;
    }
}

TEST(WorldLabels, AFullBubbleSlidesClearOfHudButtonsOrIsLeftOut) {
    using engine::Rect;
    TalloryUI interface;  // 480 x 800: right column x 406 to 475, y 180 to 590; "Build" x 5 to 73, y 180 to 270
    const HudScreen hud{interface};
    const auto covers = [&](float x, float y) { return hud.HudBlocks018(x, y, false); };
    // The ring above and the "Full" plate below, as drawn around the anchor.
    const auto clear = [&](glm::vec2 a) {
        for (const Rect& r : {Rect{a.x - 25, a.y - 21, 50, 55}, Rect{a.x - 34, a.y + 24, 68, 23}})
            for (float x = r.x; x < r.XMax(); x += 1)
                for (float y = r.y; y < r.y + r.height; y += 1)
                    if (covers(x, y)) return false;
        return true;
    };
    struct Case {
        const char* what;
        float x, y;                  // the anchor over its building
        std::optional<float> moved;  // where the bubble is drawn, none when left out
    };
    const Case cases[] = {
        {"in the open", 200, 300, 200},
        {"with its plate's end under the right column", 380, 300, 372},
        {"under the Build button, with no room to its left", 40, 230, 108},
        {"too deep under the right column", 445, 300, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto at = WorldLabelsScreen::BubbleClearOfHud({c.x, c.y}, interface.layout.W, covers);
        ASSERT_EQ(at.has_value(), c.moved.has_value()) << c.what;
        if (!at) continue;
        EXPECT_FLOAT_EQ(at->x, *c.moved) << c.what;
        EXPECT_FLOAT_EQ(at->y, c.y) << c.what;
        EXPECT_TRUE(clear(*at)) << c.what;
    }
}

TEST(WorldLabels, ADepositLabelsLettersSlideClearOfHudButtonsOrAreLeftOut) {
    using engine::Rect;
    TalloryUI interface;  // 480 x 800: right column x 406 to 475, y 180 to 590; "Build" x 5 to 73, y 180 to 270
    const HudScreen hud{interface};
    const auto covers = [&](float x, float y) { return hud.HudBlocks018(x, y, false); };
    struct Case {
        const char* what;
        float x, letters;            // the label's box (140 wide) and its letters' width
        std::optional<float> moved;  // where the box is drawn, none when left out
    };
    const Case cases[] = {
        {"in the open", 200, 100, 200},
        {"short letters clear of Build though the box is not", 40, 60, 40},
        {"long letters whose left end runs under Build", 20, 100, 56},
        {"too deep under the right column", 420, 100, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto label =
            WorldLabelsScreen::DepositClearOfHud({c.x, 220, 140, 20}, c.letters, interface.layout.W, covers);
        ASSERT_EQ(label.has_value(), c.moved.has_value()) << c.what;
        if (!label) continue;
        EXPECT_FLOAT_EQ(label->x, *c.moved) << c.what;
        const float left = label->x + 70 - (c.letters + 4) / 2;
        for (float x = left; x < left + c.letters + 4; x += 1)
            EXPECT_FALSE(covers(x, 228)) << c.what << " at " << x;
    }
}

// Deposits anywhere in the label area, on phone and desktop window shapes: a label's letters never stand under a
// button's picture or caption, the builder counter under "Build" and the captions that reach below the hit test
// included, and never run off the screen's edge.
TEST(WorldLabels, DepositLabelsKeepClearOfEveryButtonAndTheEdgesOnEachShape) {
    using engine::Rect;
    struct Shape {
        float width, height;  // the window, in pixels
    } const shapes[] = {{540, 700}, {540, 960}, {960, 540}, {1280, 720}};
    const float letterWidths[] = {92, 146};  // "COLLECT +80 Timber", and a German label
    for (const Shape& shape : shapes) {
        TalloryUI interface;
        const LayoutMeasures m = MeasureLayout(0, 0, shape.width, shape.height, shape.height);
        interface.layout.W = m.W;
        interface.layout.H = m.H;
        const HudScreen hud{interface};
        const auto hides = hud.HidesLabels();
        const std::vector<HudPiece> pieces = hud.Buttons().Pieces();
        for (const float letters : letterWidths) {
            int faults = 0;
            for (float gy = 182; gy <= m.H - 180; gy += 3)
                for (float gx = 22; gx <= m.W - 22; gx += 3) {
                    const Rect box = WorldLabelsScreen::DepositBox({gx, gy}, letters);
                    const auto label = WorldLabelsScreen::DepositClearOfHud(box, letters, m.W, hides);
                    if (!label) continue;
                    const Rect ink = WorldLabelsScreen::DepositLetters(*label, letters);
                    const auto under = std::find_if(pieces.begin(), pieces.end(),
                                                    [&](const HudPiece& p) { return Meet(ink, p.footprint); });
                    const bool off = ink.x < 0 || ink.XMax() > m.W;
                    if ((under == pieces.end() && !off) || ++faults > 3) continue;
                    ADD_FAILURE() << shape.width << "x" << shape.height << ", letters " << letters << ", deposit at "
                                  << gx << "," << gy << ": " << (off ? "off the edge" : "under " + under->name);
                }
            EXPECT_EQ(faults, 0) << shape.width << "x" << shape.height << ", letters " << letters;
        }
    }
}

// A resident's name tag slides clear of the HUD as the plates do. Just under the "Raids" shortcut its middle line
// is clear while the upper half of its letters lies under the button's caption: the whole of its letters' ink must
// come clear.
TEST(WorldLabels, ANameTagsLettersSlideClearOfHudButtonsOrAreLeftOut) {
    using engine::Rect;
    TalloryUI interface;  // 480 x 800: "Raids" x 5 to 73, y 366 to 436
    const HudScreen hud{interface};
    const auto covers = [&](float x, float y) { return hud.HudBlocks018(x, y, false); };
    constexpr float kLetters = 38;  // "Grit  +" at size 12
    struct Case {
        const char* what;
        glm::vec2 at;                // the resident's point
        std::optional<float> moved;  // how far the tag slides, none when left out
    };
    const Case cases[] = {
        {"in the open", {200, 300}, 0},
        {"its letters' top under the Raids caption", {60, 425}, 34},
        {"its letters' foot over the Raids button's face", {60, 350}, 34},
        {"too deep under the Raids button", {30, 400}, std::nullopt},
    };
    for (const Case& c : cases) {
        const Rect box = WorldLabelsScreen::NameBox(c.at);
        const auto label = WorldLabelsScreen::NameClearOfHud(box, kLetters, interface.layout.W, covers);
        ASSERT_EQ(label.has_value(), c.moved.has_value()) << c.what;
        if (!label) continue;
        EXPECT_FLOAT_EQ(label->x - box.x, *c.moved) << c.what;
        EXPECT_FLOAT_EQ(label->y, box.y) << c.what;
        const Rect ink = WorldLabelsScreen::NameLetters(*label, kLetters);
        EXPECT_GE(ink.width, kLetters) << c.what;
        for (float x = ink.x; x < ink.XMax(); x += 1)
            for (float y = ink.y; y < ink.y + ink.height; y += 1) EXPECT_FALSE(covers(x, y)) << c.what << " at " << x << "," << y;
    }
}

TEST(WorldLabels, ADepositLabelsBoxHoldsItsLettersWhole) {
    struct Case {
        const char* what;
        float letters, width;
    };
    const Case cases[] = {
        {"an English label in the usual box", 96, 140},
        {"a German one, longer than the usual box", 146, 152},
    };
    for (const Case& c : cases) {
        const engine::Rect box = WorldLabelsScreen::DepositBox({300, 250}, c.letters);
        EXPECT_FLOAT_EQ(box.width, c.width) << c.what;
        EXPECT_FLOAT_EQ(box.x + box.width / 2, 300) << c.what << ": centred under its deposit";
        EXPECT_FLOAT_EQ(box.y, 255) << c.what;
    }
}

// A label's place is searched once while its box and the HUD's layout stay, and anew for a box that moved (the
// camera turned) or once the layout changed (joining a guild adds a button); a box that a pass left out is
// forgotten, so that the places stay as many as the labels in sight.
TEST(WorldLabels, ClearPlacesAreSearchedAgainOnlyForAMovedBoxOrAChangedHudLayout) {
    using engine::Rect;
    ClearPlaces places;
    int searches = 0;
    float shift = 0;  // where the search slides every box
    const ClearPlaces::Search search = [&](Rect box) {
        ++searches;
        return std::optional<Rect>(Rect{box.x + shift, box.y, box.width, box.height});
    };
    const HudScreen::Layout home{480, 800, false}, guild{480, 800, true};
    const Rect plate{16, 290, 88, 27}, deposit{200, 300, 60, 12};
    const auto pass = [&](const HudScreen::Layout& layout, std::initializer_list<Rect> boxes) {
        places.BeginPass(layout);
        std::vector<float> xs;
        for (const Rect& box : boxes) xs.push_back(places.Find(box, search)->x);
        return xs;
    };
    EXPECT_EQ(pass(home, {plate, deposit}), (std::vector<float>{16, 200}));
    for (int i = 0; i < 3; ++i) pass(home, {plate, deposit});
    EXPECT_EQ(searches, 2) << "the same boxes under the same layout";
    const Rect moved{deposit.x + 0.5f, deposit.y, deposit.width, deposit.height};
    pass(home, {plate, moved});
    EXPECT_EQ(searches, 3) << "the moved box alone";
    pass(home, {plate, moved});
    EXPECT_EQ(places.Size(), 2u) << "the box no pass asks for any more is gone";
    shift = 58;
    EXPECT_EQ(pass(guild, {plate, moved}), (std::vector<float>{74, 258.5f})) << "searched anew under the new layout";
    EXPECT_EQ(searches, 5);
}

TEST(WorldLabels, DepositYieldsAndTheLabelArea) {
    EXPECT_EQ(WorldLabelsScreen::DepositYield(1), 80);
    EXPECT_EQ(WorldLabelsScreen::DepositYield(2), 60);
    EXPECT_EQ(WorldLabelsScreen::DepositYield(3), 80);
    EXPECT_EQ(WorldLabelsScreen::DepositYield(4), 25);
    EXPECT_EQ(WorldLabelsScreen::DepositYield(0), 60);  // any other resource
    EXPECT_FALSE(WorldLabelsScreen::InLabelArea(100, 181, 480, 800));
    EXPECT_TRUE(WorldLabelsScreen::InLabelArea(100, 182, 480, 800));
    EXPECT_TRUE(WorldLabelsScreen::InLabelArea(22, 620, 480, 800));
    EXPECT_FALSE(WorldLabelsScreen::InLabelArea(100, 621, 480, 800));
    EXPECT_FALSE(WorldLabelsScreen::InLabelArea(459, 300, 480, 800));
}

TEST(WorldLabels, FullBubbleNeedsABuiltProducerAtItsCap) {
    EXPECT_TRUE(WorldLabelsScreen::StorageFull(3, 10800, 3600, 2));
    EXPECT_FALSE(WorldLabelsScreen::StorageFull(3, 10799.5, 3600, 2));
    EXPECT_FALSE(WorldLabelsScreen::StorageFull(3, 99999, 3600, -1));  // produces nothing
    EXPECT_FALSE(WorldLabelsScreen::StorageFull(0, 99999, 3600, 2));   // under first construction
    world::WorldEntity rowan{.name = "Rowan", .kind = "resident"}, gate{.name = "Gate", .kind = "gate"};
    EXPECT_EQ(WorldLabelsScreen::NameTag(rowan), "Rowan  +");
    EXPECT_EQ(WorldLabelsScreen::NameTag(gate), "Gate");
}

TEST(HudScreen, RaidShortcutCaption) {
    EXPECT_EQ(HudScreen::RaidLabel(2, false), "Join 2");
    EXPECT_EQ(HudScreen::RaidLabel(0, false), "Raids");
    EXPECT_EQ(HudScreen::RaidLabel(0, true), "Marches");
}

TEST(HudScreen, TheRealmMarchBannerBlocksTheMapOnlyWhileThePlayerMarches) {
    TalloryUI interface;
    const HudScreen hud{interface};
    EXPECT_FALSE(hud.HudBlocks018(240, 200, true));
    interface.marchFacts = [] { return TalloryUI::MarchFacts{.playerInvolved = true}; };
    EXPECT_TRUE(hud.HudBlocks018(240, 200, true));
    EXPECT_FALSE(hud.HudBlocks018(240, 230, true));  // below the banner
    EXPECT_FALSE(hud.HudBlocks018(240, 200, false)) << "the home HUD has no banner";
}

// A tap on the middle of each home button lies in the hit test, on the usual shapes and the short ones where the
// buttons move, so the world under a button never takes its tap.
TEST(HudScreen, TheHitTestCoversEveryButtonWhereItIsDrawn) {
    for (const float H : {853.3f, 800.0f, 640.0f, 622.2f, 568.9f}) {
        TalloryUI interface;
        interface.layout.W = 480;
        interface.layout.H = H;
        const HudScreen hud{interface};
        for (const HudPiece& piece : hud.Buttons().Pieces()) {
            const glm::vec2 at = piece.rect.Center();
            EXPECT_TRUE(hud.HudBlocks018(at.x, at.y, false)) << piece.name << " at H " << H;
        }
    }
}

TEST(BuildingScreen, StatesOfTheStageAndTheGoldButton) {
    EXPECT_EQ(BuildingScreen018::Clamped(-4), 0);
    EXPECT_EQ(BuildingScreen018::Clamped(99), 20);
    EXPECT_EQ(BuildingScreen018::LevelHeading(0, 100), "Establish your Tallory");
    EXPECT_EQ(BuildingScreen018::LevelHeading(4, 100), "Level 4  to  5");
    EXPECT_EQ(BuildingScreen018::LevelHeading(10, 10), "Level 10 · MAX");  // a hut at its limit
    EXPECT_EQ(BuildingScreen018::UpgradeCaption(0, 1), "Choose location");
    EXPECT_EQ(BuildingScreen018::UpgradeCaption(7, 8), "Upgrade to Level 8");
    EXPECT_EQ(BuildingScreen018::EffectFigures(1100, 1200), "1,100  →  1,200");
    EXPECT_EQ(BuildingScreen018::EffectFigures(1000, 1000), "1,000  →  1,000");  // a hut at its limit
    EXPECT_EQ(BuildingScreen018::ReasonLine(3, "Every builder is busy.", 2), "Every builder is busy.");
    EXPECT_EQ(BuildingScreen018::ReasonLine(3, "", 2), "Requires Tallory Manor 2");
    EXPECT_EQ(BuildingScreen018::ReasonLine(0, "", 0), "All required buildings are ready.");
    // A construction whose stored duration is 0 divides by 1.
    EXPECT_FLOAT_EQ(BuildingScreen018::Progress(100.5, 100, 0), .5f);
    EXPECT_FLOAT_EQ(BuildingScreen018::Progress(150, 100, 100), .5f);
}

TEST(BuildingScreen, ReadsOnlyWellFormedRoleConfirmations) {
    int resident = -1, building = -1;
    EXPECT_TRUE(BuildingScreen018::ParseRoleConfirm("role:2:5", resident, building));
    EXPECT_EQ(resident, 2);
    EXPECT_EQ(building, 5);
    for (const char* bad : {"", "reset", "role:", "role:2", "role:2:", "role:x:5", "role:2:5:1", "finish:3"})
        EXPECT_FALSE(BuildingScreen018::ParseRoleConfirm(bad, resident, building)) << bad;
}

TEST(CostGrid, HeightCountsRowsOfThreeOfTheNonZeroParts) {
    EXPECT_FLOAT_EQ(CreatureCostHeight018({}), 0);  // a free hut grant
    EXPECT_FLOAT_EQ(CreatureCostHeight018({5, 0, 0, 0, 0, 0}), 64);
    EXPECT_FLOAT_EQ(CreatureCostHeight018({5, 6, 7, 0, 0, 0}), 64);
    EXPECT_FLOAT_EQ(CreatureCostHeight018({5, 6, 7, 8, 0, 0}), 128);
    EXPECT_EQ(CostParts({0, 6, 0, 8, 0, 1}), (std::vector<int>{1, 3, 5}));
}

TEST(Construction, CatalogueStatusLines) {
    using S = ConstructionScreen018;
    EXPECT_EQ(S::CatalogStatus(3, 2, 3, 90, 1, 4, 3), "Level 3 · " + core::GameService::DurationText(90));
    EXPECT_EQ(S::CatalogStatus(3, 0, 0, 0, 2, 1, 3), "Requires Manor 2");
    // The Manor at the required level, or above it, no longer stands in the way.
    EXPECT_EQ(S::CatalogStatus(3, 0, 0, 0, 1, 1, 3), "Ready to build");
    EXPECT_EQ(S::CatalogStatus(3, 0, 0, 0, 2, 5, 3), "Ready to build");
    EXPECT_EQ(S::CatalogStatus(19, 0, 0, 0, 5, 9, 3), "Squad slot locked");  // lodge 3 beyond three squads
    EXPECT_EQ(S::CatalogStatus(19, 0, 0, 0, 5, 4, 4), "Requires Manor 5");
    EXPECT_EQ(S::CatalogStatus(13, 10, 0, 0, 1, 12, 3), "Level 10 · MAX");
    EXPECT_EQ(S::CatalogStatus(1, 10, 0, 0, 1, 12, 3), "Level 10");
    EXPECT_TRUE(S::ConstructionPage018("Expansions"));
    EXPECT_FALSE(S::ConstructionPage018("Building"));
}

TEST(Construction, BuilderRowsAndLandPrices) {
    using S = ConstructionScreen018;
    EXPECT_EQ(S::BuilderRows(2, 0, 0), 2);
    EXPECT_EQ(S::BuilderRows(2, 2, 1), 3);  // more jobs than builders: one row a job
    EXPECT_FALSE(S::PriceKnown({}));
    EXPECT_FALSE(S::PriceKnown({1, 2, 3}));
    EXPECT_TRUE(S::PriceKnown({1, 2, 3, 4}));
    EXPECT_EQ(S::LandNote(false, false, 2), "Connecting…");
    EXPECT_EQ(S::LandNote(true, true, 0), "All builders are busy");  // even when affordable
    EXPECT_EQ(S::LandNote(true, false, 1), "More resources needed");
    EXPECT_EQ(S::LandNote(true, true, 1), "");
}

TEST(PlacementHud, MovingIsFreeAndTheVerdictNamesTheFirstProblem) {
    EXPECT_TRUE(PlacementHudScreen::Moving(3, 0));
    EXPECT_TRUE(PlacementHudScreen::Moving(0, 1));  // under first construction
    EXPECT_FALSE(PlacementHudScreen::Moving(0, 0));
    EXPECT_EQ(PlacementHudScreen::Verdict(true, true, ""), "Clear ground · Ready to place");
    EXPECT_EQ(PlacementHudScreen::Verdict(true, false, ""), "Not enough resources to build here.");
    EXPECT_EQ(PlacementHudScreen::Verdict(false, false, "Overlaps the Moonwell."), "Overlaps the Moonwell.");
}

TEST(GardenHud, EveryKindBelongsToExactlyOneCategory) {
    std::multiset<int> kinds;
    for (int c = 0; c < 4; ++c)
        for (const int k : GardenHudScreen::Kinds(c)) kinds.insert(k);
    EXPECT_EQ(kinds.size(), 24u);
    for (int k = 0; k < 24; ++k) EXPECT_EQ(kinds.count(k), 1u) << k;
    EXPECT_EQ(GardenHudScreen::Kinds(1).front(), 4);
    EXPECT_EQ(GardenHudScreen::Kinds(2).front(), 7);
    EXPECT_EQ(GardenHudScreen::Kinds(3).front(), 6);
    EXPECT_TRUE(GardenHudScreen::Kinds(4).empty());
    for (int k = 0; k < 24; ++k) {
        const int category = GardenHudScreen::CategoryOf(k);
        ASSERT_GE(category, 0) << k;
        const auto held = GardenHudScreen::Kinds(category);
        EXPECT_NE(std::find(held.begin(), held.end(), k), held.end()) << k;
    }
    EXPECT_EQ(GardenHudScreen::CategoryOf(-2), -1);  // the move tool
}

TEST(GardenHud, StatusAndConfirmCaptions) {
    using G = GardenHudScreen;
    EXPECT_EQ(G::Status(5, false, true, ""), "Not enough Crowns for this decoration.");
    EXPECT_EQ(G::Status(5, true, true, ""), "Clear ground · Ready to place");
    EXPECT_EQ(G::Status(5, true, true, "Too close to the Manor."), "Too close to the Manor.");
    EXPECT_EQ(G::Status(G::kMoveTool, true, false, ""), "Tap a decoration, then tap its new position.");
    EXPECT_EQ(G::Status(G::kRemoveTool, true, false, ""), "Tap a decoration to preview its removal.");
    EXPECT_EQ(G::Status(4, true, false, ""), "Choose a style, then tap the grid to preview it.");
    EXPECT_EQ(G::ConfirmCaption(G::kMoveTool, 0), "Confirm Move · Free");
    EXPECT_EQ(G::ConfirmCaption(G::kRemoveTool, 0), "Confirm Remove");
    EXPECT_EQ(G::ConfirmCaption(4, 0), "Place · 0 Crowns");  // a stored copy is used
}

TEST(EditViewport, LeavesTheBandsFreeAndNeverShrinksBelowAHundredUnits) {
    // 480 x 800 units at scale 1 on a 480 x 800 screen.
    const LayoutMeasures m = MeasureLayout(0, 0, 480, 800, 800);
    const engine::Rect garden = TalloryUI::EditViewport(m, 122, 492, 480, 800);
    EXPECT_FLOAT_EQ(garden.x, 0);
    EXPECT_FLOAT_EQ(garden.y, 492.0f / 800);
    EXPECT_FLOAT_EQ(garden.width, 1);
    EXPECT_FLOAT_EQ(garden.height, 186.0f / 800);
    const engine::Rect closed = TalloryUI::EditViewport(m, 122, 242, 480, 800);
    EXPECT_FLOAT_EQ(closed.y, 242.0f / 800);
    // A short screen: 520 - 492 - 122 < 100, the view stays 100 high.
    const LayoutMeasures short_ = MeasureLayout(0, 0, 480, 520, 520);
    EXPECT_FLOAT_EQ(TalloryUI::EditViewport(short_, 122, 492, 480, 520).height, 100.0f / 520);
    // A left inset moves the view's start.
    const LayoutMeasures inset = MeasureLayout(24, 0, 456, 800, 800);
    EXPECT_FLOAT_EQ(TalloryUI::EditViewport(inset, 112, 240, 480, 800).x, 24.0f / 480);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST(BuildingScreen, OffersTheUpgradeUntilTheLimitAndFollowsAConstruction) {
    using B = BuildingScreen018;
    core::GameService game(core::GameState{});
    const int hut = core::Building::LanternHut;
    auto& b = game.S->buildings.at(static_cast<std::size_t>(hut));
    const int limit = core::GameService::BuildingLimit(hut);
    ASSERT_EQ(limit, 10);
    b.level = 9;
    EXPECT_EQ(B::BodyFor(b, limit), B::Body::Requirements);
    b.level = 10;  // at its limit: no panel, no price
    EXPECT_EQ(B::BodyFor(b, limit), B::Body::FullyUpgraded);
    EXPECT_EQ(B::LevelHeading(b.level, limit), "Level 10 · MAX");
    b.level = 0;
    b.target = 1;  // the first construction runs
    EXPECT_EQ(B::BodyFor(b, limit), B::Body::InProgress);
    EXPECT_EQ(B::BodyFor(game.S->buildings.at(core::Building::Manor), 100), B::Body::Requirements);
}

TEST(PlacementHud, RefusesAnOverlapAndAShortWalletButMovesForFree) {
    core::GameService game(core::GameState{});
    const auto manor = game.BuildingPosition(core::Building::Manor);
    const glm::vec3 onManor{manor.x, 0, manor.z};
    const auto overlap = PlacementHudScreen::Judge(game, core::Building::Apothecary, onManor);
    EXPECT_FALSE(overlap.ready);
    EXPECT_EQ(overlap.verdict, "Overlaps Tallory Manor.");

    const glm::vec3 far{manor.x + 12, 0, manor.z + 8};
    std::string reason;
    ASSERT_TRUE(game.CanPlace(core::Building::Apothecary, {far.x, 0, far.z}, reason)) << reason;
    game.S->wallet.assign(game.S->wallet.size(), 0);
    const auto poor = PlacementHudScreen::Judge(game, core::Building::Apothecary, far);
    EXPECT_FALSE(poor.ready);
    EXPECT_EQ(poor.verdict, "Not enough resources to build here.");

    game.S->buildings.at(core::Building::Apothecary).level = 2;  // a move asks for nothing
    const auto move = PlacementHudScreen::Judge(game, core::Building::Apothecary, far);
    EXPECT_TRUE(move.ready);
    EXPECT_EQ(move.verdict, "Clear ground · Ready to place");
}

TEST(HudScreen, MoonstonesComeFromTheStoreOnceItHasAnswered) {
    const std::vector<int> wallet{150, 0, 30, 60, 0, 12};
    EXPECT_EQ(HudScreen::WalletCell(5, wallet, std::nullopt), 12);
    protocol::CommerceReply reply;
    reply.moon = 40;
    EXPECT_EQ(HudScreen::WalletCell(5, wallet, reply), 40);
    EXPECT_EQ(HudScreen::WalletCell(0, wallet, reply), 150);
    EXPECT_EQ(HudScreen::WalletCell(5, {1, 2}, std::nullopt), 0);  // a short wallet
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// A label slides only as far as what the HUD draws forces it: one whose letters meet no button's picture or caption
// stays over what it names, even in the margin that the HUD's hit test keeps round its buttons (below "Climb",
// beside the left column), and one that meets a button stops just clear of it.
TEST(WorldLabels, ALabelMovesOnlyAsFarAsWhatTheHudDrawsForcesIt) {
    using engine::Rect;
    struct Shape {
        float width, height;  // the window, in pixels
    } const shapes[] = {{540, 960}, {1920, 1080}, {540, 700}};
    for (const Shape& shape : shapes) {
        TalloryUI interface;
        const LayoutMeasures m = MeasureLayout(0, 0, shape.width, shape.height, shape.height);
        interface.layout.W = m.W;
        interface.layout.H = m.H;
        const HudScreen hud{interface};
        const auto hides = hud.HidesLabels();
        std::vector<Rect> drawn;
        for (const HudPiece& p : hud.Buttons().Pieces()) drawn.push_back(p.footprint);
        const auto underHud = [&](const Rect& ink) {
            return ink.x < 0 || ink.XMax() > m.W ||
                   std::any_of(drawn.begin(), drawn.end(), [&](const Rect& r) { return Meet(ink, r); });
        };
        constexpr float kLetters = 92;  // "COLLECT +80 Food"
        int moved = 0;
        for (float gy = 182; gy <= m.H - 180; gy += 5)
            for (float gx = 22; gx <= m.W - 22; gx += 5) {
                const Rect box = WorldLabelsScreen::DepositBox({gx, gy}, kLetters);
                const auto label = WorldLabelsScreen::DepositClearOfHud(box, kLetters, m.W, hides);
                const Rect ink = WorldLabelsScreen::DepositLetters(box, kLetters);
                const std::string at = std::to_string(shape.width) + "x" + std::to_string(shape.height) + ", deposit at " +
                                       std::to_string(gx) + "," + std::to_string(gy);
                if (!underHud(ink)) {
                    ASSERT_TRUE(label) << at;
                    ASSERT_EQ(label->x, box.x) << at << ": nothing drawn on it, yet it moved";
                    continue;
                }
                if (!label) continue;
                ++moved;
                const float shift = label->x - box.x;
                // Half the way there it would still stand under the HUD (the search moves in steps of 2).
                if (std::abs(shift) <= 4) continue;
                const Rect half = WorldLabelsScreen::DepositLetters({box.x + shift / 2, box.y, box.width, box.height},
                                                                    kLetters);
                EXPECT_TRUE(underHud(half)) << at << ": moved " << shift;
            }
        EXPECT_GT(moved, 0) << shape.width << "x" << shape.height;
    }

    // The places that the player saw, on a 540 x 960 window (480 x 853 units).
    TalloryUI interface;
    const LayoutMeasures m = MeasureLayout(0, 0, 540, 960, 960);
    interface.layout.W = m.W;
    interface.layout.H = m.H;
    const HudScreen hud{interface};
    const auto hides = hud.HidesLabels();
    struct Case {
        const char* what;
        glm::vec2 at;
        float letters;
        bool name;
        float shift;
    };
    const Case cases[] = {
        {"a food pile below \"Climb\", by the right edge", {424, 610}, 92, false, 0},
        {"a resident below \"Climb\"", {430, 605}, 50, true, 0},
        {"a resident just right of \"Build\"", {97, 190}, 50, true, 0},
        {"a pile under the \"Raids\" button, moved just clear of it", {60, 400}, 92, false, 58},
    };
    for (const Case& c : cases) {
        const Rect box = c.name ? WorldLabelsScreen::NameBox(c.at) : WorldLabelsScreen::DepositBox(c.at, c.letters);
        const auto label = c.name ? WorldLabelsScreen::NameClearOfHud(box, c.letters, m.W, hides)
                                  : WorldLabelsScreen::DepositClearOfHud(box, c.letters, m.W, hides);
        ASSERT_TRUE(label) << c.what;
        EXPECT_NEAR(label->x - box.x, c.shift, 1) << c.what;
        EXPECT_EQ(label->y, box.y) << c.what;
    }
}

}  // namespace
}  // namespace ui
