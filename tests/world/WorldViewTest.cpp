#include "world/WorldView.h"

#include "base/Random.h"
#include "core/Catalog.h"
#include "core/ContentCatalog.h"
#include "core/GameTables.h"
#include "core/MonsterCatalog.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/Graphics.h"
#include "online/GameHost.h"
#include "world/ViewportBounds018.h"

#include "GlTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

namespace world {
namespace {

// The root as the world sees it: a rules engine over a chosen state, signed in unless a test says otherwise, no
// interface.
class FakeHost final : public online::GameHost {
public:
    bool TestMode() const override { return true; }
    int AccountId() const override { return 0; }
    bool CanSave() const override { return true; }
    bool LoggedIn() const override { return loggedIn; }
    bool loggedIn = true;
    void Save() override {}
    void Notice(const std::string&) override {}
    void ReportSaveFailure(const std::exception&) override {}
    void EnterAccount(int, bool) override {}
    void ExitAccount() override {}
    void AdvanceClock() override {}
};

class WorldViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::testing::EnsureGlContext());
        core::ContentCatalog::Bootstrap(true);
        engine::Screen::SetSize(540, 960);
        graphics = std::make_unique<engine::Graphics>(engine::testing::BakedResources());
        auto& root = runtime.CreateEntity("root");
        host = &root.AddComponent<FakeHost>();
        host->Game = std::make_shared<core::GameService>(core::GameState{});
        view = &root.AddComponent<WorldView>();
    }
    core::GameState& State() { return *host->Game->S; }
    void Frame() {
        runtime.RunFrame(1.0 / 60);
        engine::InputFeed::BeginFrame();  // the platform starts each frame's input afresh
    }
    std::vector<const WorldEntity*> OfKind(const std::string& kind) const {
        std::vector<const WorldEntity*> found;
        for (const auto& e : view->Entities)
            if (e.kind == kind) found.push_back(&e);
        return found;
    }
    bool Active(engine::NodeId id) const { return view->scene.ActiveInHierarchy(id); }

    std::unique_ptr<engine::Graphics> graphics;
    engine::Runtime runtime;
    FakeHost* host = nullptr;
    WorldView* view = nullptr;
};

TEST_F(WorldViewTest, BehindTheSignInTheSettlementWaitsToBeBuilt) {
    host->loggedIn = false;
    Frame();
    Frame();
    EXPECT_EQ(view->RebuildCount, 0);
    EXPECT_TRUE(view->Entities.empty());
    EXPECT_TRUE(view->HasCamera());
    host->loggedIn = true;
    Frame();
    EXPECT_EQ(view->RebuildCount, 1);
    EXPECT_FALSE(view->Entities.empty());
    Frame();
    EXPECT_EQ(view->RebuildCount, 1);
}

TEST_F(WorldViewTest, HomeRebuildBuildsTheSettlementFromTheState) {
    State().buildings[4].level = 0;
    State().buildings[4].target = 1;  // under its first construction
    State().residents[2].recruited = true;
    Frame();
    ASSERT_EQ(view->RebuildCount, 1);
    EXPECT_EQ(view->zone, 0);

    // Creation order: the 21 buildings by id, the guide, Rowan, Bram, the nodes, two shades, the gate.
    ASSERT_EQ(view->Entities.size(), 21u + 3 + 8 + 2 + 1);
    EXPECT_EQ(view->Entities[0].id, "0-building-0");
    EXPECT_EQ(view->Entities[0].name, "Tallory Manor");
    EXPECT_EQ(view->Entities[21].name, "Lady Vesper");
    EXPECT_EQ(view->Entities[22].name, "Rowan");
    EXPECT_EQ(view->Entities[23].name, "Bram");
    EXPECT_EQ(view->Entities[27].id, "0-node-3");

    const auto nodes = OfKind("node");
    const std::vector<int> resources{1, 2, 3, 1, 2, 3, 1, 2};
    for (std::size_t n = 0; n < 8; ++n) EXPECT_EQ(nodes[n]->resource, resources[n]) << n;

    const auto shades = OfKind("enemy");
    ASSERT_EQ(shades.size(), 2u);
    EXPECT_EQ(shades[0]->pos, glm::vec3(18, 0, 2));
    EXPECT_EQ(shades[1]->pos, glm::vec3(24, 0, 2));
    EXPECT_FLOAT_EQ(shades[0]->maxHP, 65);
    const auto gate = OfKind("gate");
    ASSERT_EQ(gate.size(), 1u);
    EXPECT_EQ(gate[0]->name, "Whisperwood trail");
    EXPECT_EQ(gate[0]->index, 1);

    // Standing buildings are shown and block walking; a first construction is a pale ghost; the rest are hidden.
    const auto& manor = view->Entities[0];
    const auto& greenhouse = view->Entities[4];
    EXPECT_TRUE(Active(manor.root));
    ASSERT_TRUE(manor.sprite);
    EXPECT_EQ(view->scene.Get(manor.sprite)->sprite->color, engine::Color::White());
    EXPECT_TRUE(Active(greenhouse.root));
    ASSERT_TRUE(greenhouse.sprite);
    EXPECT_EQ(view->scene.Get(greenhouse.sprite)->sprite->color, (engine::Color{0.65f, 0.8f, 0.85f, 0.8f}));
    const auto& obstacles = view->obstacles;
    const auto blocks = [&](glm::vec3 p) { return std::find(obstacles.begin(), obstacles.end(), p) != obstacles.end(); };
    EXPECT_TRUE(blocks(manor.pos));
    EXPECT_TRUE(blocks(greenhouse.pos));
    EXPECT_FALSE(Active(view->Entities[12].root));
    EXPECT_FALSE(blocks(view->Entities[12].pos));

    // Bram is recruited, so his figure in the world is gone; the guide and the keeper stand.
    EXPECT_FALSE(Active(view->Entities[23].root));
    EXPECT_TRUE(Active(view->Entities[21].root));
    EXPECT_TRUE(Active(view->Player));

    // Sorting order: nearer (smaller z) covers farther, ties to even.
    EXPECT_EQ(view->scene.Get(manor.sprite)->sprite->order, static_cast<int>(std::nearbyint(-20 * manor.pos.z)));
}

