// The store closes like every page: a "×" in its top band, beside its balance and milestone toggle; each of its
// tabs can be brought wholly into the strip and chosen, in a tall window and a wide one.

#include "core/SaveMigration.h"
#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/StoredSettings.h"
#include "online/commerce/CommerceClient.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/LocalizedGUI020.h"
#include "ui/frame/PageRouter.h"
#include "ui/store/ResearchScreen018.h"
#include "ui/store/Screens.h"
#include "ui/store/StoreScreen018.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "../KeptLanguage.h"
#include "../PageHarness.h"

namespace {

class StorePage : public testing_support::PageHarness {
protected:
    // Asks each repaint pass, before the interface draws, to record where the glyphs of drawn texts stand.
    struct InkRecorder : engine::Component {
        void OnGui() override { engine::gui::RecordTextInk(); }
    };
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        MakeRoot("quillmoor-store-page", std::move(state));
        root->AddComponent<InkRecorder>();
        AttachInterface();
        ui->guide = &buttons;
        ui::AddStoreScreens(*ui);
        StartDrawing();
    }

    ui::StoreScreen018& Store() const { return *static_cast<ui::StoreScreen018*>(ui->router.At(ui::Slot::Store)); }
    // The button of that caption inside the strip's band (the footer has a "‹" of its own).
    const engine::Rect* InStrip(std::string_view caption) const {
        const auto [from, to] = buttons.at.equal_range(caption);
        for (auto it = from; it != to; ++it)
            if (it->second.y >= Store().shopTabsHit017.y && it->second.YMax() <= Store().shopTabsHit017.YMax())
                return &it->second;
        return nullptr;
    }
    // The part of the strip between the arrows at its ends.
    std::pair<float, float> Visible() const {
        float left = Store().shopTabsHit017.x, right = Store().shopTabsHit017.XMax();
        if (const auto* back = InStrip("‹")) left = back->XMax();
        if (const auto* next = InStrip("›")) right = next->x;
        return {left, right};
    }
    // The tab stands wholly in the visible part of the strip.
    bool Shown(std::string_view label) const {
        const auto* tab = InStrip(label);
        const auto [left, right] = Visible();
        return tab && tab->x >= left - 0.5f && tab->XMax() <= right + 0.5f;
    }
    // A press and release, then a frame more for the strip to settle.
    void Press(const engine::Rect& r) {
        PageHarness::Press(r);
        Frame();
    }

    testing_support::ButtonPlaces buttons;
};

TEST_F(StorePage, TheStoreAndTheNightMarketHaveACloseSign) {
    for (const char* page : {"Store", "Shop"}) ExpectCloseSign(page, buttons);
}

TEST_F(StorePage, EveryTabCanBeBroughtIntoTheStripAndChosen) {
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetSize(w, h);
        ui->nav.Close();
        ui->Open("Store");
        Store().shopTabs017 = {0, 0};
        Frames(3);
        ASSERT_NE(InStrip("›"), nullptr) << "nothing says that the strip holds more tabs";
        for (const auto& tab : ui::StoreTabs018) {
            SCOPED_TRACE(std::string(tab.label));
            for (int presses = 0; presses < 9 && !Shown(tab.label); ++presses) Press(*InStrip("›"));
            ASSERT_TRUE(Shown(tab.label));
            Press(*InStrip(tab.label));
            EXPECT_EQ(Store().shopCategory, tab.tab);
            EXPECT_TRUE(Shown(tab.label));
        }
        // Back to the first, one tab at a time, and a cut tab that is chosen comes wholly into the strip.
        for (int presses = 0; presses < 9 && !Shown("Daily Deals"); ++presses) Press(*InStrip("‹"));
        EXPECT_TRUE(Shown("Daily Deals"));
        EXPECT_EQ(Store().shopTabs017.x, 0);
        const auto cut = std::find_if(ui::StoreTabs018.begin(), ui::StoreTabs018.end(),
                                      [&](const auto& t) { return InStrip(t.label) && !Shown(t.label); });
        ASSERT_NE(cut, ui::StoreTabs018.end());
        const auto* part = InStrip(cut->label);
        Press({part->x, part->y, Visible().second - part->x, part->height});
        EXPECT_EQ(Store().shopCategory, cut->tab);
        EXPECT_TRUE(Shown(cut->label));
    }
}

