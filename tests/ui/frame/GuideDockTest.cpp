// With a page open during the guide's lessons, the guide's panel docks at the foot of the screen, centred, and the
// page above it keeps the whole width of the screen, tall and wide.

#include "core/SaveMigration.h"
#include "engine/core/Screen.h"
#include "ui/frame/WrennaGuide018.h"

#include "../PageHarness.h"

#include <string>

namespace {

class GuideDock : public testing_support::PageHarness {
protected:
    // The lesson step is set after Upgrade, so that nothing Upgrade writes can replace it; the
    // test needs the guide active. The state is moved into the root and must not be read here
    // afterwards.
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        state.tutorialStep018 = 1;
        MakeRoot("quillmoor-guide-dock", std::move(state));
        AttachInterface();
        StartDrawing();
    }
};

TEST_F(GuideDock, APageKeepsTheWholeWidthAboveThePanelCentredAtTheFoot) {
    const auto* guide = dynamic_cast<const ui::WrennaGuide018*>(ui->guide);
    ASSERT_NE(guide, nullptr);
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1920, 1080}, std::pair{1280, 720}})
        for (const char* page : {"Settings", "Settings / Save & Updates", "Regions"}) {
            SCOPED_TRACE(std::string(page) + " at " + std::to_string(w) + "x" + std::to_string(h));
            engine::Screen::SetSize(w, h);
            // Each round starts with no page open, so what is measured belongs to this page at
            // this size and not to the page the round before left open.
            ui->nav.Close();
            ui->Open(page);
            Frames(3);
            ASSERT_TRUE(guide->WrennaActive018());
            const auto docked = guide->DockedPanel018();
            ASSERT_TRUE(docked);
            const engine::Rect panel = *docked;
            // Positions are compared in the layout's own units, not in the pixels given to
            // SetSize, so the gap of 12 under the panel is the same number at all three sizes.
            const float W = ui->layout.W, H = ui->layout.H;
            EXPECT_NEAR(panel.x + panel.width / 2, W / 2, .01f) << "centred";
            EXPECT_NEAR(panel.YMax(), H - 12, .01f) << "at the foot";
            EXPECT_NEAR(ui->Modal.x + ui->Modal.width / 2, W / 2, .01f) << "the page centred over the whole width";
            EXPECT_LE(ui->Modal.YMax(), panel.y) << "the page above the panel";
            if (std::string(page) == "Settings")
                engine::testing::SavePicture(graphics->Capture(), "guide-docked-settings-" + std::to_string(w) + "x" +
                                                                     std::to_string(h));
        }
}

}  // namespace