TEST_F(WorldViewTest, ManagementModeAndContentAreas) {
    State().quest = 9;
    Frame();
    EXPECT_TRUE(OfKind("enemy").empty());
    EXPECT_TRUE(OfKind("gate").empty());
    EXPECT_FALSE(Active(view->Player));
    EXPECT_FALSE(Active(OfKind("guide")[0]->root));

    struct Case {
        int zone;
        std::vector<int> residents;
        float health;
        std::string gate;
        int leadsTo;
    };
    for (const Case& c : std::vector<Case>{{1, {3, 4}, 100, "Chapel trail", 2},
                                           {2, {1, 5}, 135, "Homeward trail", 0}}) {
        if (static_cast<std::size_t>(c.zone) >= core::ContentCatalog::Current().areas.size()) continue;
        State().zone = c.zone;
        Frame();  // the step sees the zone change and rebuilds
        const auto residents = OfKind("resident");
        ASSERT_EQ(residents.size(), c.residents.size()) << c.zone;
        for (std::size_t i = 0; i < residents.size(); ++i) EXPECT_EQ(residents[i]->index, c.residents[i]);
        EXPECT_EQ(residents[0]->pos, glm::vec3(-4, 0, 2));
        const auto enemies = OfKind("enemy");
        ASSERT_EQ(enemies.size(), 4u);
        EXPECT_EQ(enemies[1]->id, std::to_string(c.zone) + "-enemy-1");
        if (!enemies[3]->boss) EXPECT_FLOAT_EQ(enemies[3]->maxHP, c.health);
        EXPECT_EQ(OfKind("gate")[0]->name, c.gate);
        EXPECT_EQ(OfKind("gate")[0]->index, c.leadsTo);
    }
}

TEST_F(WorldViewTest, RebuildsAreCountedAndTheAreaScatterRepeats) {
    if (core::ContentCatalog::Current().areas.size() < 2) GTEST_SKIP() << "no content area";
    State().zone = 1;
    Frame();
    const auto first = view->obstacles;
    const std::size_t nodes = view->scene.Count();
    view->Rebuild(true);
    EXPECT_EQ(view->RebuildCount, 2);
    EXPECT_EQ(view->obstacles, first);
    EXPECT_EQ(view->scene.Count(), nodes);  // the old zone is freed whole
    runtime.SetRenderer(graphics.get());
    view->FocusOn({6, 0, 2});
    for (int i = 0; i < 3; ++i) Frame();
    engine::testing::SavePicture(graphics->Capture(), "world-area-1");
    for (const auto& p : first) {
        EXPECT_FALSE(std::abs(p.z + 2) < 3 || std::abs(p.x) < 3) << p.x << "," << p.z;
        EXPECT_FALSE(p.x > 10 && p.x < 28 && p.z > -8 && p.z < 14) << p.x << "," << p.z;
    }
}

// The ground's draws from the zone's seed, in their fixed order: the scattered pieces that block the way, the small
// pieces, and then the fireflies' homes. Nothing else built with the zone draws in between.
TEST_F(WorldViewTest, TheGroundDrawsFromTheZonesSeedInItsOrder) {
    const auto fireflies = [](base::RandomStream& r) {
        std::array<glm::vec3, TalloryAtmosphere::kMotes> homes{};
        for (auto& home : homes) {
            const auto x = static_cast<float>(r.Range(-18, 24));
            const float y = r.Range(0.5f, 2.0f);
            home = {x, y, static_cast<float>(r.Range(-14, 16))};
        }
        return homes;
    };
    State().garden.push_back(std::make_shared<core::GardenItem>(core::GardenItem{.kind = 4, .x = 9, .z = 9}));
    Frame();  // home: a swaying garden piece stands before the fireflies are placed
    base::RandomStream home(612);
    EXPECT_EQ(view->atmosphere->homes, fireflies(home));

    if (core::ContentCatalog::Current().areas.size() < 2) return;
    State().zone = 1;
    Frame();
    base::RandomStream r(1 + 612);
    std::vector<glm::vec3> blocking;
    for (int attempt = 0; attempt < 54; ++attempt) {
        const float x = r.Range(-24.0f, 34.0f), z = r.Range(-20.0f, 22.0f);
        if (std::abs(z + 2) < 3 || std::abs(x) < 3 || (x > 10 && x < 28 && z > -8 && z < 14)) continue;
        r.Range(0.72f, 1.15f);
        blocking.push_back({x, 0, z});
    }
    for (int attempt = 0; attempt < 13; ++attempt) {
        const float x = r.Range(-22.0f, 32.0f), z = r.Range(-19.0f, 20.0f);
        if (!(std::abs(x) < 12 && std::abs(z) < 14)) r.Range(0.27f, 0.42f);
    }
    EXPECT_EQ(view->obstacles, blocking);
    EXPECT_EQ(view->atmosphere->homes, fireflies(r));
}

TEST(ViewportBounds018, LimitsSizeAndCentre) {
    const core::HomeRect land{-10, -5, 40, 20};
    EXPECT_FLOAT_EQ(ViewportBounds018::MaximumSize(land, 0.5f, 90), 10);  // min(40 / 1, 20 * 0.5)
    EXPECT_FLOAT_EQ(ViewportBounds018::MaximumSize(land, 4, 90), 5);
    EXPECT_FLOAT_EQ(ViewportBounds018::MaximumSize({0, 0, 0, 0}, 1, 55), 0.1f);
    // x fits: clamped half an extent inside; z is narrower than the view: the land's middle.
    EXPECT_EQ(ViewportBounds018::Center(land, {100, 3}, {5, 12}), glm::vec2(25, 5));
    EXPECT_EQ(ViewportBounds018::Center(land, {-100, 3}, {5, 2}), glm::vec2(-5, 3));
}

