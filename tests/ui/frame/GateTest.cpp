/*
 * Checks which single screen the frame shows, how labels and settings texts come out, and where
 * the guide puts its panel and arrow. Gates, label styles and placements are tested as plain
 * functions of their inputs, largely from tables that name the case when it fails. The password
 * page, the automatic claim and the home panel's stored spot keep state between calls, so in their
 * tests each check builds on the calls before it.
 */
#include "LanguageTest.h"
#include "ui/frame/LocalizedGUI020.h"
#include "ui/frame/TalloryUI.h"

#include <gtest/gtest.h>

namespace {

using ui::Gate;
using ui::GateConditions;
using ui::GateFor;

// A signed-in player with everything in order.
GateConditions Ready() {
    return {.accountId = 4,
            .accountReady = true,
            .clockReady = true,
            .contentReady = true,
            .cloudReady = true,
            .loggedIn = true};
}

// Where a case raises two conditions at once it pins their order, since one alone would show that
// a gate exists but not which wins. With clock and content both unready the answer is Clock; with
// content and cloud it is Content.
TEST(GateOrder, FirstConditionThatHoldsWins) {
    EXPECT_EQ(GateFor(Ready()), Gate::Game);
    struct Case {
        const char* name;
        void (*change)(GateConditions&);
        Gate expected;
    };
    const Case cases[] = {
        {"picker over a save error", [](GateConditions& c) { c.languagePicker = c.saveError = true; },
         Gate::LanguagePicker},
        {"privacy first", [](GateConditions& c) { c.safetyRequired = c.recoveryRequired = true; }, Gate::Safety},
        {"recovery before a save error", [](GateConditions& c) { c.recoveryRequired = c.saveError = true; },
         Gate::Recovery},
        {"clock before content", [](GateConditions& c) { c.clockReady = c.contentReady = false; }, Gate::Clock},
        {"content before cloud", [](GateConditions& c) { c.contentReady = c.cloudReady = false; }, Gate::Content},
        {"cloud", [](GateConditions& c) { c.cloudReady = false; }, Gate::Cloud},
        {"review forces sign-in", [](GateConditions& c) { c.reviewLogin = true; }, Gate::Account},
        {"readiness needs a ready account",
         [](GateConditions& c) { c.accountReady = c.clockReady = c.loggedIn = false; }, Gate::Account},
        {"account 0 never recovers", [](GateConditions& c) {
             // Id 0 makes GateFor pass over the recovery flag, which otherwise wins even over a
             // save error. The cleared sign-in then decides, and gives Account.
             c.accountId = 0;
             c.recoveryRequired = true;
             c.loggedIn = false;
         }, Gate::Account},
    };
    for (const Case& test : cases) {
        GateConditions c = Ready();
        test.change(c);
        EXPECT_EQ(GateFor(c), test.expected) << test.name;
    }
}

TEST(GateOrder, TestModeSkipsTheOnlineGatesButNotRecovery) {
    // The account, clock, content and cloud flags are left unset and safety is even required, yet
    // the answer is Game. Recovery, raised next on the same object, still wins.
    GateConditions c{.testMode = true, .safetyRequired = true, .accountId = 2, .loggedIn = true};
    EXPECT_EQ(GateFor(c), Gate::Game);
    c.recoveryRequired = true;
    EXPECT_EQ(GateFor(c), Gate::Recovery);
}

using LocalizedLabels = testing_support::LanguageTest;

TEST_F(LocalizedLabels, ScriptsNeedFontsAndArabicGrowsAndMirrors) {
    EXPECT_FALSE(ui::LocalizedGUI020::NeedsFont("Plain Latin, ünïcode"));
    EXPECT_TRUE(ui::LocalizedGUI020::NeedsFont("Русский"));
    EXPECT_TRUE(ui::LocalizedGUI020::NeedsFont("한국어"));
    EXPECT_TRUE(ui::LocalizedGUI020::NeedsFont("日本語"));
    engine::gui::Style style;
    style.size = 18;
    style.align = engine::TextAlign::MiddleLeft;
    for (const auto& [size, grown] : {std::pair{18.0f, 21.0f}, {10.0f, 12.0f}, {30.0f, 34.0f}}) {
        style.size = size;
        const auto arabic = ui::LocalizedGUI020::Style("العربية", style);
        EXPECT_FLOAT_EQ(arabic.size, grown) << size;
        EXPECT_EQ(arabic.align, engine::TextAlign::MiddleRight);
    }
    // Centred text has no side to mirror. The loop's last round leaves style.size at 30, which is
    // the size the English check below expects back.
    style.align = engine::TextAlign::MiddleCenter;
    EXPECT_EQ(ui::LocalizedGUI020::Style("العربية", style).align, engine::TextAlign::MiddleCenter);
    // Plain text in English keeps the caller's style as it is.
    EXPECT_FLOAT_EQ(ui::LocalizedGUI020::Style("Plain", style).size, 30);
}

}  // namespace

