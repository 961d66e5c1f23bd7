/*
 * Checks interface logic that needs no page on screen: generated images read back pixel by pixel,
 * layout measures taken from raw window sizes, the placement HUD's cover test, page history and
 * account form checks. Tests build their own plain values and share nothing but the small colour
 * comparison helper. The navigation test is one long sequence on a single object, so each step
 * there starts from the page and history the previous one left, and moving a line changes what
 * later lines prove.
 */
#include "ui/frame/AccountScreen.h"
#include "ui/frame/Navigation.h"
#include "ui/frame/PlacementCover.h"
#include "ui/frame/StyleSheet.h"
#include "ui/frame/TalloryUI.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using engine::Color;
using ui::AccountForm;

// Within one step of eight bits on every channel.
bool Near(engine::Rgba8 pixel, Color expected) {
    const auto e = engine::ToRgba8(expected);
    // Taking the channels as int keeps the difference signed, so a pixel one step below the
    // expected value passes like one a step above.
    const auto close = [](int a, int b) { return std::abs(a - b) <= 1; };
    return close(pixel.r, e.r) && close(pixel.g, e.g) && close(pixel.b, e.b) && close(pixel.a, e.a);
}

TEST(StyleSheet, RoundedIsAGradientWithRoundCorners) {
    // With the same colour at both ends the gradient drops out, so any difference between pixels
    // comes from the shape alone.
    const auto flat = ui::RoundedImage({.2f, .4f, .6f, .5f}, {.2f, .4f, .6f, .5f});
    EXPECT_EQ(flat.Get(0, 0).a, 0);
    EXPECT_EQ(flat.Get(32, 32), engine::ToRgba8({.2f, .4f, .6f, .5f}));
    EXPECT_EQ(flat.Get(32, 0), flat.Get(32, 63));
    const auto ramp = ui::RoundedImage(Color::White(), Color::Black());
    // Row 0 holds the second colour and row 63 the first, so y counts up from the foot of the
    // image.
    EXPECT_EQ(ramp.Get(32, 0).r, 0);
    EXPECT_EQ(ramp.Get(32, 63).r, 255);
}

TEST(StyleSheet, BevelHasRimBandAndBase) {
    // Top and bottom are equal so that the base is one flat colour and column 4 can be compared
    // with it directly.
    const Color top{.8f, .2f, .2f, 1}, bottom{.8f, .2f, .2f, 1}, edge{0, 1, 0, 1};
    const auto bevel = ui::BevelImage(top, bottom, edge);
    const int y = 32;
    // Row 32 of rows 0 to 63 gives t of about 0.508, the rim's share of the edge colour at that
    // height.
    const float t = 32.0f / 63.0f;
    // The rim starts from 70% of the base (0.8 becomes 0.56, 0.2 becomes 0.14) and moves towards
    // the edge colour by t, giving about (0.28, 0.58, 0.07).
    const Color rim{.56f + (0 - .56f) * t, .14f + (1 - .14f) * t, .14f + (0 - .14f) * t, 1};
    // The band lies a fifth of the way from the base to white: 0.8 becomes 0.84 and 0.2 becomes
    // 0.36.
    const Color band{.8f + .2f * .2f, .2f + .8f * .2f, .2f + .8f * .2f, 1};
    // The outermost column is the rim's colour under the soft outline, fully transparent.
    EXPECT_TRUE(Near(bevel.Get(0, y), {rim.r, rim.g, rim.b, 0}));
    EXPECT_TRUE(Near(bevel.Get(1, y), rim));
    for (int x : {2, 3}) EXPECT_TRUE(Near(bevel.Get(x, y), band)) << x;
    EXPECT_TRUE(Near(bevel.Get(4, y), top));
    EXPECT_EQ(bevel.Get(0, 0).a, 0);
}

TEST(Layout, MeasuresPortraitAndLandscape) {
    // Portrait fits the width to 480 units: 1080 / 480 = 2.25, and 2340 / 2.25 = 1040.
    const auto portrait = ui::MeasureLayout(0, 0, 1080, 2340, 2340);
    EXPECT_FLOAT_EQ(portrait.scale, 2.25f);
    EXPECT_FLOAT_EQ(portrait.W, 480);
    EXPECT_FLOAT_EQ(portrait.H, 1040);
    EXPECT_TRUE(portrait.portrait);
    // Landscape fits the height to 800 units instead: 1080 / 800 = 1.35, and 2400 / 1.35 is about
    // 1777.8.
    const auto landscape = ui::MeasureLayout(0, 0, 2400, 1080, 1080);
    EXPECT_FLOAT_EQ(landscape.scale, 1.35f);
    EXPECT_NEAR(landscape.W, 1777.8f, 0.05f);
    EXPECT_FLOAT_EQ(landscape.H, 800);
    // A keyboard never leaves less than 420 pixels; an inset safe area moves the origin.
    const auto keyboard = ui::MeasureLayout(0, 0, 480, 900, 900, 800);
    EXPECT_FLOAT_EQ(keyboard.H, 420);
    // The safe area is given from the bottom of the window but measured from the top, so its y
    // becomes 900 - 40 - 800 = 60. Both offsets stay in pixels, not divided by the scale.
    const auto inset = ui::MeasureLayout(10, 40, 460, 800, 900);
    EXPECT_FLOAT_EQ(inset.safeX, 10);
    EXPECT_FLOAT_EQ(inset.safeY, 60);
    // A window of no size still lays out.
    EXPECT_GT(ui::MeasureLayout(0, 0, 0, 0, 0).scale, 0);
}