TEST_F(WorldViewTest, DragPansAndTheWheelZoomsWithinTheirLimits) {
    Frame();
    const glm::vec3 before = view->ViewCenter();
    engine::InputFeed::PointerDown({270, 480});
    Frame();
    EXPECT_TRUE(view->pressStarted);
    engine::InputFeed::PointerMove({270 + 12, 480});  // exactly 12 pixels: still a tap
    Frame();
    EXPECT_FALSE(view->dragging);
    engine::InputFeed::PointerMove({200, 400});
    Frame();
    EXPECT_TRUE(view->dragging);
    EXPECT_TRUE(view->manualView);
    EXPECT_GT(view->lookAt.x, before.x);  // dragging left moves the view right
    const auto bounds = host->Game->HomeBounds();
    engine::InputFeed::PointerMove({-5000, -5000});
    Frame();
    EXPECT_LE(view->lookAt.x, bounds.x + bounds.width);
    EXPECT_LE(view->lookAt.z, bounds.z + bounds.depth);
    engine::InputFeed::PointerUp({-5000, -5000});
    Frame();
    EXPECT_FALSE(view->pressStarted);
    EXPECT_FALSE(view->dragging);
    EXPECT_TRUE(view->manualView);  // the panned view stays

    for (int i = 0; i < 40; ++i) {
        engine::InputFeed::Wheel({0, 5});
        Frame();
    }
    EXPECT_FLOAT_EQ(view->Cam.orthographicSize, 8);
    for (int i = 0; i < 40; ++i) {
        engine::InputFeed::Wheel({0, -5});
        Frame();
    }
    EXPECT_FLOAT_EQ(view->Cam.orthographicSize, std::max(8.0f, view->MaximumHomeZoom018()));
    EXPECT_LE(view->Cam.orthographicSize, 26);

    view->Rebuild(true);
    EXPECT_TRUE(view->manualView);
    view->Rebuild(false);
    EXPECT_FALSE(view->manualView);

    // The view of every land keeps its zoom frame after frame, until the camera is centred again.
    view->ShowAllLands({5, 0, 1}, 145);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FLOAT_EQ(view->Cam.orthographicSize, 145);
    view->CenterCamera();
    Frame();
    EXPECT_LE(view->Cam.orthographicSize, 26);
}

}  // namespace
}  // namespace world

namespace world {
namespace {

// Draws the home of a fresh and of a developed settlement and keeps the pictures for a person to look at.
TEST_F(WorldViewTest, HomeIsDrawnOverTheGround) {
    runtime.SetRenderer(graphics.get());
    for (const bool developed : {false, true}) {
        if (developed) {
            for (auto& b : State().buildings) b.level = std::max(b.level, 1);
            for (int i = 0; i < 12; ++i)
                State().garden.push_back(std::make_shared<core::GardenItem>(
                    core::GardenItem{i % 2 == 0 ? 4 : 6 + i % 4, static_cast<float>(-9 + 2 * i), 7}));
            view->Rebuild(false);
        }
        for (int i = 0; i < 3; ++i) Frame();
        const engine::Image shot = graphics->Capture();
        engine::testing::SavePicture(shot, developed ? "world-home-developed" : "world-home-fresh");
        // The ground covers the middle of the screen: it is not the clear colour of the sky.
        const auto middle = shot.Get(shot.Width() / 2, shot.Height() / 2);
        EXPECT_NE(middle, engine::ToRgba8(engine::Color::FromHex("#121e38")));
    }
    // Zoomed out as far as the home allows, panned towards the shades and the gate.
    view->Zoom(100);
    view->FocusOn({12, 0, 2});
    for (int i = 0; i < 3; ++i) Frame();
    engine::testing::SavePicture(graphics->Capture(), "world-home-wide");
    view->BeginPlacement(core::Building::Moonwell);
    view->PreviewPlacement({3, 0, 1});
    for (int i = 0; i < 3; ++i) Frame();
    engine::testing::SavePicture(graphics->Capture(), "world-placement");
    view->CancelPlacement();
}

}  // namespace
}  // namespace world

namespace world {
namespace {

// A fake interface that records the pages the world opens and covers nothing.
class RecordingUI final : public online::InterfaceHooks {
public:
    const std::string& Page() const override { return page; }
    int NavigationRevision() const override { return 0; }
    void Open(const std::string& name) override { opened.push_back(name); }
    void Close() override {}
    void OpenBuilding(int building) override { Open("Building:" + std::to_string(building)); }
    void OpenResident(int resident, bool) override { Open("Resident:" + std::to_string(resident)); }
    bool PlacementBlocks(float, float y) const override { return y >= placementBandFrom && y < placementBandTo; }
    bool Blocks(float, float) const override { return false; }
    std::string LabelledEntity(float x, float y) const override {
        return label.Contains({x, y}) ? labelled : std::string();
    }
    void ResetAccountNavigation() override {}
    void MarchStarted(int) override {}
    std::string page;
    std::vector<std::string> opened;
    // The label of entity `labelled` stands there (pixels, y from the bottom).
    engine::Rect label{0, 0, 0, 0};
    std::string labelled;
    // The placement HUD covers the screen between these heights.
    float placementBandFrom = 1e9f, placementBandTo = 1e9f;
};

TEST_F(WorldViewTest, WalkableEdgesAndObstacleSizes) {
    Frame();
    view->obstacles = {{0, 0, 15}, {0, 0, 0}};
    EXPECT_TRUE(view->Walkable({34, 0, -20}));
    EXPECT_FALSE(view->Walkable({34.01f, 0, 0}));
    EXPECT_TRUE(view->Walkable({0.65f, 0, 15}));  // the edge of an obstacle is open
    EXPECT_FALSE(view->Walkable({0.6f, 0, 15.6f}));
    EXPECT_FALSE(view->Walkable({1.6f, 0, 1.6f}));  // the home core blocks a 3.3-wide square
    EXPECT_TRUE(view->Walkable({1.65f, 0, 0}));
}

TEST_F(WorldViewTest, RoutesEndAtTheNearestReachableCell) {
    Frame();
    view->obstacles.clear();
    view->Entities.clear();
    State().x = 20;
    State().z = 15;
    Frame();
    view->obstacles = {{26, 0, 15}};
    view->MoveTo({26.2f, 0, 15});
    ASSERT_FALSE(view->route.empty());
    EXPECT_EQ(view->route.back(), glm::vec3(25, 0, 15));  // beside the blocked goal
    EXPECT_EQ(view->route.size(), 5u);
    EXPECT_TRUE(view->scene.Get(view->marker)->active);
    EXPECT_FALSE(view->manualView);
    view->MoveTo({20.3f, 0, 14.8f});  // the keeper's own cell
    EXPECT_TRUE(view->route.empty());
    EXPECT_FALSE(view->scene.Get(view->marker)->active);
}

TEST_F(WorldViewTest, ApproachingANodeWalksThereAndGathersIt) {
    RecordingUI ui;
    host->UI = &ui;
    Frame();
    const WorldEntity* node = nullptr;
    for (const auto& e : view->Entities)
        if (e.kind == "node" && view->Usable(e)) {
            node = &e;
            break;
        }
    ASSERT_NE(node, nullptr);
    const std::string id = node->id;
    view->Approach(*node);
    ASSERT_TRUE(view->targetId);
    for (int i = 0; i < 2000 && view->targetId; ++i) Frame();
    EXPECT_FALSE(view->targetId);
    EXPECT_FALSE(host->Game->Available(id));
    Frame();
    for (const auto& e : view->Entities)
        if (e.id == id) EXPECT_FALSE(view->scene.ActiveInHierarchy(e.root));
    // The walk was saved into the state as it went.
    EXPECT_NE(glm::vec2(State().x, State().z), glm::vec2(0, -3));
}

TEST_F(WorldViewTest, TappingTheManorOpensItsPage) {
    RecordingUI ui;
    host->UI = &ui;
    Frame();
    for (int i = 0; i < 120; ++i) Frame();  // the camera settles on the keeper
    const auto& manor = view->Entities[0];
    const glm::vec3 screen = view->Cam.WorldToScreenPoint(manor.pos + glm::vec3(0, 1.8f, 0), 540, 960);
    const glm::vec2 window{screen.x, 960 - screen.y};  // windows count y from the top
    engine::InputFeed::PointerDown(window);
    Frame();
    engine::InputFeed::PointerUp(window);
    Frame();
    ASSERT_EQ(ui.opened, std::vector<std::string>{"Building:0"});
}

// A deposit's label slid out from under a HUD button that hides the deposit may stand farther from it than a tap
// on the world reaches: a tap on the label goes to the deposit all the same, where without the label the same tap
// walks the keeper to the ground there.
TEST_F(WorldViewTest, ATapOnADepositsLabelApproachesTheDepositThoughItStandsFarOff) {
    RecordingUI ui;
    host->UI = &ui;
    Frame();
    for (int i = 0; i < 120; ++i) Frame();  // the camera settles on the keeper
    const auto nodes = OfKind("node");
    ASSERT_FALSE(nodes.empty());
    const std::string node = nodes.front()->id;
    // A point out of reach of every entity's anchor.
    const float reach = 0.09f * 540;
    std::optional<glm::vec2> far;
    for (float y = 200; y < 800 && !far; y += 10)
        for (float x = 40; x < 500 && !far; x += 10) {
            const bool clear = std::all_of(view->Entities.begin(), view->Entities.end(), [&](const WorldEntity& e) {
                const glm::vec3 s = view->Cam.WorldToScreenPoint(e.pos + glm::vec3(0, 1.4f, 0), 540, 960);
                return glm::distance(glm::vec2(s.x, s.y), {x, y}) > 2 * reach;
            });
            if (clear) far = glm::vec2{x, y};
        }
    ASSERT_TRUE(far);
    const glm::vec2 window{far->x, 960 - far->y};
    const auto tap = [&] {
        engine::InputFeed::PointerDown(window);
        Frame();
        engine::InputFeed::PointerUp(window);
        Frame();
    };
    tap();
    EXPECT_FALSE(view->targetId) << "no label there: the keeper walks to the ground";
    EXPECT_FALSE(view->route.empty());
    ui.label = {far->x - 40, far->y - 8, 80, 16};
    ui.labelled = node;
    tap();
    EXPECT_EQ(view->targetId, node);
    for (int i = 0; i < 2000 && view->targetId; ++i) Frame();
    EXPECT_FALSE(host->Game->Available(node)) << "the keeper walked there and gathered it";
}

}  // namespace
}  // namespace world