// Every tab's caption is written at one size and on one line, the widest tab's too, in both shapes: its letters
// stand as high as those of "Daily Deals", which reach as far up and down.
TEST_F(StorePage, EveryTabCaptionReadsAtOneSizeOnOneLine) {
    std::map<std::string, float, std::less<>> inkHeight;
    engine::gui::SetTextReader([&](const engine::Rect&, std::string_view text) {
        if (const auto& ink = toolkit->TextInk(); !ink.empty()) inkHeight[std::string(text)] = ink.back().height;
    });
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetSize(w, h);
        ui->nav.Close();
        ui->Open("Store");
        Store().shopTabs017 = {0, 0};
        Frames(3);
        const float daily = inkHeight["Daily Deals"];
        ASSERT_GT(daily, 0);
        for (int presses = 0; presses < 9 && !Shown("Builders & Squads"); ++presses) Press(*InStrip("›"));
        inkHeight.clear();
        Frames(1);
        EXPECT_NEAR(inkHeight["Builders & Squads"], daily, 0.12f * daily);
    }
    engine::gui::SetTextReader({});
}

// A translation longer than its tab shrinks onto one line rather than wrapping onto two: in German no tab's
// caption stands taller than the English "Daily Deals". The language and its setting are put back after.
TEST_F(StorePage, ALongTranslatedTabCaptionStaysOnOneLine) {
    const std::string language = ui::Locale020::Language();
    const std::string stored = engine::StoredSettings::Shared().GetString(ui::Locale020::kSetting);
    std::map<std::string, float, std::less<>> inkHeight;
    engine::gui::SetTextReader([&](const engine::Rect&, std::string_view text) {
        if (const auto& ink = toolkit->TextInk(); !ink.empty()) inkHeight[std::string(text)] = ink.back().height;
    });
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetSize(w, h);
        ui::Locale020::Set("en");
        ui->nav.Close();
        ui->Open("Store");
        Store().shopTabs017 = {0, 0};
        Frames(3);
        const float daily = inkHeight["Daily Deals"];
        ASSERT_GT(daily, 0);
        ui::Locale020::Set("de");
        inkHeight.clear();
        Frames(2);
        for (int presses = 0; presses < 9 && !Shown("Builders & Squads"); ++presses) Press(*InStrip("›"));
        for (const auto& tab : ui::StoreTabs018) {
            const std::string caption = ui::Locale020::T(tab.label);
            ASSERT_TRUE(inkHeight.contains(caption)) << caption;
            EXPECT_LE(inkHeight[caption], 1.2f * daily) << caption;
        }
    }
    engine::gui::SetTextReader({});
    if (language.empty())
        ui::Locale020::Reset();
    else
        ui::Locale020::Set(language);
    engine::StoredSettings::Shared().SetString(ui::Locale020::kSetting, stored);
}

// In every language each tab's caption reads on one line at the strip's one caption size: a tab whose translation
// is longer than the tab's usual width widens to hold it (in German "Beschleuniger") rather than setting it smaller
// than the others. A caption keeps 6 units inside each end of its button.
TEST_F(StorePage, EveryLanguagesTabCaptionsFitAtTheStripsCaptionSize) {
    const testing_support::KeptLanguage kept;
    engine::Screen::SetSize(960, 540);
    for (const std::string_view code : ui::Locale020::Codes) {
        SCOPED_TRACE(std::string(code));
        ui::Locale020::Set(code);
        ui->nav.Close();
        ui->Open("Store");
        Store().shopTabs017 = {0, 0};
        Frames(2);
        for (const auto& tab : ui::StoreTabs018) {
            for (int presses = 0; presses < 9 && !Shown(tab.label); ++presses) Press(*InStrip("›"));
            const auto* drawn = InStrip(tab.label);
            ASSERT_NE(drawn, nullptr) << tab.label;
            const std::string caption = ui::Locale020::T(tab.label);
            engine::gui::Style style =
                ui::LocalizedGUI020::Style(caption, ui->kit.Label018(13, engine::TextAlign::MiddleCenter));
            style.wrap = false;
            EXPECT_LE(engine::gui::MeasureSize(engine::gui::Content(caption), style).x, drawn->width - 12) << caption;
        }
    }
}

