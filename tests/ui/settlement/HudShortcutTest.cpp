// Draws the home HUD through the real interface: the seasonal event's shortcut takes its slot of the right-hand
// column only while the event runs and Wrenna still has stars to earn; the builder counter opens the builder list;
// a new release of the game shows its banner over the header; the chat line's texts stay on its ribbon.

#include "core/SaveMigration.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "online/account/ChatClient.h"
#include "online/event/HalloweenClient019.h"
#include "online/updates/AppUpdates.h"
#include "ui/frame/Kit.h"
#include "ui/frame/Locale020.h"
#include "ui/settlement/Screens.h"
#include "ui/widgets/HudLayout.h"

#include "../PageHarness.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class HudShortcutTest : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        auto& root = MakeRoot("quillmoor-hud-shortcut", std::move(state));
        event = &root.AddComponent<online::HalloweenClient019>(*settings);
        updates = &root.AddComponent<online::AppUpdates>(nullptr, settings.get());
        AttachInterface();
        ui::AddSettlementScreens(*ui);
        StartDrawing();
        engine::Screen::SetSize(540, 960);
        Frames(1);
    }
    void Run(bool owned, int stars, bool claimable) {
        protocol::CreatureEventReply019 reply;
        reply.ok = reply.active = true;
        reply.now = 1'800'000'000;
        reply.ends = reply.now + 86400;
        reply.owned = owned;
        reply.stars = stars;
        reply.tasks = {{.id = 1, .target = 5, .progress = claimable ? 5 : 2}};
        event->Event = reply;
        event->clock.Accept(reply.now, engine::Time::Unscaled());
    }
    // The slot below the store: x W - 68, y 186 + 3 a, 59 by min(72, a - 4) with a = min(83, (H - 335) / 5).
    engine::Image Slot(const std::string& name) {
        Frames(4);
        auto picture = graphics->Capture();
        engine::testing::SavePicture(picture, "hud-shortcut-" + name);
        engine::Image slot(59, 72);
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 59; ++x) slot.Row(y)[x] = picture.Row(435 + y)[472 + x];
        return slot;
    }
    static long Difference(const engine::Image& a, const engine::Image& b) {
        long sum = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) sum += std::abs(a.Row(y)[x].g - b.Row(y)[x].g);
        return sum;
    }

    // The band the update banner takes, (12, 116, W - 24, 44) in interface units, as pixels.
    engine::Image Banner() {
        Frames(2);
        const auto picture = graphics->Capture();
        const auto& m = ui->layout;
        const int left = static_cast<int>(m.safeX + 12 * m.scale), top = static_cast<int>(m.safeY + 116 * m.scale);
        engine::Image band(static_cast<int>((m.W - 24) * m.scale), static_cast<int>(44 * m.scale));
        for (int y = 0; y < band.Height(); ++y)
            for (int x = 0; x < band.Width(); ++x) band.Set(x, y, picture.Get(left + x, picture.Height() - 1 - top - y));
        return band;
    }

    online::HalloweenClient019* event = nullptr;
    online::AppUpdates* updates = nullptr;
};

TEST_F(HudShortcutTest, TheEventShortcutShowsOnlyWhileTheEventHasSomethingToGive) {
    const auto empty = Slot("none");
    Run(false, 0, true);
    const auto herald = Slot("herald");
    EXPECT_GT(Difference(empty, herald), 59 * 72 * 4) << "the event runs, so its shortcut is drawn";
    Run(true, 3, false);
    EXPECT_GT(Difference(empty, Slot("wrenna")), 59 * 72 * 4) << "Wrenna owned with stars left to buy";
    Run(true, 5, false);
    EXPECT_EQ(Difference(empty, Slot("complete")), 0) << "all five stars: nothing left to offer";
    event->Event->owned = false;
    event->Event->ends = event->Event->now - 1;
    EXPECT_EQ(Difference(empty, Slot("over")), 0) << "the event has ended";
}

TEST_F(HudShortcutTest, TheBuilderCounterOpensTheBuilderList) {
    ASSERT_EQ(ui->Page(), "");
    Press({10, 260, 58, 18});  // the counter's lower part, clear of the Build button above it
    EXPECT_EQ(ui->Page(), "Builders");
}

// On a short window the left column's buttons move apart, and a press on each, where the layout puts it, opens
// its own page.
TEST_F(HudShortcutTest, OnAShortWindowEachLeftButtonOpensItsOwnPage) {
    engine::Screen::SetSize(540, 700);
    Frames(2);
    const ui::HomeHudLayout buttons = ui::LayHomeHud(ui->layout.W, ui->layout.H, false);
    Press(buttons.quests);
    EXPECT_EQ(ui->Page(), "Quests");
    ui->Close();
    Frames(1);
    Press(buttons.raids);
    EXPECT_EQ(ui->Page(), "Marches");
}

