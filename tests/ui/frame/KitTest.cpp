#include "LanguageTest.h"
#include "base/Utf8.h"
#include "engine/core/Runtime.h"
#include "online/feedback/FeedbackClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Kit.h"
#include "ui/frame/PageLayout.h"
#include "ui/frame/StyleSheet.h"
#include "ui/frame/TalloryUI.h"

#include "../../online/SceneHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using engine::Rect;

// Numbers as English writes them, whatever language an earlier test left.
class Formats : public testing_support::LanguageTest {
protected:
    void SetUp() override {
        LanguageTest::SetUp();
        ui::Locale020::Set("en");
    }
};

TEST_F(Formats, AmountsAreShortenedWithoutRounding) {
    const struct {
        const char* digits;
        const char* shown;
    } cases[] = {
        {"", "0"},
        {"7", "7"},
        {"999999", "999,999"},
        {"12ab", "12ab"},  // not a number: as it came
        {"1000000", "1.0M"},
        {"1299999", "1.2M"},
        {"45678901234", "45.6B"},
        {"123456789012345678901", "123.4Qi"},
        {"1234567890123456789012", "1.23e21"},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::Amount018(c.digits), c.shown) << c.digits;
}

TEST_F(Formats, CompactCountsRoundToOneDecimal) {
    EXPECT_EQ(ui::Compact(-12345), "-12,345");
    EXPECT_EQ(ui::Compact(9999), "9,999");
    EXPECT_EQ(ui::Compact(10000), "10K");
    EXPECT_EQ(ui::Compact(12345), "12.3K");
    EXPECT_EQ(ui::Compact(1260000), "1.3M");
}

// One unit a character, so limits read as character counts.
float Characters(std::string_view text) { return static_cast<float>(base::utf8::CodePointCount(text)); }

TEST_F(Formats, FitKeepsARealmNumberAndNeverSplitsACharacter) {
    EXPECT_EQ(ui::FitWithin("Short", 10, Characters), "Short");
    EXPECT_EQ(ui::FitWithin("Lantern Keep - {12}", 12, Characters), "Lant… - {12}");
    // A suffix longer than ten characters is shortened with the rest.
    EXPECT_EQ(ui::FitWithin("Lantern Keep - {123456789}", 12, Characters), "Lantern Kee…");
    // Two-, three- and four-byte characters are dropped whole.
    const std::string cut = ui::FitWithin("Ñandú 月光 🌙🌙🌙", 8, Characters);
    EXPECT_TRUE(base::utf8::IsValid(cut)) << cut;
    EXPECT_EQ(cut, "Ñandú 月…");
    // Never shorter than one character and the ellipsis.
    EXPECT_EQ(ui::FitWithin("月光", 0, Characters), "月…");
    EXPECT_EQ(ui::DropLastCharacter("a🌙"), "a");
}

TEST(KitPictures, TheDotHasARimAndATransparentOutside) {
    const auto dot = ui::UpgradeDotImage();
    EXPECT_EQ(dot.Get(15, 15), engine::ToRgba8({.95f, .12f, .18f, 1}));
    const auto rim = dot.Get(15 + 13, 15);  // 12.5 from the centre
    EXPECT_EQ(rim.r, 255);
    EXPECT_GT(rim.g, 200);
    EXPECT_EQ(dot.Get(0, 0).a, 0);
    EXPECT_EQ(dot.Get(31, 15).a, 0);  // 15.5 from the centre
}

TEST(KitPictures, TheRibbonIsCutOnASlantAtBothEnds) {
    const auto ribbon = ui::RibbonImage();
    EXPECT_EQ(ribbon.Get(0, 31).a, 0);
    EXPECT_EQ(ribbon.Get(64, 16).a, 255);
    EXPECT_EQ(ribbon.Get(127, 31).a, 0);
    EXPECT_GT(ribbon.Get(64, 31).r, ribbon.Get(64, 0).r);  // lighter at the top
}

TEST(KitPictures, CreaturesAreFittedCentredAndBreatheGently) {
    const Rect r = ui::FitCentred({0, 0, 100, 100}, 2, 0.98f);
    EXPECT_FLOAT_EQ(r.width, 98);
    EXPECT_FLOAT_EQ(r.height, 49);
    EXPECT_FLOAT_EQ(r.x + r.width / 2, 50);
    EXPECT_FLOAT_EQ(r.y + r.height / 2, 50);
    for (double t = 0; t < 10; t += 0.37) EXPECT_LE(std::abs(ui::Breath(3, t) - 1), 0.007f + 1e-6f);
    EXPECT_NE(ui::Breath(1, 0), ui::Breath(2, 0));
    // A degenerate picture lands as nothing, not as a huge or invalid rectangle.
    EXPECT_FLOAT_EQ(ui::FitCentred({0, 0, 10, 10}, 0).width, 0);
}

