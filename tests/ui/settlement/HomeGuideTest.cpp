// Over the home the guide's panel leaves every HUD button and the chat line uncovered, in the tall window and in
// short wide ones.

#include "core/SaveMigration.h"
#include "engine/core/Screen.h"
#include "ui/frame/WrennaGuide018.h"
#include "ui/settlement/Screens.h"

#include "../PageHarness.h"

#include <map>
#include <string>

namespace {

constexpr const char* kHudCaptions[] = {"Updates", "Settings", "Build",   "Raids",     "Quests", "Guild",
                                        "Airship", "Store",    "Climb",   "Tallory",   "Explore", "Creatures",
                                        "Bag",     "Market",   "WORLD",   "Tap to chat"};

class HomeGuide : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        MakeRoot("quillmoor-home-guide", std::move(state));
        AttachInterface();
        ui::AddSettlementScreens(*ui);
        engine::gui::SetTextReader([this](const engine::Rect& pixels, std::string_view text) {
            for (const char* caption : kHudCaptions)
                if (text == caption) shown[caption] = pixels;
        });
        StartDrawing();
    }
    void TearDown() override {
        engine::gui::SetTextReader({});
        PageHarness::TearDown();
    }

    std::map<std::string, engine::Rect> shown;
};

TEST_F(HomeGuide, ThePanelCoversNoHudButtonNorTheChatLine) {
    const auto* guide = dynamic_cast<const ui::WrennaGuide018*>(ui->guide);
    ASSERT_NE(guide, nullptr);
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}, std::pair{800, 500}, std::pair{303, 540}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetSize(w, h);
        Frames(2);
        shown.clear();
        Frames(1);
        ASSERT_TRUE(guide->WrennaActive018());
        const float k = ui->layout.scale;
        const engine::Rect& p = guide->wrennaPanel018;
        const engine::Rect panel{p.x * k, p.y * k, p.width * k, p.height * k};
        ASSERT_GT(panel.height, 0);
        EXPECT_EQ(shown.size(), std::size(kHudCaptions));
        for (const auto& [caption, r] : shown) {
            const engine::Rect both = engine::Intersect(panel, r);
            EXPECT_TRUE(both.width <= 0 || both.height <= 0)
                << caption << " at " << r.x << "," << r.y << " under the panel at " << panel.x << "," << panel.y;
        }
    }
}

}  // namespace
