// Draws the home HUD through the real interface and checks that the seasonal event's shortcut takes its slot of
// the right-hand column only while the event runs and Wrenna still has stars to earn.

#include "core/SaveMigration.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "online/event/HalloweenClient019.h"
#include "ui/settlement/Screens.h"

#include "../PageHarness.h"

#include <cstdlib>

namespace {

class HudShortcutTest : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        auto& root = MakeRoot("quillmoor-hud-shortcut", std::move(state));
        event = &root.AddComponent<online::HalloweenClient019>(*settings);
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

    online::HalloweenClient019* event = nullptr;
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

}  // namespace