// The detail card of a research node names it on the ribbon of its frame, clear of the round crest at the
// ribbon's left end (the card art's rim spans 18 to 138 of its 600 units of width).
TEST_F(StorePage, AResearchTitleStandsClearOfTheCardsCrest) {
    auto& commerce = root->AddComponent<online::CommerceClient>(*settings);
    Frames(1);
    protocol::CommerceReply reply;
    reply.ok = true;
    reply.research = protocol::ResearchReply{.ok = true, .laboratory = 1};
    reply.research->nodes.push_back({.id = "materials",
                                     .category = "Development",
                                     .name = "Thrifty Materials",
                                     .perLevel = 2,
                                     .maximum = 10,
                                     .cost = {500, 400, 350, 150}});
    commerce.State = reply;
    std::optional<engine::Rect> title;
    engine::gui::SetTextReader([&](const engine::Rect& pixels, std::string_view text) {
        if (text == "Thrifty Materials" && (!title || pixels.y < title->y)) title = pixels;
    });
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetSize(w, h);
        ui->nav.Close();
        ui->Open("Research");
        static_cast<ui::ResearchScreen018*>(ui->router.At(ui::Slot::Research))->researchNode = "materials";
        Frames(2);
        title.reset();
        Frames(1);
        ASSERT_TRUE(title.has_value());
        const auto& m = ui->layout;
        const float cw = std::min(m.W - 12, 565.0f), cx = (m.W - cw) / 2;
        EXPECT_GE((title->x - m.safeX) / m.scale, cx + 138.0f / 600 * cw);
    }
    engine::gui::SetTextReader({});
}

// The researcher band's glint keeps off its "Researchers · 1 / 1" line from the page's first frame on: the line's
// pixels in the first frame are those of every later one, in every window shape.
TEST_F(StorePage, TheResearcherBandsGlintKeepsOffItsLineFromTheFirstFrame) {
    auto& commerce = root->AddComponent<online::CommerceClient>(*settings);
    Frames(1);
    protocol::CommerceReply reply;
    reply.ok = true;
    reply.research = protocol::ResearchReply{.ok = true, .laboratory = 1, .researchers = 1};
    reply.research->nodes.push_back({.id = "materials", .category = "Development", .name = "Thrifty Materials",
                                     .perLevel = 2, .maximum = 10, .cost = {500, 400, 350, 150}});
    reply.research->jobs = std::vector<protocol::ResearchJob>{{.id = 1, .node = "materials", .finish = 4e9}};
    commerce.State = reply;
    std::optional<engine::Rect> line;  // in pixels, from the top
    engine::gui::SetTextReader([&](const engine::Rect& pixels, std::string_view text) {
        if (text == "Researchers · 1 / 1") line = pixels;
    });
    for (const auto& [w, h] : {std::pair{960, 540}, std::pair{540, 960}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetSize(w, h);
        ui->nav.Close();
        ui->Open("Store");
        Frames(3);
        ui->Open("Research");
        line.reset();
        Frames(1);
        ASSERT_TRUE(line.has_value());
        const engine::Image first = graphics->Capture();
        Frames(4);
        const engine::Image later = graphics->Capture();
        int differing = 0;
        for (int y = static_cast<int>(line->y); y < static_cast<int>(line->YMax()); ++y)
            for (int x = static_cast<int>(line->x); x < static_cast<int>(line->XMax()); ++x)
                differing += first.Get(x, first.Height() - 1 - y) != later.Get(x, later.Height() - 1 - y);
        EXPECT_EQ(differing, 0) << "the glint stood on the line in the first frame";
        if (differing) engine::testing::SavePicture(first, "research-queue-first-frame-" + std::to_string(w) + "x" +
                                                               std::to_string(h));
    }
    engine::gui::SetTextReader({});
}

}  // namespace