namespace {

// Reads texts through the table, which makes the stored language current.
using SettingsPages = testing_support::LanguageTest;

TEST_F(SettingsPages, HeadingsPercentagesAndThePrivacyEntry) {
    using ui::SettingsScreen018;
    EXPECT_TRUE(SettingsScreen018::IsSettingsPage018("Settings"));
    EXPECT_TRUE(SettingsScreen018::IsSettingsPage018("Settings / Made up"));
    EXPECT_FALSE(SettingsScreen018::IsSettingsPage018("Settingsx"));
    EXPECT_EQ(SettingsScreen018::Heading("Settings"), "Settings");
    EXPECT_EQ(SettingsScreen018::Heading("Settings / Made up"), "Made up");
    // Ties to even on the hundredfold value.
    EXPECT_EQ(SettingsScreen018::Percent(0.125f), 12);
    // 12.5 goes down to 12 and 37.5 up to 38. Rounding halves up would give 13 for the first, and
    // cutting off the fraction 37 for the second, so it takes both checks to pin the rule.
    EXPECT_EQ(SettingsScreen018::Percent(0.375f), 38);
    EXPECT_EQ(SettingsScreen018::PrivacyCaption(false), "PRIVACY & SAFETY");
    EXPECT_EQ(SettingsScreen018::PrivacyCaption(true), "PRIVACY & SAFETY · NEW");
}

TEST(PasswordPage, SavesOnlyMatchingLongPasswordsAndClearsEverything) {
    ui::TalloryUI frame;
    ui::PasswordPage& page = *frame.password;
    page.newPassword = "seven77";
    page.repeatPassword = "seven77";
    EXPECT_FALSE(page.CanSave(false));  // 7 characters
    page.newPassword = page.repeatPassword = "eightch8";
    EXPECT_TRUE(page.CanSave(false));   // no current password needed without one
    EXPECT_FALSE(page.CanSave(true));
    page.currentPassword = "old";
    EXPECT_TRUE(page.CanSave(true));
    page.repeatPassword = "eightch9";
    EXPECT_FALSE(page.CanSave(true));
    page.passwordNotice = "Password changed.";
    page.Clear();
    EXPECT_TRUE(page.currentPassword.empty() && page.newPassword.empty() && page.repeatPassword.empty() &&
                page.passwordNotice.empty());
}

TEST(FramePages, TheFrameProvidesItsOwnPages) {
    ui::TalloryUI frame;
    for (const ui::Slot slot : {ui::Slot::SafetyPage, ui::Slot::Settings, ui::Slot::Regions, ui::Slot::Admin,
                                ui::Slot::Password})
        EXPECT_NE(frame.router.At(slot), nullptr) << static_cast<int>(slot);
    EXPECT_EQ(frame.router.At(ui::Slot::Settings), frame.settings);
}

}  // namespace