namespace world {
namespace {

int CountNamed(const engine::Scene& scene, const std::string& name) {
    int count = 0;
    scene.ForEach([&](engine::NodeId, const engine::Node& node) { count += node.name == name; });
    return count;
}

TEST_F(WorldViewTest, WoodlandAndRoamersFollowTheHomeLand) {
    State().highQuality = false;
    Frame();
    EXPECT_EQ(CountNamed(view->scene, "Woodland edge"), 48);
    EXPECT_EQ(CountNamed(view->scene, "Moonlit woodland"), 4);
    EXPECT_TRUE(view->roamers.empty());

    // Element 2 (arcane land): fire creatures roam, at most two without high quality, lowest ids first.
    State().highQuality = true;
    State().lands.push_back(core::ElementLand{.element = 2});
    State().homeTheme = 3;
    ASSERT_EQ(host->Game->HomeElement(), 2);
    auto& monsters = *State().monsters;
    std::vector<int> fire;
    for (int id = 0; id < static_cast<int>(monsters.size()); ++id)
        if (core::CreatureElements::Of(id) == 1 && fire.size() < 5) {
            monsters[static_cast<std::size_t>(id)].owned = true;
            fire.push_back(id);
        }
    ASSERT_EQ(fire.size(), 5u);
    view->Rebuild(false);
    EXPECT_EQ(CountNamed(view->scene, "Woodland edge"), 80);
    EXPECT_EQ(CountNamed(view->scene, "Moonlit woodland"), 0);
    ASSERT_EQ(view->roamers.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(view->roamers[i].creature, fire[i]);
    runtime.SetRenderer(graphics.get());
    view->FocusOn({0, 0, 0});
    for (int i = 0; i < 3; ++i) Frame();
    engine::testing::SavePicture(graphics->Capture(), "world-home-arcane-land");
}

TEST_F(WorldViewTest, ARebuildDuringABattleStaysHidden) {
    Frame();
    view->Suspend(true);
    view->Rebuild(false);
    EXPECT_FALSE(view->scene.ActiveInHierarchy(view->zoneRoot));
    view->Suspend(false);
    EXPECT_TRUE(view->scene.ActiveInHierarchy(view->zoneRoot));
}

}  // namespace
}  // namespace world

namespace world {
namespace {

int Strips(const engine::Scene& scene, engine::NodeId id) { return static_cast<int>(scene.Get(id)->mesh->mesh->Indices().size() / 6); }

TEST_F(WorldViewTest, EditGridAndOutlineStrips) {
    Frame();
    const auto land = host->Game->HomeBounds();
    view->ShowEditGrid();
    view->ShowEditGrid();
    EXPECT_EQ(CountNamed(view->scene, "Tallory placement grid"), 1);
    EXPECT_EQ(Strips(view->scene, view->editGrid),
              static_cast<int>(std::ceil(land.width - 0.5f)) + static_cast<int>(std::ceil(land.depth - 0.5f)));
    view->HideEditGrid();
    view->HideEditGrid();
    EXPECT_EQ(CountNamed(view->scene, "Tallory placement grid"), 0);

    EXPECT_EQ(Strips(view->scene, view->PlacementOutline018({}, 1, {}, {})), 4);
    const auto three = view->PlacementOutline018({2, 0, 3}, 3, {}, {});
    EXPECT_EQ(Strips(view->scene, three), 4 + 2 * 2);
    EXPECT_EQ(view->scene.WorldPosition(three), glm::vec3(2, 0.15f, 3));
}

TEST_F(WorldViewTest, PlacementMovesTheBuildingOnlyWhenConfirmed) {
    Frame();
    const int id = core::Building::Moonwell;  // standing, so placing it moves it
    const core::Point3 before = host->Game->BuildingPosition(id);
    view->BeginPlacement(id);
    ASSERT_TRUE(view->Placing());
    EXPECT_TRUE(view->editGrid);
    EXPECT_EQ(view->PlacementPoint, glm::vec3(before.x, 0, before.z));

    // A drag from empty ground pans the camera, never the building.
    const glm::vec3 centre = view->placementCenter;
    view->PlacementPointerDown({20, 20});
    view->PlacementPointerMove({120, 20});
    view->PlacementPointerUp({120, 20});
    EXPECT_NE(view->placementCenter, centre);
    EXPECT_EQ(view->PlacementPoint, glm::vec3(before.x, 0, before.z));

    // Cells round halves to even; a refused cell keeps the reason.
    view->PreviewPlacement({2.5f, 0, -3.5f});
    EXPECT_EQ(view->PlacementPoint, glm::vec3(2, 0, -4));
    view->PreviewPlacement({500, 0, 500});
    Frame();
    EXPECT_EQ(view->PlacementReason, "Keep the footprint inside your tallory.");
    EXPECT_FALSE(view->ConfirmPlacement());
    EXPECT_TRUE(view->Placing());

    // Whatever rebuilds the zone meanwhile, the building stands only as its preview.
    const auto figure = [&] { return view->Entities[static_cast<std::size_t>(id)].root; };
    EXPECT_FALSE(Active(figure()));
    view->Rebuild(true);
    EXPECT_FALSE(Active(figure()));

    // Cancelling leaves the building where it was.
    view->CancelPlacement();
    EXPECT_TRUE(Active(figure()));
    EXPECT_FALSE(view->Placing());
    EXPECT_FALSE(view->editGrid);
    EXPECT_EQ(host->Game->BuildingPosition(id), before);
    EXPECT_TRUE(view->manualView);

    // Confirming an allowed cell writes it and ends placement with the scene rebuilt.
    view->BeginPlacement(id);
    std::string reason;
    glm::vec3 free{0.0f};
    for (int x = -20; x <= 20 && free == glm::vec3(0.0f); ++x)
        for (int z = -20; z <= 20; ++z)
            if (host->Game->CanPlace(id, {static_cast<float>(x), 0, static_cast<float>(z)}, reason) &&
                glm::vec2(x, z) != glm::vec2(before.x, before.z)) {
                free = {static_cast<float>(x), 0, static_cast<float>(z)};
                break;
            }
    ASSERT_NE(free, glm::vec3(0.0f));
    const int rebuilds = view->RebuildCount;
    view->PreviewPlacement(free);
    EXPECT_TRUE(view->ConfirmPlacement());
    EXPECT_FALSE(view->Placing());
    EXPECT_EQ(view->RebuildCount, rebuilds + 1);
    EXPECT_EQ(host->Game->BuildingPosition(id), (core::Point3{free.x, 0, free.z}));
    EXPECT_EQ(view->Entities[static_cast<std::size_t>(id)].pos, free);

    // Away from home placement is refused.
    State().zone = 1;
    view->BeginPlacement(id);
    EXPECT_FALSE(view->Placing());
}

TEST_F(WorldViewTest, ThePlacementHudBandKeepsTheWheelAndTheDraggedBuilding) {
    RecordingUI ui;
    ui.placementBandFrom = 700;  // screen heights count from the bottom: the top band
    host->UI = &ui;
    Frame();
    view->BeginPlacement(core::Building::Moonwell);
    Frame();
    const float size = view->Cam.orthographicSize;
    engine::InputFeed::PointerMove({270, 100});  // window heights count from the top: over the band
    engine::InputFeed::Wheel({0, 1});
    Frame();
    EXPECT_EQ(view->Cam.orthographicSize, size);
    engine::InputFeed::PointerMove({270, 500});
    engine::InputFeed::Wheel({0, 1});
    Frame();
    EXPECT_LT(view->Cam.orthographicSize, size);

    // A building grabbed and dragged over the band waits there; back over the world it follows again.
    const glm::vec3 point = view->PlacementPoint;
    const glm::vec3 on = view->Cam.WorldToScreenPoint(point + glm::vec3(0, 1, 0), 540, 960);
    view->PlacementPointerDown({on.x, on.y});
    ASSERT_TRUE(view->placementObjectDrag018);
    view->PlacementPointerMove({on.x, 900});
    EXPECT_EQ(view->PlacementPoint, point);
    view->PlacementPointerMove({on.x + 120, on.y});
    EXPECT_NE(view->PlacementPoint, point);
    view->CancelPlacement();
}

// The building under placement is grabbed wherever it shows: on its picture and on the outline of its footprint,
// whose front corner lies on the ground below the picture. A press there drags the building, not the land.
TEST_F(WorldViewTest, APressOnTheFootprintBelowThePictureGrabsTheBuilding) {
    Frame();
    for (const int id : {core::Building::Moonwell, core::Building::Manor, core::Building::LumberWorkshop}) {
        view->BeginPlacement(id);
        Frame();
        const auto picture = view->PlacementScreenBox();
        ASSERT_TRUE(picture) << id;
        // The footprint's corner nearest the bottom of the screen (screen heights count from the bottom), a few
        // pixels in towards the building's middle.
        const float half = core::GameService::BuildingSize(id) / 2;
        glm::vec3 front{0, 1e9f, 0};
        for (const float dx : {-half, half})
            for (const float dz : {-half, half}) {
                const glm::vec3 p = view->Cam.WorldToScreenPoint(view->PlacementPoint + glm::vec3(dx, 0.15f, dz), 540, 960);
                if (p.y < front.y) front = p;
            }
        const glm::vec2 press{front.x, front.y + 6};
        ASSERT_LT(press.y, picture->y) << id << ": the corner lies below the picture";
        const glm::vec3 point = view->PlacementPoint, centre = view->placementCenter;
        view->PlacementPointerDown(press);
        EXPECT_TRUE(view->placementObjectDrag018) << id;
        view->PlacementPointerMove({press.x + 120, press.y + 40});
        EXPECT_NE(view->PlacementPoint, point) << id << ": the building follows";
        EXPECT_EQ(view->placementCenter, centre) << id << ": the land stays";
        view->PlacementPointerUp({press.x + 120, press.y + 40});
        view->CancelPlacement();
        Frame();
    }
}

TEST_F(WorldViewTest, PlacementStartsWithTheBuildingInSight) {
    Frame();
    const int w = engine::Screen::Width(), h = engine::Screen::Height();
    const auto onScreen = [&](glm::vec3 p) {
        const glm::vec3 s = view->Cam.WorldToScreenPoint(p, w, h);
        return s.z > 0 && s.x > 0 && s.x < static_cast<float>(w) && s.y > 0 && s.y < static_cast<float>(h);
    };
    // A building already in sight leaves the camera where it was, centred on the middle of the screen.
    const engine::Ray ray = view->Cam.ScreenPointToRay({w / 2.0f, h / 2.0f}, w, h);
    const auto hit = engine::Plane::Through({0, 1, 0}, {0, 0, 0}).Raycast(ray);
    ASSERT_TRUE(hit);
    const auto middle = ray.At(*hit);
    view->BeginPlacement(core::Building::Manor);
    ASSERT_TRUE(onScreen(view->PlacementPoint));
    EXPECT_GT(glm::distance(view->PlacementPoint, middle), 1) << "the building is not at the middle";
    EXPECT_LT(glm::distance(view->placementCenter, middle), 0.01f);
    view->CancelPlacement();
    Frame();

    // A far lodge's catalogue cell lies off the screen: the camera goes to where it starts, on that cell or, as the
    // lodge does not fit there yet, on the nearest one where it does.
    const core::Point3 far = host->Game->BuildingPosition(core::Building::FormationLodge5);
    ASSERT_FALSE(onScreen({far.x, 0, far.z}));
    view->BeginPlacement(core::Building::FormationLodge5);
    const glm::vec3 at = view->PlacementPoint;
    std::string reason;
    EXPECT_TRUE(host->Game->CanPlace(core::Building::FormationLodge5, {at.x, 0, at.z}, reason)) << reason;
    EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(far.x, far.z)), 8) << "by its own cell";
    EXPECT_TRUE(onScreen(view->PlacementPoint));
}

// The screen of building placement as the interface lays it out, in window pixels from the bottom-left: the HUD's
// title band, its foot (a band across a tall screen, the panel alone on a wide one), the guide's card under the
// title band, and the part between the bands that the camera draws.
class PlacementLayoutUI final : public online::InterfaceHooks {
public:
    PlacementLayoutUI(int width, int height) : w(static_cast<float>(width)), h(static_cast<float>(height)) {
        portrait = w < h;
        scale = portrait ? w / 480 : std::min(w / 1280, h / 800);
        W = w / scale, H = h / scale;
    }
    const std::string& Page() const override { return page; }
    int NavigationRevision() const override { return 0; }
    void Open(const std::string&) override {}
    void Close() override {}
    void OpenBuilding(int) override {}
    void OpenResident(int, bool) override {}
    bool Blocks(float, float) const override { return true; }
    bool PlacementBlocks(float x, float y) const override {
        const float gx = x / scale, gy = (h - y) / scale;
        const float card = std::min(W - 20, 610.0f);
        if (gy >= 113 && gy < 113 + 198 && std::abs(gx - W / 2) < card / 2) return true;
        if (gy < 112) return true;
        return gy > H - 240 && (portrait || std::abs(gx - W / 2) <= std::min(W - 20, 620.0f) / 2);
    }
    engine::Rect EditViewport0181(bool) const override {
        const float bottom = portrait ? 240 : 0;
        return {0, bottom * scale / h, 1, (H - bottom - 112) * scale / h};
    }
    void ResetAccountNavigation() override {}
    void MarchStarted(int) override {}
    std::string page;
    float w, h, scale = 1, W = 0, H = 0;
    bool portrait = true;
};

// Every building a lesson asks the player to place starts wholly in the camera's picture, its preview and its
// footprint clear of the guide's card and the HUD, on a tall and on a wide screen.
TEST_F(WorldViewTest, ThePlacedBuildingStartsClearOfThePanels) {
    runtime.SetRenderer(graphics.get());  // the preview's picture
    std::vector<int> lessons{core::Building::Apothecary};
    lessons.insert(lessons.end(), core::GameTables::FoundingBuildings018.begin(),
                   core::GameTables::FoundingBuildings018.end());
    // The ground under the middle of the screen.
    const auto middle = [&](int w, int h) {
        const engine::Ray ray = view->Cam.ScreenPointToRay({w / 2.0f, h / 2.0f}, w, h);
        return ray.At(engine::Plane::Through({0, 1, 0}, {0, 0, 0}).Raycast(ray).value_or(0));
    };
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
        engine::Screen::SetSize(w, h);
        PlacementLayoutUI ui(w, h);
        host->UI = &ui;
        view->Rebuild(false);
        for (const int id : lessons) {
            SCOPED_TRACE(std::string(core::Catalog::Buildings[static_cast<std::size_t>(id)].name) + " at " +
                         std::to_string(w) + "x" + std::to_string(h));
            view->CancelPlacement();
            view->CenterCamera();
            Frame();
            view->BeginPlacement(id);
            for (int i = 0; i < 3; ++i) Frame();
            const auto sprite = view->PlacementScreenBox();
            ASSERT_TRUE(sprite);
            // The preview's box and the footprint's corners on the ground.
            glm::vec2 low{sprite->x, sprite->y}, high{sprite->XMax(), sprite->YMax()};
            const float half = core::GameService::BuildingSize(id) / 2;
            for (const float dx : {-half, half})
                for (const float dz : {-half, half}) {
                    const glm::vec3 p =
                        view->Cam.WorldToScreenPoint(view->PlacementPoint + glm::vec3(dx, 0.15f, dz), w, h);
                    low = glm::min(low, glm::vec2(p)), high = glm::max(high, glm::vec2(p));
                }
            const engine::Rect shown = view->Cam.PixelViewport(w, h);
            EXPECT_TRUE(low.x >= shown.x && low.y >= shown.y && high.x <= shown.XMax() && high.y <= shown.YMax())
                << "building " << low.x << "," << low.y << " to " << high.x << "," << high.y << ", view " << shown.x
                << "," << shown.y << " to " << shown.XMax() << "," << shown.YMax();
            int covered = 0;
            for (float x = low.x; x <= high.x; x += 2)
                for (float y = low.y; y <= high.y; y += 2) covered += ui.PlacementBlocks(x, y) ? 1 : 0;
            EXPECT_EQ(covered, 0) << "building " << low.x << "," << low.y << " to " << high.x << "," << high.y;

            // Leaving placement keeps the view, also where it shows the land's edge nearer than normal play would.
            const glm::vec3 before = middle(w, h);
            view->CancelPlacement();
            for (int i = 0; i < 3; ++i) Frame();
            EXPECT_LT(glm::distance(middle(w, h), before), 0.05f);
        }
        view->CancelPlacement();
        host->UI = nullptr;
    }