namespace {

// A notice over a page stands on its strip below the page's heading band, in every window shape: it meets no text
// and no button of the band, the title and the close sign among them.
TEST_F(StorePage, ANoticeStandsBelowThePagesHeadingBand) {
    constexpr float kBandFoot = 91;  // where the heading bands of both pages end
    auto& commerce = root->AddComponent<online::CommerceClient>(*settings);
    Frames(1);
    protocol::CommerceReply reply;
    reply.ok = true;
    reply.research = protocol::ResearchReply{.ok = true, .laboratory = 1};
    commerce.State = reply;
    host->Toast = "Tallory saved.";
    for (const auto& [w, h] : {std::pair{960, 540}, std::pair{1280, 720}, std::pair{540, 960}})
        for (const char* page : {"Store", "Shop"}) {
            SCOPED_TRACE(std::string(page) + " at " + std::to_string(w) + "x" + std::to_string(h));
            engine::Screen::SetSize(w, h);
            ui->nav.Close();
            ui->Open(page);
            Frames(2);
            const auto& m = ui->layout;
            const engine::Rect notice = ui->kit.noticeShown;
            EXPECT_EQ(notice, (engine::Rect{70, 128, m.W - 140, 52}));
            const auto meets = [&](const engine::Rect& r) {
                const engine::Rect both = engine::Intersect(r, notice);
                return r.y < kBandFoot && both.width > 0 && both.height > 0;
            };
            ASSERT_NE(buttons.at.find("×"), buttons.at.end());
            for (const auto& [caption, r] : buttons.at) EXPECT_FALSE(meets(r)) << caption;
            for (const engine::Rect& ink : toolkit->TextInk()) {
                const engine::Rect units{(ink.x - m.safeX) / m.scale, (ink.y - m.safeY) / m.scale,
                                         ink.width / m.scale, ink.height / m.scale};
                EXPECT_FALSE(meets(units)) << "a text at " << units.x << ", " << units.y;
            }
        }
}

}  // namespace

namespace {

// No glint of a band or button stands within a pixel of a letter in the first frame of a page, in any window shape:
// not on the footer's "Night Market", nor on a band's heading drawn after the band.
TEST_F(StorePage, NoGlintTouchesALetterInAPagesFirstFrame) {
    auto& commerce = root->AddComponent<online::CommerceClient>(*settings);
    Frames(1);
    protocol::CommerceReply reply;
    reply.ok = true;
    reply.research = protocol::ResearchReply{.ok = true, .laboratory = 1, .researchers = 1};
    commerce.State = reply;
    for (const auto& [w, h] : {std::pair{960, 540}, std::pair{1280, 720}, std::pair{540, 960}})
        for (const char* page : {"Store", "Shop", "Research", "VIP"}) {
            SCOPED_TRACE(std::string(page) + " at " + std::to_string(w) + "x" + std::to_string(h));
            engine::Screen::SetSize(w, h);
            ui->nav.Close();
            Frames(1);
            ui->Open(page);
            Frames(1);
            const auto& glints = toolkit->ClearSpotsShown();
            if (std::string_view(page) != "Research") EXPECT_FALSE(glints.empty());
            for (const engine::Rect& glint : glints)
                for (const engine::Rect& ink : toolkit->TextInk()) {
                    const engine::Rect both =
                        engine::Intersect({ink.x - 1, ink.y - 1, ink.width + 2, ink.height + 2}, glint);
                    EXPECT_TRUE(both.width <= 0 || both.height <= 0) << "a glint at " << glint.x << ", " << glint.y;
                }
        }
}

}  // namespace