TEST(KitPictures, IconsAreMeasuredToTheirMainIslandInTheirCells) {
    // A 4 x 3 atlas of 40-pixel cells; cell 1 (top row) holds a 10 x 6 block and a detached speck.
    engine::Image atlas(160, 120);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) atlas.Set(50 + x, 100 + y, {255, 255, 255, 255});
    atlas.Set(70, 90, {255, 255, 255, 255});
    const auto parts = ui::MeasureIcons(atlas);
    EXPECT_FLOAT_EQ(parts[1].x, 50.0f / 160);
    EXPECT_FLOAT_EQ(parts[1].y, 100.0f / 120);
    EXPECT_FLOAT_EQ(parts[1].width, 10.0f / 160);
    EXPECT_FLOAT_EQ(parts[1].height, 6.0f / 120);
    EXPECT_FLOAT_EQ(parts[0].width, 0);  // an empty cell

}

TEST(PageLayout, TheColumnIsCentredWithBandsAndNeverNegative) {
    const auto portrait = ui::MeasurePage(480, 800, {.footer = 90});
    EXPECT_FLOAT_EQ(portrait.column.width, 456);
    EXPECT_FLOAT_EQ(portrait.column.x, 12);
    EXPECT_FLOAT_EQ(portrait.top.height, 86);
    EXPECT_FLOAT_EQ(portrait.body.y, 86);
    EXPECT_FLOAT_EQ(portrait.body.height, 800 - 86 - 90);
    EXPECT_FLOAT_EQ(portrait.bottom.y, 710);
    const auto landscape = ui::MeasurePage(1777.8f, 800);
    EXPECT_FLOAT_EQ(landscape.column.width, 620);
    EXPECT_NEAR(landscape.column.x + landscape.column.width / 2, 1777.8f / 2, 1e-3);
    const auto tiny = ui::MeasurePage(10, 40, {.footer = 90});
    EXPECT_GE(tiny.column.width, 0);
    EXPECT_GE(tiny.body.height, 0);
    EXPECT_GE(tiny.bottom.height, 0);
}

}  // namespace

#include "ui/frame/Navigation.h"
#include "ui/frame/TalloryUI.h"
#include "ui/frame/TextEntry.h"

