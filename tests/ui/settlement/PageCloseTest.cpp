// Every full-screen page of the home can be left the same way: a "×" in its top band, clear of the heading, in
// both window shapes.

#include "core/SaveMigration.h"
#include "engine/core/Screen.h"
#include "ui/settlement/Screens.h"

#include "../PageHarness.h"

#include <map>
#include <string>

namespace {

// The art buttons of a pass with where they were drawn.
struct ButtonPlaces final : ui::GuideHooks {
    std::multimap<std::string, engine::Rect, std::less<>> at;
    void WrennaBegin018() override { at.clear(); }
    void WrennaObserve018(const engine::Rect& r, std::string_view key) override { at.emplace(std::string(key), r); }
    void WrennaHighlight018(const engine::Rect&, std::string_view) override {}
};

class PageClose : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        MakeRoot("quillmoor-page-close", std::move(state));
        AttachInterface();
        ui->guide = &buttons;
        ui::AddSettlementScreens(*ui);
        StartDrawing();
    }

    ButtonPlaces buttons;
};

TEST_F(PageClose, EveryHomePageHasACloseSignInItsTopBand) {
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}, std::pair{800, 500}}) {
        engine::Screen::SetSize(w, h);
        for (const char* page : {"Bag", "Build", "Speed-ups", "Tallory layouts", "Sentinels"}) {
            SCOPED_TRACE(std::string(page) + " at " + std::to_string(w) + "x" + std::to_string(h));
            ui->nav.Close();
            ui->Open(page);
            Frames(3);
            const auto close = buttons.at.find("×");
            ASSERT_NE(close, buttons.at.end());
            const engine::Rect& r = close->second;
            EXPECT_LT(r.y + r.height, 140);
            EXPECT_GT(r.x, ui->layout.W / 2);
            EXPECT_LE(r.x + r.width, ui->layout.W);
        }
    }
}

}  // namespace