    // A building whose default cell another one has taken starts on the nearest cell where it fits, in sight and
    // clear of the panels, so that the lesson's "Place Building" can be tapped at once.
    const int next = core::Building::NightMarket + 1;
    const core::Point3 taken = host->Game->BuildingPosition(next);
    auto& market = State().buildings[core::Building::NightMarket];
    const core::BuildingState kept = market;
    market.level = 1;
    market.positioned = true;
    market.x = taken.x;
    market.z = taken.z;
    std::string reason;
    ASSERT_FALSE(host->Game->CanPlace(next, taken, reason));
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetSize(w, h);
        PlacementLayoutUI ui(w, h);
        host->UI = &ui;
        view->Rebuild(false);
        view->CenterCamera();
        Frame();
        view->BeginPlacement(next);
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_TRUE(view->PlacementReason.empty()) << view->PlacementReason;
        const glm::vec3 at = view->PlacementPoint;
        EXPECT_TRUE(host->Game->CanPlace(next, {at.x, 0, at.z}, reason)) << reason;
        EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(taken.x, taken.z)), 8) << "near its own cell";
        const auto box = view->PlacementShownBox();
        ASSERT_TRUE(box);
        int covered = 0;
        for (float x = box->x; x <= box->XMax(); x += 2)
            for (float y = box->y; y <= box->YMax(); y += 2) covered += ui.PlacementBlocks(x, y) ? 1 : 0;
        EXPECT_EQ(covered, 0) << "building " << box->x << "," << box->y << " " << box->width << "x" << box->height;
        view->CancelPlacement();
        host->UI = nullptr;
    }
    market = kept;

    // Once the player has swiped the land, the camera stays where the player leaves it, even with the building
    // under the foot panel.
    PlacementLayoutUI wide(960, 540);
    host->UI = &wide;
    view->BeginPlacement(core::Building::Apothecary);
    view->PlacementPointerDown({480, 300});
    view->PlacementPointerMove({480, 40});
    view->PlacementPointerUp({480, 40});
    const glm::vec3 center = view->placementCenter;
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(view->placementCenter, center);
    view->CancelPlacement();
    host->UI = nullptr;
}

}  // namespace
}  // namespace world

