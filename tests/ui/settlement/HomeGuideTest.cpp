// Over the home the guide's panel leaves every HUD button and the chat line uncovered, in the tall window and in
// short wide ones.

#include "core/GameTables.h"
#include "core/SaveMigration.h"
#include "core/SaveStore.h"
#include "engine/core/Screen.h"
#include "online/Request.h"
#include "online/settlement/AuthorityClient020.h"
#include "ui/frame/WrennaGuide018.h"
#include "ui/settlement/Screens.h"
#include "world/WorldView.h"

#include "../PageHarness.h"

#include <glm/vec2.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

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

std::size_t FoundingBuilding(int task) {
    return static_cast<std::size_t>(core::GameTables::FoundingBuildings018[static_cast<std::size_t>(task)]);
}

// A settlement at a lesson whose objective lies in the tallory, with the lesson's building standing. In the
// founding lesson the buildings of the tasks before `task` are built and that task's one is funded and under way.
core::GameState AtLesson(int step, int task = 0) {
    core::GameState state;
    core::SaveMigration::Upgrade(state);
    state.tutorialStep018 = step;
    state.quest = step;
    if (step >= 3) state.buildings[core::Building::Apothecary].level = 1;
    if (step == 8) {
        state.foundingClaims018 = (1 << (task + 1)) - 1;
        for (int done = 0; done < task; ++done) state.buildings[FoundingBuilding(done)].level = 1;
        state.buildings[FoundingBuilding(task)].target = 1;
    }
    return state;
}

// The building a lesson asks the player to place: the Apothecary, then the founding task's building.
int LessonBuilding(int step, int task = 0) {
    return step == 8 ? static_cast<int>(FoundingBuilding(task)) : core::Building::Apothecary;
}

// The building the guide shows at that lesson: the Apothecary while it is built and collected from, the founding
// building under way, else the Manor.
int ShownBuilding(int step) {
    if (step == 3 || step == 5 || step == 8) return LessonBuilding(step);
    return core::Building::Manor;
}

// The settlement just before "Place Building" at that lesson: the lesson's building is not yet built.
core::GameState ToPlace(int step, int task = 0) {
    core::GameState state = AtLesson(step, task);
    state.buildings[static_cast<std::size_t>(LessonBuilding(step, task))] = {};
    for (int& amount : state.wallet) amount = 5000;
    return state;
}

TEST_F(HomeGuideWorld, ThePanelLeavesTheKeeperTheLessonsBuildingAndTheNoticeClear) {
    const auto* guide = dynamic_cast<const ui::WrennaGuide018*>(ui->guide);
    ASSERT_NE(guide, nullptr);
    struct Case {
        int step;
        bool justPlaced;
        std::vector<std::pair<int, int>> shapes;
        bool keeper = true, building = true;  // kept clear too
        std::optional<glm::vec2> by;  // the keeper stands this far off the shown building, as "Show Me" leaves him
        int task = 0;                 // the founding task, in the founding lesson
    };
    const std::vector<std::pair<int, int>> wide{{960, 540}, {1280, 720}, {1600, 900}};
    std::vector<Case> cases;
    // On a tall window the band between the HUD's columns is too low for the panel above or below the keeper
    // where the camera usually stands: the camera eases him into the room above the panel, with the lesson's
    // building where it stands by him.
    const std::vector<std::pair<int, int>> tall{{540, 960}, {540, 700}};
    for (const int step : {1, 2, 3, 5, 6, 7, 8}) {
        cases.push_back({step, false, tall, true, true, {}});
        cases.push_back({step, false, wide, true, true, {}});
    }
    // Once the opening chapter ends the keeper leaves the home's view.
    cases.push_back({9, false, tall, false, true, {}});
    for (const int step : {3, 5, 6})
        for (const glm::vec2 by : {glm::vec2{0, -2.35f}, glm::vec2{2.35f, 0}, glm::vec2{-1.7f, -1.7f}})
            cases.push_back({step, false, tall, true, true, by});
    // Right after "Place Building" the camera keeps the placement's view, the new building in its middle.
    cases.push_back({3, true, wide, true, true, {}});
    // In the founding lesson: the Lumber Workshop, the Velvet Atelier, the Night Market and the Formation Lodge.
    for (const int task : {0, 3, 5, 7}) cases.push_back({8, true, wide, true, true, {}, task});
    for (const Case& c : cases) {
        for (const auto& [w, h] : c.shapes) {
            SCOPED_TRACE("lesson " + std::to_string(c.step) + (c.justPlaced ? " just placed" : "") +
                         (c.step == 8 ? " task " + std::to_string(c.task) : "") +
                         (c.by ? " by the building " + std::to_string(c.by->x) + "," + std::to_string(c.by->y) : "") +
                         " at " + std::to_string(w) + "x" + std::to_string(h));
            engine::Screen::SetSize(w, h);
            Play(c.justPlaced ? ToPlace(c.step, c.task) : AtLesson(c.step, c.task));
            const auto placed = static_cast<std::size_t>(LessonBuilding(c.step, c.task));
            if (c.by) {
                const core::Point3 at = host->Game->BuildingPosition(ShownBuilding(c.step));
                host->Game->S->x = at.x + c.by->x;
                host->Game->S->z = at.z + c.by->y;
            }
            if (c.justPlaced) {
                // The camera keeps the view the placement had, the building in its middle.
                view->BeginPlacement(static_cast<int>(placed));
                Frames(2);
                const glm::vec3 to = view->PlacementPoint - view->placementCenter;
                view->PanPlacement(to.x, to.z);
                Frames(2);
                ASSERT_TRUE(view->ConfirmPlacement());
                ASSERT_GT(host->Game->S->buildings[placed].target, 0);
            }
            Frames(2);
            if (h > w)
                for (int i = 0; i < 20; ++i) runtime.RunFrame(0.25);  // the camera eases the keeper to his room
            host->Toast = "Tallory saved.";
            Frames(4);
            ASSERT_TRUE(guide->WrennaActive018());
            ASSERT_TRUE(guide->PanelInk018());
            const engine::Rect drawn = *guide->PanelInk018();
            const char* names[] = {"the keeper", "the lesson's building", "the notice"};
            const auto keeps = guide->HomeKeeps();
            ASSERT_EQ(keeps.size(), std::size(names));
            if (c.keeper) EXPECT_GT(keeps[0].height, 0) << "the keeper is in sight";
            EXPECT_GT(keeps[2].height, 0) << "the notice is shown";
            if (c.justPlaced) EXPECT_GT(keeps[1].height, 0) << "the building is in sight";
            for (std::size_t i = 0; i < keeps.size(); ++i) {
                if ((i == 0 && !c.keeper) || (i == 1 && !c.building)) continue;
                const engine::Rect both = engine::Intersect(drawn, keeps[i]);
                EXPECT_TRUE(both.width <= 0 || both.height <= 0)
                    << names[i] << " at " << keeps[i].x << "," << keeps[i].y << " " << keeps[i].width << "x"
                    << keeps[i].height << " under the panel at " << drawn.x << "," << drawn.y << " " << drawn.width
                    << "x" << drawn.height;
            }
        }
    }
}