namespace {

// Due takes whether the claim is wanted, whether an action is in flight, and the time. After a
// success the claim stays quiet, still so at 50, and is due again once it has been unwanted in
// between. Without the pause after a refusal, a refused claim would be repeated on every frame.
TEST(WrennaClaims, OnceWhenDueNeverInFlightAndAfterARefusalOnlyAfterAPauseOrATap) {
    ui::AutoClaim claim;
    EXPECT_FALSE(claim.Due(true, true, 0));  // an action is in flight
    EXPECT_TRUE(claim.Due(true, false, 0));
    claim.Result(true, 0);
    for (double t : {0.1, 1.0, 50.0}) EXPECT_FALSE(claim.Due(true, false, t)) << t;  // not every frame
    EXPECT_FALSE(claim.Due(false, false, 60));  // claimed: no longer wanted
    EXPECT_TRUE(claim.Due(true, false, 61));    // turned due again
    claim.Result(false, 61);                    // refused
    EXPECT_FALSE(claim.Due(true, false, 61.5));
    EXPECT_TRUE(claim.Due(true, false, 61 + ui::AutoClaim::kRetryPause));
    // A second refusal starts a new pause and the tap lifts it: 80.1 is due only 0.1 after the
    // refusal, while 0.5 was still too early above.
    claim.Result(false, 80);
    claim.Tap();
    EXPECT_TRUE(claim.Due(true, false, 80.1));
}

TEST(WrennaGuide, InactiveWithoutAGameMatchesNothing) {
    ui::TalloryUI frame;
    ASSERT_NE(frame.guide, nullptr);
    ui::WrennaGuide018 guide(frame);
    EXPECT_FALSE(guide.WrennaActive018());
    EXPECT_FALSE(guide.WrennaMatches018("Enter Battle"));
    EXPECT_FALSE(guide.WrennaBlocks018(10, 10));
}

// Below its target the panel starts 34 under it: 300 + 40 + 34 = 374. Above, it ends 30 over it:
// 250 - 30 - 200 = 20, chosen because 324 + 200 would pass a screen height of 512. Where neither
// side holds it, it stops 4 from the screen's edge, at 4 above or at 480 - 4 - 230 = 246 below,
// and the gap to the target shrinks to 26.
TEST(WrennaGuide, ThePanelLeavesItsTargetAndTheTargetsArrowClear) {
    struct Case {
        engine::Rect target;
        float top, height, H, expected;
        const char* why;
    };
    const Case cases[] = {
        {{40, 600, 80, 40}, 112, 200, 853, 112, "a panel well above the target stays"},
        {{40, 300, 80, 40}, 112, 200, 853, 374, "a panel over a target moves below it, where there is more room"},
        {{40, 250, 80, 40}, 210, 200, 512, 20, "no room below: above it, clear of the arrow"},
        {{40, 260, 80, 40}, 200, 230, 480, 4, "no side holds it: the roomier side above, to the screen's edge"},
        {{40, 180, 80, 40}, 200, 230, 480, 246, "no side holds it: the roomier side below, to the screen's edge"},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ui::WrennaGuide018::ClearOf(c.target, c.top, c.height, c.H), c.expected) << c.why;
}

TEST(WrennaGuide, TheArrowPointsAtItsTargetFromWhereNoTextLies) {
    using Side = ui::WrennaGuide018::ArrowSide;
    const engine::Rect target{100, 300, 300, 40};
    struct Case {
        engine::Rect target;
        std::vector<engine::Rect> texts;
        engine::Rect expected;
        Side side;
        const char* why;
    };
    // Above, the arrow is 32 by 22, centred, and ends 3 over the target: x = 100 + 150 - 16 = 234,
    // y = 300 - 3 - 22 = 275. At the sides it is 22 by 32 and also 3 away: 100 - 3 - 22 = 75 on
    // the left, 2 + 300 + 3 = 305 on the right. For the target at x 2 the left spot would begin at
    // -23, off the screen.
    const Case cases[] = {
        {target, {}, {234, 275, 32, 22}, Side::Above, "nothing above: over the middle"},
        {target, {{180, 280, 120, 14}}, {306, 275, 32, 22}, Side::Above,
         "a short line over the middle: slid along the top to the nearest clear spot"},
        {target, {{90, 280, 320, 14}}, {75, 304, 22, 32}, Side::Left, "a line across the whole top: on its left"},
        {{2, 300, 300, 40}, {{0, 280, 320, 14}}, {305, 304, 22, 32}, Side::Right,
         "no room on the left of a target at the screen's edge: on its right"},
        {target, {{0, 250, 480, 100}}, {234, 275, 32, 22}, Side::Above, "text all around: over the middle"},
        {target, {{100, 240, 300, 32}}, {234, 275, 32, 22}, Side::Above, "text ending above the bob's reach"},
    };
    for (const auto& c : cases) {
        // Rectangles that only share an edge overlap with zero width or height, and count as
        // clear.
        const auto clear = [&](const engine::Rect& r) {
            for (const auto& text : c.texts) {
                const engine::Rect both = engine::Intersect(r, text);
                if (both.width > 0 && both.height > 0) return false;
            }
            return true;
        };
        const auto spot = ui::WrennaGuide018::ArrowBy(c.target, 480, clear);
        EXPECT_EQ(spot.at, c.expected) << c.why << ": " << spot.at.x << "," << spot.at.y;
        EXPECT_EQ(spot.side, c.side) << c.why;
    }
}

TEST(WrennaGuide, TheHomePanelsSpotIsSearchedAgainOnlyWhenWhatItDependsOnChanges) {
    ui::HomeSpot spot;
    int searches = 0;
    const auto search = [&](const ui::HomeSpot::Inputs& in) {
        ++searches;
        return engine::Rect{in.panel.x, in.panel.y - 10, in.panel.width, in.panel.height};
    };
    ui::HomeSpot::Inputs in{{76, 420, 328, 230}, {{218, 500, 44, 80}}, 480, {}};
    EXPECT_EQ(spot.Find(in, search), (engine::Rect{76, 410, 328, 230}));
    EXPECT_EQ(spot.Find(in, search), (engine::Rect{76, 410, 328, 230}));
    EXPECT_EQ(searches, 1) << "the same inputs: no search";
    for (const auto change : std::initializer_list<void (*)(ui::HomeSpot::Inputs&)>{
             [](ui::HomeSpot::Inputs& i) { i.keep[0].y += 1; },  // the keeper walks
             [](ui::HomeSpot::Inputs& i) { i.panel.height += 18; },  // longer words
             [](ui::HomeSpot::Inputs& i) { i.W = 1422; },
             [](ui::HomeSpot::Inputs& i) { i.held = {76, 410, 328, 230}; }}) {
        // The changes pile up on the same inputs. Each must bring exactly one search: the first
        // Find notices the difference, and the second is answered from the stored spot.
        const int before = searches;
        change(in);
        spot.Find(in, search);
        spot.Find(in, search);
        EXPECT_EQ(searches, before + 1);
    }
}

TEST(WrennaGuide, TheHomePanelLeavesTheKeeperTheLessonsBuildingAndTheNoticeClear) {
    // Over the middle of a tall home screen 853 high (480 wide), and of a wide one 800 high (1422 wide), at the
    // lowest spot; what it keeps clear: the keeper, the lesson's building, the notice.
    const engine::Rect tall{76, 420, 328, 230}, wide{406, 455, 610, 198};
    // The zero-sized none fills the place of an absent entry, so that the order keeper, building,
    // notice holds.
    const engine::Rect none{0, 0, 0, 0}, notice{501, 181, 420, 52}, manor{640, 60, 160, 150};
    struct Case {
        engine::Rect panel;
        float W;
        std::vector<engine::Rect> keep;
        engine::Rect expected;
        const char* why;
        // Left empty when there is no earlier spot. A held panel from 76 to 686 is clear of a
        // keeper at 800 and stays, but covers one at 300 and is given up.
        engine::Rect held{};
        // Room needed beyond the panel's own rectangle. Raised to 258, a panel with its portrait
        // reaches up to 226, and so touches a notice that ends at 181 + 52 = 233.
        float up = 32, down = 6;  // the portrait; none in the compact form
    };
    // A panel raised over the keeper ends 12 above his head: 500 - 12 - 230 = 258. Moved aside it
    // keeps 76 from the screen's edge: 1422 - 76 - 610 = 736. In the last case both side spots at
    // 492 would meet the building, so the panel rises to end at 176 + 161 = 337, 5 above it; there
    // it still overlaps the notice from 736 to 791, but not the keeper.
    const Case cases[] = {
        {tall, 480, {}, tall, "nothing to keep clear: the lowest spot"},
        {tall, 480, {{20, 440, 44, 80}, none, none}, tall, "a keeper beside the panel keeps it where it is"},
        {tall, 480, {{218, 500, 44, 80}, none, none}, {76, 258, 328, 230}, "a keeper under it: just over his head"},
        {tall, 480, {{218, 410, 44, 80}, none, none}, tall, "no room over his head below the HUD: it stays"},
        {tall, 480, {{218, 500, 44, 80}, none, {130, 181, 220, 52}}, {76, 258, 328, 230},
         "the keeper outweighs a notice when only one can be left clear"},
        {tall, 480, {{218, 650, 44, 80}, {150, 200, 180, 120}, none}, {76, 408, 328, 230},
         "a keeper at its lower edge: it rises only as far as clears him, below the building"},
        {wide, 1422, {{467, 440, 44, 60}, manor, notice}, {736, 455, 610, 198},
         "raised it would cover the Manor and the notice: it moves aside at its height"},
        {wide, 1422, {{467, 440, 44, 60}, none, none}, {406, 230, 610, 198}, "with nothing above it rises"},
        {wide, 1422, {{800, 440, 44, 60}, none, none}, {76, 455, 610, 198},
         "the clear spot it holds aside is kept while the keeper walks on", {76, 455, 610, 198}},
        {wide, 1422, {{300, 440, 44, 60}, none, none}, wide,
         "a held spot that now covers the keeper is left", {76, 455, 610, 198}},
        {{406, 492, 610, 161}, 1422, {{543, 165, 44, 80}, {633, 342, 156, 173}, {631, 181, 160, 36}},
         {736, 176, 610, 161}, "over a building just below the HUD's band with less of a gap, aside of the keeper", {},
         0, 0},
    };
    for (const auto& c : cases) {
        const engine::Rect got = ui::WrennaGuide018::ClearOnHome(c.panel, c.keep, c.W, c.held, c.up, c.down);
        EXPECT_EQ(got, c.expected) << c.why << ": " << got.x << "," << got.y;
    }
}

}  // namespace