namespace world {
namespace {

// A server's state replaces every garden piece with a copy: the editor follows its selection to the copy, and drops
// it without a word when the piece is gone.
TEST_F(WorldViewTest, TheGardenEditorFollowsItsSelectionIntoAReplacedState) {
    State().garden.push_back(std::make_shared<core::GardenItem>(core::GardenItem{.kind = 7, .x = 5, .z = 6}));
    Frame();
    view->BeginGarden();
    view->SelectGardenTool(-1);
    view->EditGardenAt({5, 0, 6}, nullptr);
    ASSERT_TRUE(view->GardenPending);
    const auto replaced = [&](bool keepPiece) {
        auto copy = std::make_shared<core::GameState>(State());
        copy->garden.clear();
        for (const auto& item : State().garden)
            if (keepPiece || item != view->gardenSelected) copy->garden.push_back(std::make_shared<core::GardenItem>(*item));
        host->Game->S = copy;
    };
    replaced(true);
    const int rebuilds = view->RebuildCount;
    view->RebindGardenSelection021(true);
    EXPECT_EQ(view->RebuildCount, rebuilds + 1);
    ASSERT_TRUE(view->gardenSelected);
    EXPECT_TRUE(std::find(State().garden.begin(), State().garden.end(), view->gardenSelected) != State().garden.end());
    EXPECT_TRUE(view->GardenPending);
    EXPECT_EQ(view->GardenReason, "Remove this Lantern? It will be stored for reuse.");

    replaced(false);
    view->RebindGardenSelection021(false);
    EXPECT_EQ(view->RebuildCount, rebuilds + 1);
    EXPECT_FALSE(view->gardenSelected);
    EXPECT_FALSE(view->GardenPending);
    EXPECT_TRUE(view->EditingGarden());
    view->EndGarden();
}

TEST_F(WorldViewTest, GardenEditsArePreviewedAndAppliedOnConfirm) {
    Frame();
    const std::size_t pieces = State().garden.size();
    view->BeginGarden();
    ASSERT_TRUE(view->EditingGarden());
    EXPECT_TRUE(view->editGrid);

    // Add: find a clear cell, preview it, confirm; the tool stays.
    const int lantern = 7;
    State().wallet[0] = 100000;
    view->SelectGardenTool(lantern);
    std::string reason;
    glm::vec3 cell{0.0f};
    bool found = false;
    for (int x = -12; x <= 12 && !found; ++x)
        for (int z = -12; z <= 12 && !found; ++z)
            if (host->Game->GardenClear(lantern, {static_cast<float>(x), 0, static_cast<float>(z)}, reason)) {
                cell = {static_cast<float>(x), 0, static_cast<float>(z)};
                found = true;
            }
    ASSERT_TRUE(found);
    view->EditGardenAt(cell + glm::vec3(0.4f, 0, -0.3f), nullptr);
    EXPECT_TRUE(view->GardenPending);
    EXPECT_TRUE(view->GardenValid);
    EXPECT_EQ(view->GardenPoint, cell);
    EXPECT_EQ(CountNamed(view->scene, "Decoration preview"), 1);
    EXPECT_EQ(State().garden.size(), pieces);  // a preview spends nothing
    ASSERT_TRUE(view->ConfirmGarden());
    EXPECT_EQ(State().garden.size(), pieces + 1);
    EXPECT_EQ(view->GardenTool, lantern);
    EXPECT_FALSE(view->GardenPending);
    EXPECT_EQ(CountNamed(view->scene, "Decoration preview"), 0);
    const auto added = State().garden.back();

    // Remove: the question names the kind; confirming stores the piece away.
    view->SelectGardenTool(-1);
    view->EditGardenAt({added->x, 0, added->z}, nullptr);
    EXPECT_EQ(view->gardenSelected, added);
    EXPECT_EQ(view->GardenReason, "Remove this Lantern? It will be stored for reuse.");
    ASSERT_TRUE(view->ConfirmGarden());
    EXPECT_EQ(State().garden.size(), pieces);

    view->EndGarden();
    EXPECT_FALSE(view->EditingGarden());
    EXPECT_FALSE(view->editGrid);

    State().zone = 1;
    view->BeginGarden();
    EXPECT_FALSE(view->EditingGarden());
}

}  // namespace
}  // namespace world

