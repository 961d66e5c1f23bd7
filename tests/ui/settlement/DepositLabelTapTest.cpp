// Taps on the home's labels. On a tall phone screen the first timber deposit can lie under the "Quests" button, which
// takes a tap on the deposit itself. Its label shows clear of the button, and a tap anywhere on the label's letters
// sends the keeper to gather it, though their far end stands beyond a tap's reach of the deposit. A tap on a "Full"
// bubble collects the building's stock and is the bubble's alone: the world below it does not open the building.

#include "core/Catalog.h"
#include "core/GameTables.h"
#include "core/SaveMigration.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "ui/settlement/HudScreen.h"
#include "ui/settlement/Screens.h"
#include "world/WorldView.h"

#include "../PageHarness.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <optional>
#include <string>

namespace {

class HomeLabelTap : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        // Past the guide's lessons, whose panel stands over the lower part of a tall screen.
        state.tutorialStep018 = core::GameTables::GuideCount018;
        MakeRoot("quillmoor-deposit-label", std::move(state));
        view = &root->AddComponent<world::WorldView>();
        host->World = view;
        AttachInterface();
        ui::AddSettlementScreens(*ui);
        StartDrawing();
        engine::gui::SetTextReader([this](const engine::Rect& pixels, std::string_view text) {
            if (text.starts_with("COLLECT ")) labels.push_back({pixels, std::string(text)});
        });
    }
    void TearDown() override {
        engine::gui::SetTextReader({});
        PageHarness::TearDown();
    }
    // Frames with the input of each started afresh, as the platform does.
    void Step(int n) {
        for (int i = 0; i < n; ++i) {
            runtime.RunFrame(1.0 / 60);
            engine::InputFeed::BeginFrame();
        }
    }
    // Pans the camera until the entity stands at that screen point (pixels, y from the bottom).
    void Bring(const world::WorldEntity& entity, glm::vec2 to) {
        constexpr float kSin55 = 0.81915206f;
        for (int i = 0; i < 4; ++i) {
            const glm::vec3 s = view->Cam.WorldToScreenPoint(entity.pos, kWidth, kHeight);
            const float unit = view->Cam.UnitsPerPixel(kWidth, kHeight);
            view->FocusOn(view->lookAt + glm::vec3((s.x - to.x) * unit, 0, (s.y - to.y) * unit / kSin55));
            Step(2);
        }
    }

    static constexpr int kWidth = 540, kHeight = 960;
    struct Shown {
        engine::Rect pixels;  // y from the top
        std::string text;
    };
    std::vector<Shown> labels;
    world::WorldView* view = nullptr;
};

TEST_F(HomeLabelTap, ATapOnItsLabelGathersIt) {
    engine::Screen::SetSize(kWidth, kHeight);
    Step(3);
    const auto* hud = dynamic_cast<const ui::HudScreen*>(ui->router.At(ui::Slot::Hud));
    ASSERT_NE(hud, nullptr);
    const engine::Rect quests = hud->Buttons().quests;
    const float k = ui->layout.scale;
    // The first timber deposit, brought as far into the button as the camera's bounds let it.
    const world::WorldEntity* node = nullptr;
    for (const auto& e : view->Entities)
        if (e.kind == "node" && e.resource == 1) {
            node = &e;
            break;
        }
    ASSERT_NE(node, nullptr);
    const std::string id = node->id;
    const glm::vec2 top = glm::vec2{quests.Center().x, quests.y + 12} * k;
    Bring(*node, {top.x, kHeight - top.y});
    const glm::vec3 foot = view->Cam.WorldToScreenPoint(node->pos, kWidth, kHeight);
    const glm::vec2 gui{foot.x / k, (kHeight - foot.y) / k};
    ASSERT_TRUE(quests.Contains(gui)) << "the deposit at " << gui.x << "," << gui.y;
    EXPECT_TRUE(ui->Blocks(foot.x, foot.y)) << "the button takes a tap on the deposit itself";

    labels.clear();
    Step(1);
    const auto shown = std::find_if(labels.begin(), labels.end(),
                                    [](const Shown& s) { return s.text.ends_with("Timber"); });
    ASSERT_NE(shown, labels.end()) << "the label is drawn";
    // The far end of its letters, along their middle line (pixels, y from the bottom).
    const float row = kHeight - shown->pixels.Center().y;
    std::optional<glm::vec2> end;
    for (float x = shown->pixels.XMax(); x > shown->pixels.x && !end; x -= 1)
        if (ui->LabelledEntity(x - 3, row) == id) end = glm::vec2{x - 3, row};
    ASSERT_TRUE(end) << "the label takes a tap";
    EXPECT_FALSE(ui->Blocks(end->x, end->y));
    const glm::vec3 anchor = view->Cam.WorldToScreenPoint(node->pos + glm::vec3(0, 1, 0), kWidth, kHeight);
    EXPECT_GT(glm::distance(glm::vec2(anchor.x, anchor.y), *end), 0.09f * kWidth)
        << "beyond the reach of a tap on the world";

    const glm::vec2 window{end->x, kHeight - end->y};
    engine::InputFeed::PointerDown(window);
    Step(1);
    engine::InputFeed::PointerUp(window);
    Step(1);
    EXPECT_EQ(view->targetId, id);
    for (int i = 0; i < 1200 && view->targetId; ++i) Step(1);
    EXPECT_FALSE(host->Game->Available(id)) << "gathered";
}

TEST_F(HomeLabelTap, ATapOnAFullBubbleCollectsAndOpensNoPage) {
    engine::Screen::SetSize(kWidth, kHeight);
    auto& buildings = host->Game->S->buildings;
    std::size_t producer = 1;
    while (producer < core::Catalog::Buildings.size() && core::Catalog::Buildings[producer].output < 0) ++producer;
    ASSERT_LT(producer, buildings.size());
    buildings[producer].level = 1;
    buildings[producer].target = 0;
    buildings[producer].stock = 10.0 * host->Game->Balance.resourceCapacity;
    view->Rebuild(false);
    Step(3);
    const auto entity = std::find_if(view->Entities.begin(), view->Entities.end(), [&](const world::WorldEntity& e) {
        return e.kind == "building" && e.index == static_cast<int>(producer);
    });
    ASSERT_NE(entity, view->Entities.end());
    Bring(*entity, {kWidth / 2.0f, kHeight / 2.0f});
    const glm::vec3 bubble = view->Cam.WorldToScreenPoint(entity->pos + 3.5f * view->Cam.Up(), kWidth, kHeight);
    EXPECT_TRUE(ui->Blocks(bubble.x, bubble.y)) << "the world leaves a tap on the bubble alone";

    const glm::vec2 window{bubble.x, kHeight - bubble.y};
    engine::InputFeed::PointerDown(window);
    Step(1);
    engine::InputFeed::PointerUp(window);
    Step(3);
    EXPECT_LT(host->Game->S->buildings[producer].stock, 1) << "collected";
    EXPECT_EQ(ui->nav.Page, "") << "no building page opened over the home";
}

}  // namespace