// Building placement: the world takes taps wherever the HUD does not stand over it. On a wide screen that is beside
// the panel at the foot too, where the world is drawn down to the bottom.
TEST(Layout, PlacementHudCoversItsBandsAndOnAWideScreenOnlyItsPanelAtTheFoot) {
    const auto tall = ui::MeasureLayout(0, 0, 540, 960, 960);
    const auto wide = ui::MeasureLayout(0, 0, 960, 540, 540);
    ASSERT_TRUE(tall.portrait);
    ASSERT_FALSE(wide.portrait);
    const float foot = wide.H - 20, middle = wide.H / 2;
    // The panel is centred, so this is its left edge; the cases probe two units to either side of
    // it.
    const float panelEdge = (wide.W - ui::PlacementPanelWidth(wide.W)) / 2;
    struct Case {
        // Held by reference, so the measures must outlive the cases, as the two locals above do.
        const ui::LayoutMeasures& m;
        float x, y;
        bool covered;
    };
    for (const auto& [m, x, y, covered] : {Case{tall, 20, 40, true}, Case{tall, 20, tall.H - 20, true},
                                           Case{tall, tall.W / 2, tall.H / 2, false}, Case{wide, 20, 40, true},
                                           Case{wide, wide.W / 2, foot, true}, Case{wide, panelEdge + 2, foot, true},
                                           Case{wide, panelEdge - 2, foot, false}, Case{wide, wide.W - 30, foot, false},
                                           Case{wide, 30, middle, false}})
        EXPECT_EQ(ui::PlacementHudCovers(m, x, y), covered) << (m.portrait ? "tall " : "wide ") << x << ", " << y;
}

TEST(Navigation, BackRestoresTheFramesAndTheWorldEmptiesThem) {
    ui::Navigation nav;
    // Selection and scroll set on this page must come back after a visit to another one, while the
    // pending confirmation must not.
    nav.Open("Store");
    nav.Selected = 3;
    nav.scroll = {0, 120};
    nav.Open("Store");  // the open page does nothing
    EXPECT_EQ(nav.NavigationRevision, 1);
    nav.Open("VIP");
    nav.confirm = "buy";
    nav.Back();
    EXPECT_EQ(nav.Page, "Store");
    EXPECT_EQ(nav.Selected, 3);
    EXPECT_FLOAT_EQ(nav.scroll.y, 120);
    EXPECT_EQ(nav.confirm, "");
    EXPECT_EQ(nav.Previous, "Store");  // going back does not change it
    nav.Back();
    EXPECT_EQ(nav.Page, "");

    nav.Open("Guild");
    // Opening the world drops the guild page from the history, so a later Back cannot return to
    // it.
    nav.Open("World");
    EXPECT_TRUE(nav.history.empty());
    nav.Open("Chat");
    nav.Back();
    EXPECT_EQ(nav.Page, "World");
    nav.Close();
    EXPECT_EQ(nav.Page, "World");  // browsing the realm, closing lands on the map
    nav.Back();
    EXPECT_EQ(nav.Page, "");  // back on the map with nothing selected travels home
    nav.Open("World");
    nav.ResetAccountNavigation();
    EXPECT_EQ(nav.Page, "");
    EXPECT_FALSE(nav.BrowsingRealm);
}

TEST(AccountForm, ChecksBeforeAnyRequest) {
    struct Case {
        bool creating;
        std::string name, email, password, repeat;
        bool valid;
        std::string line;
    };
    const std::string status = "Sign in to enter your tallory.";
    // The parentheses matter: braces would make a two-character string from the values 25 and 'k'.
    // The result is one character over the limit of 24.
    const std::string longName(25, 'k');
    // Signing in ignores the empty name. When creating, " ab " fails despite its four characters
    // with spaces, and seven password characters fail where eight pass. A mismatch message wins
    // over the long-name one, but an empty repeat is not reported as a mismatch. Other invalid
    // forms just keep the given status.
    const Case cases[] = {
        {false, "", "a@b.c", "x", "", true, status},
        {false, "", "   ", "secret", "", false, status},
        {false, "", "a@b.c", "", "", false, status},
        {true, " ab ", "a@b.c", "password1", "password1", false, status},
        {true, "Ada", "a@b.c", "passwor", "passwor", false, status},
        {true, "Ada", "a@b.c", "password1", "password2", false, "Passwords do not match."},
        {true, longName, "a@b.c", "password1", "", false, "Keeper names can have up to 24 characters."},
        {true, longName, "a@b.c", "password1", "other", false, "Passwords do not match."},
        {true, "Åsa Ñoñó Wren", "a@b.c", "pässwörd", "pässwörd", true, status},
        {true, std::string(24, 'k'), " a@b.c ", "password1", "password1", true, status},
    };
    for (const auto& c : cases) {
        // The form takes email and password before the name, unlike the table; as these are all
        // strings, a swapped pair would still compile.
        AccountForm form{c.creating, c.email, c.password, c.name, c.repeat};
        EXPECT_EQ(form.Valid(), c.valid) << c.name << " " << c.email << " " << c.password;
        EXPECT_EQ(form.StatusLine(status), c.line) << c.name;
    }
}

TEST(AccountForm, CountsCharactersNotBytes) {
    // Three characters, though nine bytes in UTF-8.
    EXPECT_EQ(ui::CharacterCount("日本語"), 3u);
    EXPECT_EQ(ui::Trimmed("  a b \t"), "a b");
    EXPECT_EQ(ui::Trimmed("   "), "");
    AccountForm form{true, "a@b.c", "pw", "Ada", "pw"};
    // Clears both password fields but keeps the email.
    form.ClearPasswords();
    EXPECT_EQ(form.loginPassword, "");
    EXPECT_EQ(form.signupRepeat, "");
    EXPECT_EQ(form.loginEmail, "a@b.c");
}

}  // namespace