namespace world {
namespace {

// The ground's two slabs: the lawn's top covers its rounded rim once everywhere, facing up, in small cells whose
// triangles come together in the mesh; the wide slab's covers its own rim but where the lawn hides it, well inside
// the lawn's rim.
TEST_F(WorldViewTest, TheGroundsTopsCoverTheirRimsInSmallCells) {
    Frame();
    std::vector<std::shared_ptr<engine::Mesh>> slabs;
    view->scene.ForEach([&](engine::NodeId, const engine::Node& node) {
        if (node.name == "Soft meadow") slabs.push_back(node.mesh->mesh);
    });
    ASSERT_EQ(slabs.size(), 2u);
    std::sort(slabs.begin(), slabs.end(), [](const auto& a, const auto& b) {
        return a->LocalBounds().max.x - a->LocalBounds().min.x < b->LocalBounds().max.x - b->LocalBounds().min.x;
    });
    const engine::Mesh &lawn = *slabs[0], &wide = *slabs[1];
    using Polygon = std::vector<glm::vec2>;
    const auto rim = [](const engine::Mesh& mesh) {
        Polygon points;
        for (int i = 0; i < 48; ++i) points.push_back({mesh.Vertices()[i].position.x, mesh.Vertices()[i].position.z});
        return points;
    };
    const auto turn = [](glm::vec2 a, glm::vec2 b, glm::vec2 p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    const auto inside = [&](const Polygon& polygon, glm::vec2 p) {
        for (std::size_t i = 0; i < polygon.size(); ++i)
            if (turn(polygon[i], polygon[(i + 1) % polygon.size()], p) < 0) return false;
        return true;
    };
    // How many of the top's triangles hold the point; each top triangle faces up.
    const auto tops = [](const engine::Mesh& mesh) {
        std::vector<std::array<glm::vec2, 3>> found;
        const float y = mesh.LocalBounds().max.y;
        const auto& v = mesh.Vertices();
        const auto& ix = mesh.Indices();
        for (std::size_t t = 0; t < ix.size(); t += 3) {
            if (v[ix[t]].position.y != y || v[ix[t + 1]].position.y != y || v[ix[t + 2]].position.y != y) continue;
            std::array<glm::vec2, 3> corners;
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(v[ix[t + k]].normal, glm::vec3(0, 1, 0));
                corners[k] = {v[ix[t + k]].position.x, v[ix[t + k]].position.z};
            }
            const glm::vec3 a = v[ix[t]].position, b = v[ix[t + 1]].position, c = v[ix[t + 2]].position;
            EXPECT_GT(glm::cross(b - a, c - a).y, 0) << "triangle " << t / 3;
            found.push_back(corners);
        }
        return found;
    };
    const auto holding = [&](const std::vector<std::array<glm::vec2, 3>>& triangles, glm::vec2 p) {
        int count = 0;
        for (const auto& c : triangles) {
            const float a = turn(c[0], c[1], p), b = turn(c[1], c[2], p), d = turn(c[2], c[0], p);
            count += (a <= 0 && b <= 0 && d <= 0) || (a >= 0 && b >= 0 && d >= 0);
        }
        return count;
    };
    const Polygon lawnRim = rim(lawn), wideRim = rim(wide);
    const auto lawnTop = tops(lawn), wideTop = tops(wide);
    const engine::Bounds b = lawn.LocalBounds();
    base::RandomStream random(7);
    for (int sample = 0; sample < 3000; ++sample) {
        const glm::vec2 p{random.Range(b.min.x - 12, b.max.x + 12), random.Range(b.min.z - 12, b.max.z + 12)};
        ASSERT_EQ(holding(lawnTop, p), inside(lawnRim, p) ? 1 : 0) << p.x << "," << p.y;
        const int wideHolds = holding(wideTop, p);
        ASSERT_LE(wideHolds, 1) << p.x << "," << p.y;
        if (wideHolds == 0) {
            ASSERT_TRUE(inside(wideRim, p));
            for (const glm::vec2 d : {glm::vec2(0.9f, 0.9f), glm::vec2(-0.9f, 0.9f), glm::vec2(0.9f, -0.9f),
                                      glm::vec2(-0.9f, -0.9f)})
                ASSERT_TRUE(inside(lawnRim, p + d)) << "the wide slab shows a hole at " << p.x << "," << p.y;
        }
    }
    // The lawn's cells of triangles, as a part of the view picks them, are each a few units across.
    int small = 0;
    for (const engine::Mesh::Block& cell : lawn.Cells())
        small += cell.bounds.max.x - cell.bounds.min.x <= 4.1f && cell.bounds.max.z - cell.bounds.min.z <= 4.1f;
    EXPECT_GE(small * 10, static_cast<int>(lawn.Cells().size()) * 7);
    EXPECT_GT(lawn.Cells().size(), 100u);
}

TEST_F(WorldViewTest, TheAtmosphereRepeatsWithTheZone) {
    Frame();
    ASSERT_TRUE(view->atmosphere);
    const auto homes = view->atmosphere->homes;
    view->Rebuild(true);
    EXPECT_EQ(view->atmosphere->homes, homes);
    view->atmosphere->Step(view->scene, 0);
    ASSERT_NE(view->scene.Get(view->atmosphere->airship), nullptr) << "the airship needs its picture";
    EXPECT_EQ(view->scene.Get(view->atmosphere->airship)->position, glm::vec3(-8, 4, 21));
    for (float t = 0; t < 20; t += 0.37f) {
        view->atmosphere->Step(view->scene, t);
        for (const auto mote : view->atmosphere->motes) {
            const float size = view->scene.Get(mote)->scale.x;
            EXPECT_GE(size, 0.035f);
            EXPECT_LE(size, 0.07f + 1e-6f);
        }
    }
}

}  // namespace
}  // namespace world