TEST_F(HudShortcutTest, ANewReleaseShowsItsBannerOverTheHeader) {
    const auto plain = Banner();
    updates->CurrentCode = 40;
    updates->Latest = online::AppRelease{.versionCode = 40, .version = "1.40"};
    EXPECT_EQ(Difference(plain, Banner()), 0) << "the installed version is no news";
    updates->Latest->versionCode = 41;
    EXPECT_GT(Difference(plain, Banner()), plain.Width() * plain.Height() * 4) << "a newer one is announced";
}

// The chat line over the foot of the home: its channel label and its last message, a long one in a left-to-right
// script or a short one aligned right in Arabic, keep their letters on the ribbon, clear of the slant that cuts its
// right end, in a tall window and two wide ones.
class ChatPreviewTest : public testing_support::PageHarness {
protected:
    struct InkRecorder : engine::Component {
        void OnGui() override { engine::gui::RecordTextInk(); }
    };
    void SetUp() override {
        language = ui::Locale020::Language();
        stored = engine::StoredSettings::Shared().GetString(ui::Locale020::kSetting);
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        auto& root = MakeRoot("quillmoor-chat-preview", std::move(state));
        chat = &root.AddComponent<online::ChatClient>();
        host->Chat = chat;
        root.AddComponent<InkRecorder>();
        AttachInterface();
        ui::AddSettlementScreens(*ui);
        // Arabic reaches the reader shaped, so the chat line's texts are told by where they stand: the channel in
        // the ribbon's upper part, the message below it.
        engine::gui::SetTextReader([this](const engine::Rect& pixels, std::string_view) {
            const auto& m = ui->layout;
            const engine::Rect ribbon = ui::LayHomeHud(m.W, m.H, false).chat;
            const float middle = pixels.y + pixels.height / 2, top = m.safeY + ribbon.y * m.scale;
            if (middle < top || middle > top + ribbon.height * m.scale) return;
            const bool message = middle > top + 18 * m.scale;
            if (const auto& ink = toolkit->TextInk(); !ink.empty()) inked.emplace_back(message, ink.back());
        });
        StartDrawing();
    }
    void TearDown() override {
        engine::gui::SetTextReader({});
        if (language.empty())
            ui::Locale020::Reset();
        else
            ui::Locale020::Set(language);
        engine::StoredSettings::Shared().SetString(ui::Locale020::kSetting, stored);
        PageHarness::TearDown();
    }

    std::string language, stored;
    online::ChatClient* chat = nullptr;
    std::vector<std::pair<bool, engine::Rect>> inked;  // whether it is the message, and where its ink stands
};

TEST_F(ChatPreviewTest, TheChannelAndTheLastMessageStayOnTheRibbon) {
    const struct {
        const char* language;
        std::string body;
    } cases[] = {{"en", std::string(40, 'W') + " the lanterns are lit along the east path tonight"},
                 {"ar", "\u0645\u0633\u0627\u0621 \u0627\u0644\u062e\u064a\u0631"}};
    for (const auto& c : cases) {
        ui::Locale020::Set(c.language);
        chat->Messages = {protocol::ChatMessage{.id = 1, .player = 9, .name = "Ashwren", .body = c.body}};
        for (const auto& [w, h] : {std::pair{960, 540}, std::pair{1280, 720}, std::pair{540, 960}}) {
            SCOPED_TRACE(std::string(c.language) + " at " + std::to_string(w) + "x" + std::to_string(h));
            engine::Screen::SetSize(w, h);
            Frames(2);
            inked.clear();
            Frames(1);
            const auto& m = ui->layout;
            const engine::Rect ribbon = ui::LayHomeHud(m.W, m.H, false).chat;
            const float face = m.safeX + ui::Kit::RibbonFace(ribbon).XMax() * m.scale;
            ASSERT_FALSE(inked.empty());
            bool channel = false, message = false;
            for (const auto& [isMessage, ink] : inked) {
                (isMessage ? message : channel) = true;
                EXPECT_LE(ink.XMax(), face + 0.5f) << (isMessage ? "message" : "channel");
                EXPECT_GE(ink.x, m.safeX + ribbon.x * m.scale) << (isMessage ? "message" : "channel");
            }
            EXPECT_TRUE(channel && message);
        }
    }
}

}  // namespace