// While the lesson's building is being placed, its preview and the cell under it stand in the part of the screen
// that neither the guide's card nor the placement HUD covers, on tall, short and wide windows.
TEST_F(HomeGuideWorld, ThePlacedBuildingStandsClearOfTheGuideAndTheHud) {
    const auto* guide = dynamic_cast<const ui::WrennaGuide018*>(ui->guide);
    ASSERT_NE(guide, nullptr);
    for (const int step : {3, 8})
        for (const auto& [w, h] : {std::pair{540, 700}, std::pair{540, 800}, std::pair{540, 960}, std::pair{960, 540},
                                   std::pair{1280, 720}}) {
            SCOPED_TRACE("lesson " + std::to_string(step) + " at " + std::to_string(w) + "x" + std::to_string(h));
            engine::Screen::SetSize(w, h);
            Play(ToPlace(step));
            Frames(2);
            view->BeginPlacement(LessonBuilding(step));
            Frames(40);  // the camera settles the preview
            ASSERT_TRUE(view->Placing());
            ASSERT_TRUE(guide->WrennaActive018());
            const auto box = view->PlacementShownBox();
            ASSERT_TRUE(box);
            const engine::Rect shown = view->Cam.PixelViewport(w, h);
            EXPECT_TRUE(box->x >= shown.x && box->y >= shown.y && box->XMax() <= shown.XMax() &&
                        box->YMax() <= shown.YMax())
                << "building " << box->x << "," << box->y << " " << box->width << "x" << box->height;
            int covered = 0, points = 0;
            for (float x = box->x; x <= box->XMax(); x += 2)
                for (float y = box->y; y <= box->YMax(); y += 2, ++points) covered += ui->PlacementBlocks(x, y) ? 1 : 0;
            EXPECT_EQ(covered, 0) << "of " << points << " points of the building " << box->x << "," << box->y << " "
                                  << box->width << "x" << box->height;
            view->CancelPlacement();
        }
}

