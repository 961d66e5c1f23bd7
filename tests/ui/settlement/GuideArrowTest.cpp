// The guide's arrow points at its target without standing on the text above it: on the Apothecary's page the
// line over "Collect" reaches across the button's middle, in the tall window and in the wide one. Nor does it
// stand where the page's scrolling part cuts it off: beside a button as wide as that part. The guide's own words
// keep inside its panel's frame, docked below the page or beside it. A page that the guide scrolled to its target
// stays where the player scrolls it back.

#include "core/SaveMigration.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "ui/frame/WrennaGuide018.h"
#include "ui/settlement/Screens.h"

#include "../PageHarness.h"

#include <algorithm>
#include <string>

namespace {

class GuideArrow : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        state.tutorialStep018 = 5;  // collect from the Apothecary
        state.buildings[1].level = 1;
        MakeRoot("quillmoor-guide-arrow", std::move(state));
        AttachInterface();
        ui::AddSettlementScreens(*ui);
        StartDrawing();
    }
};

TEST_F(GuideArrow, StandsClearOfTheTextAboveItsTarget) {
    const auto* guide = dynamic_cast<const ui::WrennaGuide018*>(ui->guide);
    ASSERT_NE(guide, nullptr);
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetSize(w, h);
        ui->OpenBuilding(1);
        Frames(6);  // the page scrolls its target into sight
        ASSERT_TRUE(guide->wrennaHasTarget018);
        const float k = ui->layout.scale;
        const engine::Rect& a = guide->wrennaArrowAt018;
        const engine::Rect& t = guide->wrennaTarget018;
        // The arrow at rest with its bob of 2 either way, in pixels.
        const engine::Rect arrow{ui->layout.safeX + (a.x - 2) * k, ui->layout.safeY + (a.y - 2) * k,
                                 (a.width + 4) * k, (a.height + 4) * k};
        for (const engine::Rect& text : toolkit->TextInk()) {
            const engine::Rect both = engine::Intersect(arrow, text);
            EXPECT_TRUE(both.width <= 0 || both.height <= 0)
                << "text at " << text.x << "," << text.y << " under the arrow at " << arrow.x << "," << arrow.y;
        }
        // Above the target's top edge, or level with it beside it: either way by it.
        const bool above = a.YMax() <= t.y && a.YMax() >= t.y - 5 && a.x >= t.x && a.XMax() <= t.XMax();
        const bool beside = a.y < t.YMax() && a.YMax() > t.y && (a.XMax() <= t.x || a.x >= t.XMax());
        EXPECT_TRUE(above || beside) << a.x << "," << a.y << " by " << t.x << "," << t.y;
        ui->nav.Close();
    }
}

TEST_F(GuideArrow, StandsWithinThePagesScrollingPart) {
    const auto* guide = dynamic_cast<const ui::WrennaGuide018*>(ui->guide);
    ASSERT_NE(guide, nullptr);
    engine::Screen::SetSize(540, 960);
    host->Game->S->tutorialStep018 = 2;  // meet Rowan: her page's full-width button, with a note right above it
    ui->OpenResident(0, false);
    Frames(6);
    ASSERT_TRUE(guide->wrennaHasTarget018);
    // The resident page scrolls within (x + 14, 104, m - 28, H - 202).
    const float W = ui->layout.W, H = ui->layout.H, m = std::min(W, 620.0f), x = (W - m) / 2;
    const engine::Rect& a = guide->wrennaArrowAt018;
    EXPECT_GE(a.x, x + 14);
    EXPECT_LE(a.XMax(), x + m - 14);
    EXPECT_GE(a.y, 104);
    EXPECT_LE(a.YMax(), 104 + H - 202);
}

// A resident's page shows the invitation button below the portrait: on a tall screen the stage gives up height so
// that the resident shows whole above the button the guide points at; on a wide one, where the guide scrolls the
// page to the button, the player who scrolls back up to the resident's face sees it, the guide no longer pulling
// the page down. The panel docked below the page keeps its full form on the wide screen.
TEST_F(GuideArrow, ThePlayerScrollsTheResidentsPageBackToTheFace) {
    const auto* guide = dynamic_cast<const ui::WrennaGuide018*>(ui->guide);
    ASSERT_NE(guide, nullptr);
    host->Game->S->tutorialStep018 = 2;  // meet Rowan
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1920, 1080}}) {
        const std::string shape = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(shape);
        engine::Screen::SetSize(w, h);
        ui->nav.Close();
        ui->OpenResident(0, true);
        Frames(6);
        ASSERT_TRUE(guide->wrennaHasTarget018) << "the invitation button in sight";
        // Docked below the lesson's page: on a wide screen in its full form, the portrait beside the words; on a
        // tall one in the compact form.
        const auto panel = guide->DockedPanel018();
        ASSERT_TRUE(panel);
        if (w > h) {
            EXPECT_GE(panel->height, 198) << "the full form";
            EXPECT_FLOAT_EQ(panel->height, guide->WrennaHeight018(panel->width));
        } else {
            EXPECT_LT(panel->height, 198) << "the compact form";
        }
        const float scrolled = ui->nav.scroll.y;
        engine::testing::SavePicture(graphics->Capture(), "resident-guide-" + shape);
        if (h > w) {
            EXPECT_EQ(scrolled, 0) << "the page whole, the resident's face with the button";
            continue;
        }
        // The wheel over the page's body, towards its top, a few turns.
        const auto& m = ui->layout;
        const glm::vec2 body{m.safeX + m.W / 2 * m.scale, m.safeY + 200 * m.scale};
        for (int turn = 0; turn < 12 && ui->nav.scroll.y > 0; ++turn) {
            engine::InputFeed::PointerMove(body);
            engine::InputFeed::Wheel({0, 3});
            Frames(1);
            engine::InputFeed::BeginFrame();
        }
        Frames(6);
        EXPECT_LT(ui->nav.scroll.y, scrolled) << "scrolled back up";
        EXPECT_EQ(ui->nav.scroll.y, 0) << "at the top, with the resident's face";
        engine::testing::SavePicture(graphics->Capture(), "resident-guide-top-" + shape);
        // Opened again, the page brings its target into sight again.
        ui->nav.Close();
        ui->OpenResident(0, true);
        Frames(6);
        EXPECT_TRUE(guide->wrennaHasTarget018) << "the button in sight once more";
    }
}

TEST_F(GuideArrow, ItsWordsKeepInsideThePanelsFrame) {
    const auto* guide = dynamic_cast<const ui::WrennaGuide018*>(ui->guide);
    ASSERT_NE(guide, nullptr);
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetSize(w, h);
        ui->OpenBuilding(1);
        Frames(6);
        const auto panel = guide->DockedPanel018();
        ASSERT_TRUE(panel.has_value());
        const float k = ui->layout.scale, left = ui->layout.safeX + panel->x * k;
        const float top = ui->layout.safeY + panel->y * k, inside = left + (panel->width - 12) * k;
        int words = 0;
        for (const engine::Rect& text : toolkit->TextInk()) {
            if (text.x < left || text.y < top || text.x > inside) continue;
            ++words;
            EXPECT_LE(text.XMax(), inside) << "text at " << text.x << "," << text.y << " reaches the frame";
        }
        EXPECT_GT(words, 0);
        ui->nav.Close();
    }
}

}  // namespace