namespace {

std::string Reply(const ui::NativeText018& bridge, std::string_view text, bool done = false, int owner = 7) {
    return base::ToJson(ui::NativeTextReply018{.request = bridge.nativeRequest018,
                                               .field = bridge.nativeField018,
                                               .text = std::string(text),
                                               .owner = owner,
                                               .done = done});
}

TEST(NativeText, RepliesAreTakenOncePerFieldAccountAndRequest) {
    ui::NativeText018 bridge;
    // Other fields never use the native editor, and without the plug-in nothing opens.
    EXPECT_FALSE(bridge.OpenNativeText018("", 10, "email", 7, "Game"));
    EXPECT_FALSE(bridge.OpenNativeText018("", 10, "message", 7, "Game"));
    EXPECT_TRUE(bridge.nativeRequest018.empty());

    // An editor open as the plug-in would leave it.
    bridge.nativeRequest018 = "abc";
    bridge.nativeField018 = "message";
    bridge.nativeOwner018 = 7;
    bridge.nativeLimit018 = 4;
    EXPECT_FALSE(bridge.OnNativeText018("not json", 7));
    EXPECT_FALSE(bridge.OnNativeText018(Reply(bridge, "x", false, 8), 7));  // another account
    EXPECT_TRUE(bridge.OnNativeText018(Reply(bridge, "first"), 7));
    EXPECT_TRUE(bridge.OnNativeText018(Reply(bridge, "月光🌙🌙"), 7));
    // Only the newer text, cut to four UTF-16 units without splitting the moon, and only once.
    EXPECT_EQ(bridge.ReadNativeText018("mine", "message", 7), "月光🌙");
    EXPECT_EQ(bridge.ReadNativeText018("mine", "message", 7), "mine");
    EXPECT_EQ(bridge.ReadNativeText018("other", "private-message", 7), "other");

    // Done: read once, then the request is forgotten and a late reply with the old id is ignored.
    const std::string late = Reply(bridge, "late");
    EXPECT_TRUE(bridge.OnNativeText018(Reply(bridge, "end", true), 7));
    EXPECT_EQ(bridge.ReadNativeText018("mine", "message", 7), "end");
    EXPECT_TRUE(bridge.nativeRequest018.empty());
    EXPECT_FALSE(bridge.OnNativeText018(late, 7));
    EXPECT_EQ(bridge.ReadNativeText018("mine", "message", 7), "mine");

    // Another account signed in while the editor was open: the read closes it.
    bridge.nativeRequest018 = "def";
    bridge.nativeField018 = "message";
    EXPECT_EQ(bridge.ReadNativeText018("mine", "message", 9), "mine");
    EXPECT_TRUE(bridge.nativeRequest018.empty());
}

TEST(TextEntryScroll, OnlyTheFirstBoxUnderTheFingerScrollsWithinItsRange) {
    ui::TalloryUI interface;
    ui::TextEntry& entry = interface.entry;
    entry.entryRegions = {{"first", {0, 0, 100, 100}}, {"second", {50, 50, 100, 100}}};
    entry.entryMaximum = {{"first", 40}, {"second", 500}};
    EXPECT_TRUE(entry.ScrollEntryAt({60, 60}, 25));
    EXPECT_FLOAT_EQ(entry.entryScroll["first"].y, 25);
    EXPECT_FALSE(entry.entryScroll.contains("second"));
    EXPECT_TRUE(entry.ScrollEntryAt({10, 10}, 100));
    EXPECT_FLOAT_EQ(entry.entryScroll["first"].y, 40);
    EXPECT_TRUE(entry.ScrollEntryAt({10, 10}, -100));
    EXPECT_FLOAT_EQ(entry.entryScroll["first"].y, 0);
    // Right and bottom edges are outside.
    EXPECT_FALSE(entry.ScrollEntryAt({150, 150}, 5));
}

TEST(Navigation, TheRealmBranchAndItsSelection) {
    ui::Navigation nav;
    nav.Open("World");
    nav.realm.realmTile = {3, 4};
    nav.Open("Marches");
    EXPECT_EQ(nav.realm.realmTile.x, -1);  // leaving the map drops its selection
    nav.scroll = {0, 50};
    nav.Back();
    EXPECT_EQ(nav.Page, "World");
    nav.realm.mapSearchOpen = true;
    nav.Back();  // the search tray closes first
    EXPECT_EQ(nav.Page, "World");
    EXPECT_FALSE(nav.realm.mapSearchOpen);
    nav.Back();  // nothing selected: home (no hooks: travel is not refused)
    EXPECT_EQ(nav.Page, "");
    EXPECT_FALSE(nav.BrowsingRealm);

    nav.Open("Resident");
    nav.Selected = 1;
    nav.OpenBuilding(3);
    EXPECT_EQ(nav.Selected, 3);
    ASSERT_EQ(nav.history.size(), 1u);
    EXPECT_EQ(nav.history.back().page, "Resident");
    EXPECT_EQ(nav.history.back().selected, 1);

    nav.confirm = "reset";
    const int revision = nav.NavigationRevision;
    nav.Open("Building");  // already open: nothing at all
    EXPECT_EQ(nav.NavigationRevision, revision);
    EXPECT_EQ(nav.confirm, "reset");

    nav.realm.realmZoom = 3;
    nav.ResetAccountNavigation();
    EXPECT_EQ(nav.Page, "");
    EXPECT_FLOAT_EQ(nav.realm.realmZoom, 1);
    EXPECT_EQ(nav.realm.realmCenter, glm::vec2(64, 64));
}

TEST(Navigation, AMarchAnsweredAfterThePlayerMovedOnStaysPut) {
    ui::TalloryUI interface;
    int refreshed = 0;
    interface.refreshMarches = [&] { ++refreshed; };
    interface.nav.Open("Store");
    const int asked = interface.nav.NavigationRevision;
    interface.nav.Open("Bag");
    interface.MarchStarted(asked);
    EXPECT_EQ(interface.nav.Page, "Bag");
    interface.MarchStarted(-1);
    EXPECT_EQ(interface.nav.Page, "Bag");
    interface.MarchStarted(interface.nav.NavigationRevision);
    EXPECT_EQ(interface.nav.Page, "Marches");
    EXPECT_EQ(interface.nav.marchTab018, 0);
    EXPECT_EQ(refreshed, 4);  // every answer refreshes, and showing the marches once more

    interface.OpenMarchNotification();
    EXPECT_EQ(interface.nav.marchTab018, 2);
    interface.marchFacts = [] { return ui::TalloryUI::MarchFacts{.joinableRallies = 2, .playerInvolved = true}; };
    interface.OpenMarchNotification();
    EXPECT_EQ(interface.nav.marchTab018, 1);
}

// Opening a page brings what it shows up to date: a new request starts without the last request's result line.
TEST(Navigation, OpeningANewRequestStartsWithoutTheLastResult) {
    engine::Runtime runtime;
    auto& root = runtime.CreateEntity("root");
    root.AddComponent<testing_support::SceneHost>();
    auto& feedback = root.AddComponent<online::FeedbackClient>();
    auto& interface = root.AddComponent<ui::TalloryUI>();
    feedback.Status = "Request #4 sent.";
    interface.Open("Requests");  // nobody signed in: the list is not asked for and the line stays
    EXPECT_EQ(feedback.Status, "Request #4 sent.");
    interface.Open("New request");
    EXPECT_TRUE(feedback.Status.empty());
    feedback.Status = "Add a title and a description first.";
    interface.nav.Back();  // going back refreshes nothing
    EXPECT_EQ(interface.Page(), "Requests");
    EXPECT_EQ(feedback.Status, "Add a title and a description first.");
    interface.Open("New request");
    EXPECT_TRUE(feedback.Status.empty());
}

}  // namespace