// After "Place Building", "Confirm Move" or "Cancel" the camera stays on the view the placement had, and the panel
// still leaves the lodge just placed in the founding lesson clear, with the keeper who stands just below it after
// banishing the shades, wherever the screen holds both above the panel.
TEST_F(HomeGuideWorld, TheHeldViewAfterPlacingLeavesTheBuildingAndTheKeeperClear) {
    const auto* guide = dynamic_cast<const ui::WrennaGuide018*>(ui->guide);
    ASSERT_NE(guide, nullptr);
    constexpr int kTask = 7;  // the Formation Lodge
    const auto lodge = static_cast<std::size_t>(FoundingBuilding(kTask));
    // A short tall window leaves room above the panel for the lodge alone.
    for (const auto& [w, h, keeper] : {std::tuple{540, 700, false}, std::tuple{540, 960, true},
                                       std::tuple{960, 540, true}, std::tuple{1280, 720, true}}) {
        engine::Screen::SetSize(w, h);
        core::GameState state = ToPlace(8, kTask);
        const core::Point3 at = core::GameService(state).BuildingPosition(static_cast<int>(lodge));
        state.x = at.x + 0.65f;
        state.z = at.z - 3;
        Play(std::move(state));
        const auto settle = [&] {
            for (int i = 0; i < 20; ++i) runtime.RunFrame(0.25);
        };
        settle();
        for (const char* action : {"Place Building", "Confirm Move", "Cancel"}) {
            SCOPED_TRACE(std::string(action) + " at " + std::to_string(w) + "x" + std::to_string(h));
            view->BeginPlacement(static_cast<int>(lodge));
            settle();  // the camera settles the preview
            ASSERT_TRUE(view->Placing());
            if (std::string_view(action) == "Cancel") view->CancelPlacement();
            else ASSERT_TRUE(view->ConfirmPlacement());
            auto& built = host->Game->S->buildings[lodge];
            ASSERT_GT(built.target, 0);
            built.finish = host->Game->Now + 3600;  // still under way while the view settles
            ASSERT_TRUE(view->manualView) << "the view stays where the placement left it";
            settle();
            host->Toast = "Tallory saved.";
            Frames(4);
            ASSERT_TRUE(guide->PanelInk018());
            const engine::Rect drawn = *guide->PanelInk018();
            const auto keeps = guide->HomeKeeps();
            ASSERT_GT(keeps[1].height, 0) << "the lodge is in sight";
            for (const std::size_t i : {std::size_t{0}, std::size_t{1}}) {
                if (i == 0 && !keeper) continue;
                const engine::Rect both = engine::Intersect(drawn, keeps[i]);
                EXPECT_TRUE(both.width <= 0 || both.height <= 0)
                    << (i == 0 ? "the keeper" : "the lodge") << " at " << keeps[i].x << "," << keeps[i].y << " "
                    << keeps[i].width << "x" << keeps[i].height << " under the panel at " << drawn.x << "," << drawn.y
                    << " " << drawn.width << "x" << drawn.height;
            }
        }
    }
}

// "Place Building" journals the placement and the state shows the building unplaced until the server answers: the
// guide's Show Me waits for that answer rather than opening the same building's placement again, which the reply
// would turn into a move of the building just placed.
TEST_F(HomeGuideWorld, ShowMeWaitsWhileThePlacedBuildingIsOnItsWayToTheServer) {
    engine::Screen::SetSize(540, 960);
    host->Saves = std::make_shared<core::SaveStore>(folder / "save", "1.0");
    auto& authority = root->AddComponent<online::AuthorityClient020>();
    std::optional<engine::Rect> showMe;  // in pixels
    engine::gui::SetTextReader([&](const engine::Rect& pixels, std::string_view text) {
        if (text == "Show Me") showMe = pixels;
    });
    const auto pressShowMe = [&] {
        showMe.reset();
        Frames(2);
        ASSERT_TRUE(showMe);
        const auto& m = ui->layout;
        const glm::vec2 centre{showMe->x + showMe->width / 2, showMe->y + showMe->height / 2};
        Tap((centre - glm::vec2{m.safeX, m.safeY}) / m.scale);
        Frames(2);
    };
    Play(ToPlace(8));
    Frames(2);

    base::files::WriteDurably(authority.Pending(), "{}");
    ASSERT_NO_FATAL_FAILURE(pressShowMe());
    EXPECT_FALSE(view->Placing()) << "no placement while the last action is unanswered";

    base::files::Delete(authority.Pending());
    ASSERT_NO_FATAL_FAILURE(pressShowMe());
    EXPECT_TRUE(view->Placing()) << "the answered lesson shows where to place its building";
    view->CancelPlacement();
    engine::gui::SetTextReader({});
    online::Requests().settlementReply = {};
}

// On a tall home the view widens so that the keeper and the lesson's building beside him both stand above the
// panel; once the tutorial ends and the guide no longer needs that, the view eases back to the player's own zoom.
TEST_F(HomeGuideWorld, TheWidenedTallViewEasesBackToThePlayersZoomOnceTheGuideEnds) {
    engine::Screen::SetSize(540, 700);
    core::GameState state = AtLesson(5);
    const core::Point3 at = core::GameService(state).BuildingPosition(core::Building::Apothecary);
    state.x = at.x;
    state.z = at.z - 2.35f;
    Play(std::move(state));
    Frames(1);  // the camera starts at its own zoom; the guide's room comes with the first pass
    const float own = view->Cam.orthographicSize;
    for (int i = 0; i < 20; ++i) runtime.RunFrame(0.25);
    ASSERT_GT(view->Cam.orthographicSize, own + 0.5f) << "the view widened for the keeper and the Apothecary";
    host->Game->S->tutorialStep018 = 10;
    host->Game->S->quest = 9;
    for (int i = 0; i < 20; ++i) runtime.RunFrame(0.25);
    EXPECT_FLOAT_EQ(view->Cam.orthographicSize, own);
}

}  // namespace
