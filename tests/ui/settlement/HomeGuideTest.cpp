// Over the home the guide's panel leaves every HUD button and the chat line uncovered, in the tall window and in
// short wide ones.

#include "core/GameTables.h"
#include "core/SaveMigration.h"
#include "engine/core/Screen.h"
#include "ui/frame/WrennaGuide018.h"
#include "ui/settlement/Screens.h"
#include "world/WorldView.h"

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

namespace {

// The home with its world: the keeper, the buildings and the camera that shows them, under a notice.
class HomeGuideWorld : public testing_support::PageHarness {
protected:
    void SetUp() override {
        MakeRoot("quillmoor-home-guide-world", core::GameState{});
        view = &root->AddComponent<world::WorldView>();
        host->World = view;
        AttachInterface();
        ui::AddSettlementScreens(*ui);
        StartDrawing();
    }
    void Play(core::GameState state) {
        host->Game = std::make_shared<core::GameService>(std::move(state));
        view->Rebuild(false);
    }

    world::WorldView* view = nullptr;
};

// A settlement at a lesson whose objective lies in the tallory, with the lesson's building standing.
core::GameState AtLesson(int step) {
    core::GameState state;
    core::SaveMigration::Upgrade(state);
    state.tutorialStep018 = step;
    state.quest = step;
    if (step >= 3) state.buildings[core::Building::Apothecary].level = 1;
    if (step == 8) {
        state.foundingClaims018 = 1;  // the first founding building is funded and under way
        state.buildings[static_cast<std::size_t>(core::GameTables::FoundingBuildings018[0])].target = 1;
    }
    return state;
}

TEST_F(HomeGuideWorld, OnATallHomeThePanelLeavesTheKeeperTheLessonsBuildingAndTheNoticeClear) {
    const auto* guide = dynamic_cast<const ui::WrennaGuide018*>(ui->guide);
    ASSERT_NE(guide, nullptr);
    // On the short window the band between the HUD's columns is too low for the panel above or below the keeper
    // where the camera usually stands: the camera eases him into the room above the panel.
    for (const int step : {1, 2, 3, 5, 6, 7, 8}) {
        Play(AtLesson(step));
        for (const auto& [w, h] : {std::pair{540, 960}, std::pair{540, 700}}) {
            SCOPED_TRACE("lesson " + std::to_string(step) + " at " + std::to_string(w) + "x" + std::to_string(h));
            engine::Screen::SetSize(w, h);
            Frames(2);
            for (int i = 0; i < 12; ++i) runtime.RunFrame(0.25);  // the camera eases to its new spot
            host->Toast = "Tallory saved.";
            Frames(4);
            ASSERT_TRUE(guide->WrennaActive018());
            ASSERT_TRUE(guide->PanelInk018());
            const engine::Rect drawn = *guide->PanelInk018();
            const char* names[] = {"the keeper", "the lesson's building", "the notice"};
            const auto keeps = guide->HomeKeeps();
            ASSERT_EQ(keeps.size(), std::size(names));
            EXPECT_GT(keeps[0].height, 0) << "the keeper is in sight";
            EXPECT_GT(keeps[2].height, 0) << "the notice is shown";
            for (std::size_t i = 0; i < keeps.size(); ++i) {
                const engine::Rect both = engine::Intersect(drawn, keeps[i]);
                EXPECT_TRUE(both.width <= 0 || both.height <= 0)
                    << names[i] << " at " << keeps[i].x << "," << keeps[i].y << " " << keeps[i].width << "x"
                    << keeps[i].height << " under the panel at " << drawn.x << "," << drawn.y << " " << drawn.width
                    << "x" << drawn.height;
            }
        }
    }
}

}  // namespace
