/*
 * Builds the scene of the zone the keeper is in from the saved game state, then steps its camera,
 * figures and input frame by frame. Start hands the scene to the renderer and builds at once or
 * waits for sign-in; Rebuild drops the old nodes, then lays the terrain, the home or area content
 * and what all zones share, in that order. Update runs one of three modes, placing, garden editing
 * or normal play, and rebuilds when the saved zone or the management state differs from what was
 * built. The camera methods share manualView, heldView_, keptView_, roomZoom_ and allLandsZoom_,
 * which decide who steers the view and how far it may go. Pictures are looked up in several
 * sources and may be missing, so callers test for them.
 */
#include "world/WorldView.h"

#include "base/Grid.h"
#include "base/Random.h"
#include "base/Rounding.h"
#include "core/Catalog.h"
#include "core/ContentCatalog.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"
#include "online/GameHost.h"
#include "world/ViewportBounds018.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace world {
namespace {

using engine::Color;
using engine::NodeId;

constexpr int kPortraitLayer = 30;

// Twenty steps of draw order for each unit of z, falling as z rises: z = -3 gives 60 and z = 2
// gives -40, so what stands nearer the camera is drawn over what is behind.
int SortOrder(float z) { return base::RoundToInt(-20.0 * static_cast<double>(z)); }

const core::ContentArea* Area(int zone) {
    const auto& areas = core::ContentCatalog::Current().areas;
    return zone >= 0 && static_cast<std::size_t>(zone) < areas.size() ? &areas[static_cast<std::size_t>(zone)]
                                                                     : nullptr;
}

int AreaTemplate(int zone) {
    const auto* area = Area(zone);
    return area ? area->template_ : 0;
}

glm::vec3 ToVec(core::Point3 p) { return {p.x, p.y, p.z}; }


}  // namespace

// The shared contact shadow: a soft dark disc one unit across.
engine::Sprite SoftShadowSprite() {
    engine::Image pixels(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // 31.5 is the middle of pixels 0 to 63. The opacity falls from about a half there to
            // nothing at the circle's edge; the clamp matters in the corners, where 1 - d / 31.5
            // is negative and its fractional power would be no number.
            const float d = std::hypot(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f);
            const float a = std::clamp(1 - d / 31.5f, 0.0f, 1.0f);
            pixels.Set(x, y, engine::ToRgba8({0.05f, 0.08f, 0.12f, 0.5f * std::pow(a, 1.6f)}));
        }
    auto texture = std::make_shared<engine::Texture>(std::move(pixels));
    texture->SetName("Contact shadow");
    return engine::Sprite{texture, {0, 0, 64, 64}, {0.5f, 0.5f}, 64};
}

WorldView::WorldView() { worldMaterial_.gloss = 0.1f; }

WorldView::~WorldView() {
    // The renderer was given this object's scene and camera, so the view is taken out before they
    // go. The graphics may already be gone, and the handle is empty if Start never got one.
    if (auto* graphics = engine::Graphics::Current(); graphics && viewHandle_) graphics->RemoveView(viewHandle_);
}

core::GameService* WorldView::Game() const { return app ? app->Game.get() : nullptr; }

// Null until there is a host, a game and a state. Update checks it near the top of the frame, and
// the steps it calls then read *State() without a check of their own.
const core::GameState* WorldView::State() const {
    const auto* game = Game();
    return game && game->S ? game->S.get() : nullptr;
}

float WorldView::Aspect() const {
    return Cam.Aspect(std::max(1, engine::Screen::Width()), std::max(1, engine::Screen::Height()));
}

// ---- opening step ---------------------------------------------------------------------------------------------------

void WorldView::Start() {
    app = GetComponent<online::GameHost>();
    Cam.orthographicSize = 13.5f;
    Cam.clearColor = Color::FromHex("#121e38");
    Cam.cullingMask = ~(1u << kPortraitLayer);
    Cam.SetEuler({55, 0, 0});
    // The edit views only crop the picture, so that entering and leaving them moves nothing on screen.
    Cam.cropsFrame = true;
    scene.ambient = Color::FromHex("#8da4b9");
    scene.sun.rotation = engine::EulerDegrees({50, -35, 0});
    scene.sun.intensity = 1.05f;
    if (auto* graphics = engine::Graphics::Current()) viewHandle_ = graphics->AddView(scene, Cam, 0);
    cameraReady_ = true;
    // Behind a sign-in gate nobody sees the settlement, and entering the account builds it anew.
    if (app && !app->LoggedIn()) buildWaiting_ = true;
    else Rebuild(false);
}

// ---- rebuild --------------------------------------------------------------------------------------------------------

bool WorldView::Management() const {
    const auto* state = State();
    // Past quest 8 the keeper is hidden, the camera's usual point is fixed, and the home is built
    // without enemies or gate.
    return state && state->quest > 8;
}

// Throws the whole zone away and builds it anew from the saved state. With preserveView the
// player's pan, the kept view and the all-lands zoom survive; without it they are dropped and the
// view follows again. With no state it returns before buildWaiting_ is cleared, so a pending build
// stays pending.
void WorldView::Rebuild(bool preserveView) {
    const auto* state = State();
    if (!state) return;
    buildWaiting_ = false;
    if (!preserveView) keptView_.reset();
    ++RebuildCount;
    if (zoneRoot) scene.Destroy(zoneRoot);
    // What was built is noted in zone and builtManagement, which Update compares with the state.
    // zone has to be set before Terrain and the Build methods, which read it.
    zone = state->zone;
    builtManagement = Management();
    targetId.reset();
    route.clear();
    Entities.clear();
    obstacles.clear();
    followers.clear();
    followerIds.clear();
    gardenSprites021.clear();
    living.clear();
    roamers.clear();
    atmosphere.reset();
    // The garden hung under the old zoneRoot. An empty handle keeps RenderGarden from destroying
    // it a second time.
    gardenRoot = {};
    const auto names = core::Catalog::ZoneNames();
    zoneRoot = scene.Create(zone >= 0 && static_cast<std::size_t>(zone) < names.size()
                                ? names[static_cast<std::size_t>(zone)]
                                : "Tallory");
    Terrain();
    if (zone == 0)
        BuildHome();
    else
        BuildArea();
    BuildCommon();
    // The building being placed stays behind its preview, whatever rebuilds the zone meanwhile.
    if (placing_) HidePlacedBuilding();
    // A rebuild while a battle holds the screen keeps the new zone hidden until the battle gives the world back.
    if (suspended_) scene.Get(zoneRoot)->active = false;
    if (!preserveView) {
        manualView = pressStarted = dragging = false;
        allLandsZoom_ = 0;
    }
}

void WorldView::BuildHome() {
    const auto& game = *Game();
    const auto& state = *State();
    // Each building gets its entity, built or not; RefreshVisibility021 shows it once it has a
    // level or a target, so starting one needs no rebuild to show it. An obstacle is entered only
    // for those that stand or are under way now.
    for (int id = 0; id < core::Building::Count; ++id) {
        const glm::vec3 position = ToVec(game.BuildingPosition(id));
        Entity("building", std::string(core::Catalog::Buildings[static_cast<std::size_t>(id)].name), id, position,
               Art(true, id), id == 0 ? 1.35f : 1.12f);
        if (static_cast<std::size_t>(id) < state.buildings.size()) {
            const auto& b = state.buildings[static_cast<std::size_t>(id)];
            if (b.level > 0 || b.target > 0) obstacles.push_back(position);
        }
    }
    Entity("guide", "Lady Vesper", 0, {-3, 0, -3}, Art(false, 7), 0.85f);
    Entity("resident", "Rowan", 0, {-4, 0, 0}, Art(false, 0), 0.78f);
    Entity("resident", "Bram", 2, {12, 0, -2}, Art(false, 2), 0.9f);
}

void WorldView::BuildArea() {
    const std::array<std::array<int, 2>, 2> shown{{{3, 4}, {1, 5}}};
    if (zone == 1 || zone == 2) {
        const auto& pair = shown[static_cast<std::size_t>(zone - 1)];
        const std::array<glm::vec3, 2> spots{glm::vec3{-4, 0, 2}, glm::vec3{5, 0, 2}};
        for (std::size_t i = 0; i < 2; ++i) {
            const int r = pair[i];
            Entity("resident", std::string(core::Catalog::Residents[static_cast<std::size_t>(r)].name), r, spots[i],
                   Art(false, r), 0.9f);
        }
    }
    if (AreaTemplate(zone) == 2) {
        const auto side = Art(true, 6), middle = Art(true, 7);
        if (side) Billboard("Old chapel sanctuary", *side, {-10, 0, 14}, 1.4f, zoneRoot);
        if (side) Billboard("Old chapel sanctuary", *side, {10, 0, 14}, 1.4f, zoneRoot);
        if (middle) Billboard("Old chapel sanctuary", *middle, {0, 0, 14}, 1.9f, zoneRoot);
    }
}

// Nodes, enemies, the gate, the keeper, the marker and the camera: every zone.
void WorldView::BuildCommon() {
    const auto& game = *Game();
    const auto& state = *State();
    const bool management = Management();
    const bool chapel = AreaTemplate(zone) == 2;
    for (int n = 0; n < 8; ++n) {
        // Resource kinds go 1, 2, 3 in turn; in a chapel area the even places take 4 instead, so
        // the eight read 4, 2, 4, 1, 4, 3, 4, 2.
        const int r = chapel && n % 2 == 0 ? 4 : n % 3 + 1;
        // The reference is into Entities and the next Entity call may move that list, so it is
        // used up within this turn of the loop.
        auto& node = Entity("node", std::string(core::Catalog::ResourceNames[static_cast<std::size_t>(r)]), n,
                            ToVec(game.ResourcePosition(n)), std::nullopt, 1);
        node.resource = r;
        Dress(node.pos, r == 1 ? 5 : r == 3 ? 4 : 2, 0.45f, node.root);
    }
    // Two enemies at home before management and none after, four in other zones. A common one has
    // 35 health for each zone plus 65, so 100 in zone 1.
    const int slots = zone == 0 ? (management ? 0 : 2) : 4;
    for (int i = 0; i < slots; ++i) {
        const glm::vec3 position{i % 2 == 0 ? 18.0f : 24.0f, 0, 7.0f * base::CellOf(i, 2).row + 2};
        const bool boss = i == 3 && chapel;
        auto& enemy = boss ? Entity("enemy", "Raven Warden", 3, position, Art(false, 8), 1.7f)
                           : Entity("enemy", "Curse Shade", i, position, ShadeArt(), 0.4f);
        enemy.boss = boss;
        enemy.hp = enemy.maxHP = boss ? 650.0f : 35.0f * static_cast<float>(zone) + 65;
    }
    if (!(zone == 0 && management)) {
        const bool home = zone == 0;
        Entity("gate", home ? "Whisperwood trail" : zone == 1 ? "Chapel trail" : "Homeward trail",
               home ? 1 : zone == 1 ? 2 : 0, {30, 0, -2}, std::nullopt, 1);
        Dress({30, 0, -4}, 3, 0.8f, zoneRoot);
        Dress({30, 0, 0}, 3, 0.8f, zoneRoot);
    }

    const glm::vec3 keeper{state.x, 0, state.z};
    Player = scene.Create("Keeper", zoneRoot);
    scene.Get(Player)->position = keeper;
    if (const auto art = Art(false, 6)) {
        playerArt = Billboard("Keeper art", *art, keeper, 0.83f, Player);
        Animate(playerArt, 0);
    } else {
        playerArt = {};
    }
    SoftShadow(keeper, 0.9f, Player);
    marker = Shape("Destination", engine::PrimitiveKind::Cylinder, keeper, {0.55f, 0.018f, 0.55f},
                   Color::FromHex("#6df2d1"));
    scene.Get(marker)->active = false;

    // Puts the camera where FollowKeeper would bring it, so that a new zone opens without a glide.
    // ViewCenter reads the Player node, so this comes after the keeper is placed. At size 13.5 the
    // distance is 24, as 1.6 * 13.5 is just 21.6; at 19 it is 30.4.
    Cam.position = ViewCenter() - Cam.Forward() * std::max(1.6f * Cam.orthographicSize, 24.0f);
    lastPos = keeper;
    RefreshVisibility021();
}

// ---- scene primitives -----------------------------------------------------------------------------------------------

WorldEntity& WorldView::Entity(const std::string& kind, const std::string& name, int index, glm::vec3 pos,
                               const SpriteRef& art, float scale) {
    WorldEntity entity;
    entity.kind = kind;
    entity.name = name;
    entity.index = index;
    entity.pos = entity.home = pos;
    // The game service is asked about nodes and enemies by this text: node 3 of zone 1 is
    // 1-node-3. Kind and index together must therefore be unique within a zone.
    entity.id = std::to_string(zone) + "-" + kind + "-" + std::to_string(index);
    entity.root = scene.Create(name, zoneRoot);
    scene.Get(entity.root)->position = pos;
    if (art) {
        entity.sprite = Billboard(name + " art", *art, pos, scale, entity.root);
        if (kind == "resident" || kind == "guide") Animate(entity.sprite, 0);
        if (kind == "enemy") Animate(entity.sprite, 2);
    }
    SoftShadow(pos, 1.4f * scale, entity.root);
    Entities.push_back(std::move(entity));
    return Entities.back();
}

NodeId WorldView::Billboard(const std::string& name, const engine::Sprite& art, glm::vec3 p, float scale,
                            NodeId parent) {
    const NodeId id = scene.Create(name, parent);
    // p is a point in the world, whatever the parent's place. The picture is turned to the
    // camera's rotation and sorted by p.z at this moment; nothing here follows later changes, so
    // whatever moves a sprite in depth sets its order again.
    scene.SetWorldPosition(id, p);
    scene.SetWorldRotation(id, Cam.rotation);
    auto& node = *scene.Get(id);
    node.scale = glm::vec3(scale);
    node.sprite = engine::SpriteRenderer{.sprite = art, .order = SortOrder(p.z)};
    return id;
}

void WorldView::SoftShadow(glm::vec3 p, float size, NodeId parent) {
    if (!softShadow) softShadow = SoftShadowSprite();
    const NodeId id = scene.Create("Contact shadow", parent);
    // Laid flat just above the roads, which lie at 0.1 and 0.11 at most. The order -2000 puts it
    // under the sprites: SortOrder reaches that only at z = 100.
    scene.SetWorldPosition(id, p + glm::vec3(0, 0.11f, 0));
    scene.SetWorldRotation(id, engine::EulerDegrees({90, 0, 0}));
    auto& node = *scene.Get(id);
    node.scale = {1.8f * size, size, 1};
    node.sprite = engine::SpriteRenderer{.sprite = *softShadow, .order = -2000};
}

NodeId WorldView::Shape(const std::string& name, engine::PrimitiveKind type, glm::vec3 pos, glm::vec3 size,
                        Color color, NodeId parent) {
    const NodeId id = scene.Create(name, parent ? parent : zoneRoot);
    scene.SetWorldPosition(id, pos);
    auto& node = *scene.Get(id);
    node.scale = size;
    auto material = std::make_shared<engine::Material>(worldMaterial_);
    material->color = color;
    material->gloss = 0.05f;
    node.mesh = engine::MeshRenderer{.mesh = engine::MakePrimitive(type), .material = std::move(material)};
    return id;
}

void WorldView::Dress(glm::vec3 p, int id, float size, NodeId parent) {
    const auto art = DecorArt(id);
    if (!art) return;
    const NodeId node = Billboard("Garden detail", *art, p, size, parent ? parent : zoneRoot);
    if (id == 0 || id == 1) Animate(node, 1);
}

// Hands the node to LateUpdate, which rewrites the deform each frame. An entry outlives its node
// and is passed over from then on, until Rebuild empties the list.
void WorldView::Animate(NodeId node, int kind) {
    living.push_back({.node = node, .kind = kind});
    if (auto* n = scene.Get(node); n && n->sprite) n->sprite->deform = engine::SpriteDeform{.kind = kind};
}

// ---- visibility and upkeep ------------------------------------------------------------------------------------------

void WorldView::RefreshVisibility021() {
    const auto* game = Game();
    const auto* state = State();
    if (!game || !state) return;
    const bool management = Management();
    if (auto* keeper = scene.Get(Player)) keeper->active = !management;
    for (auto& entity : Entities) {
        auto* root = scene.Get(entity.root);
        if (!root) continue;
        if (entity.kind == "building") {
            const auto i = static_cast<std::size_t>(entity.index);
            const auto b = i < state->buildings.size() ? state->buildings[i] : core::BuildingState{};
            root->active = b.level > 0 || b.target > 0;
            if (auto* art = scene.Get(entity.sprite); art && art->sprite)
                art->sprite->color = b.level > 0 ? Color::White() : Color{0.65f, 0.8f, 0.85f, b.target > 0 ? 0.8f : 0};
        } else if (entity.kind == "guide") {
            root->active = !management;
        } else if (entity.kind == "resident") {
            const auto i = static_cast<std::size_t>(entity.index);
            root->active = !(i < state->residents.size() && state->residents[i].recruited);
        } else if (entity.kind == "node") {
            root->active = game->Available(entity.id);
        } else if (entity.kind == "enemy") {
            const bool available = game->Available(entity.id);
            // Compared before active is overwritten below: the change from hidden to available
            // restores the enemy, so one that stays available keeps its wounds and its place.
            if (available && !root->active) {  // back from its respawn: full health at its spawn point
                entity.hp = entity.maxHP;
                entity.pos = entity.home;
                scene.SetWorldPosition(entity.root, entity.home);
            }
            root->active = available;
            if (auto* art = scene.Get(entity.sprite); available && art && art->sprite)
                art->sprite->order = SortOrder(entity.pos.z);
        }
    }
}

void WorldView::UpkeepEntities() {
    RefreshVisibility021();
    const auto* game = Game();
    for (auto& entity : Entities) {
        if (entity.kind != "building") continue;
        const int w = game->Worker(entity.index);
        // The worker is noted even when it is no one, so the figure is made again on a change and
        // not every frame. It hangs under the building's root and is hidden along with it.
        if (w == entity.worker) continue;
        scene.Destroy(entity.workerRoot);
        entity.workerRoot = {};
        entity.worker = w;
        if (w < 0 || w >= static_cast<int>(core::Catalog::Residents.size())) continue;
        entity.workerRoot = scene.Create("Working " + std::string(core::Catalog::Residents[static_cast<std::size_t>(w)].name),
                                         entity.root);
        if (const auto art = Art(false, w)) {
            const NodeId figure = Billboard("Worker", *art, entity.pos + glm::vec3(1.8f, 0, -1.2f), 0.6f, entity.workerRoot);
            Animate(figure, w == 4 ? 2 : 0);
        }
    }
}

// ---- per-frame step -------------------------------------------------------------------------------------------------

void WorldView::Update() {
    if (buildWaiting_ && app && app->LoggedIn()) Rebuild(false);
    if (!app || !State() || !scene.Valid(Player)) return;
    if (app->Battle && app->Battle->Active()) return;
    if (!app->LoggedIn()) return;
    UpdateEditViewport0181();
    // Placing and garden editing each take the whole frame: the keeper, followers, roamers and
    // upkeep wait until the edit ends, and a change of zone is not acted on before then.
    if (placing_) {
        PlacementUpdate();
        RefreshEditGrid();
        return;
    }
    if (editingGarden_) {
        HandleGardenInput0181();
        const CameraLandHold land(*this);
        ConstrainHomeCamera018();
        RefreshEditGrid();
        return;
    }
    if (State()->zone != zone || builtManagement != Management()) {
        Rebuild(false);
        return;
    }
    FollowSavedKeeper();
    SyncFollowers();
    const bool pageOpen = app->UI && !app->UI->Page().empty();
    if (!pageOpen) PlayerInput();
    if (!State() || State()->zone != zone) return;  // a gate was used: the next frame rebuilds
    if (auto* mark = scene.Get(marker)) mark->active = !route.empty();
    PresentKeeper();
    {
        const CameraLandHold land(*this);
        // Order matters: the zoom and the foot are eased first because ViewCenter, used by
        // FollowKeeper, depends on both. The last step bounds the camera where it now stands,
        // after the glide.
        EaseRoomZoom();
        EaseKeeperFoot();
        FollowKeeper();
        ConstrainHomeCamera018();
    }
    MoveFollowers();
    UpkeepEntities();
    StepAtmosphere();
    StepRoamers();
}

void WorldView::FollowSavedKeeper() {
    const auto& state = *State();
    const glm::vec3 saved{state.x, 0, state.z};
    // The saved position rules: at a gap of more than half a unit the figure jumps there and drops
    // its route and target, which were planned from the old place. Smaller gaps are left alone.
    if (glm::distance(scene.WorldPosition(Player), saved) > 0.5f) {
        scene.SetWorldPosition(Player, saved);
        route.clear();
        targetId.reset();
    }
    if (auto* keeper = scene.Get(Player)) keeper->active = !Management();
    if (Management()) {
        route.clear();
        targetId.reset();
    }
}

void WorldView::PlayerInput() {
    using engine::Input;
    WalkByKeys();
    HandleWorldInput();
    if (Input::GetKeyDown(engine::Key::E)) InteractNearest();
    if (Input::GetKey(engine::Key::Space)) AttackNearest();
    else if (!targetId) requestedBattle_.clear();
    if (Input::GetKeyDown(engine::Key::Q)) Game()->Heal(false);
    FollowRoute();
    const float wheel = Input::MouseScrollDelta().y;
    if (wheel != 0) Zoom(wheel * kWheelZoom);
}

void WorldView::LateUpdate() {
    const float dt = std::max(engine::Time::Delta(), 0.001f);
    const auto time = static_cast<float>(engine::Time::Elapsed());
    for (auto& art : living) {
        auto* node = scene.Get(art.node);
        if (!node || !node->sprite || !node->sprite->deform) continue;
        const glm::vec3 position = scene.WorldPosition(art.node);
        if (!art.prepared) {
            art.prepared = true;
            // A random start within one turn of the wave keeps like figures from moving in step.
            // Setting previous to the present place makes the first speed zero.
            art.phase = base::Random::Value() * 6.28f;
            art.previous = position;
        }
        // Speed from 0 to 1, full at about 2.9 units a second; 2 units a second give 0.7. It is
        // eased below so that the motion does not snap on starts and stops.
        const float target = std::clamp(glm::distance(position, art.previous) / dt * 0.35f, 0.0f, 1.0f);
        art.previous = position;
        art.speed += (target - art.speed) * std::clamp(6 * dt, 0.0f, 1.0f);
        // Summed frame by frame, from 4 a second at rest to 13 at full speed. Time multiplied by a
        // changing rate would make the stride jump.
        art.gait += dt * (9 * art.speed + 4);
        *node->sprite->deform = {art.kind, time + art.phase, art.speed, art.gait};
    }
}

void WorldView::UpdateEditViewport0181() {
    const bool editing = placing_ || editingGarden_;
    Cam.viewport = editing && app && app->UI ? app->UI->EditViewport0181(editingGarden_) : engine::Rect{0, 0, 1, 1};
}

// ---- camera ---------------------------------------------------------------------------------------------------------

glm::vec3 WorldView::ViewCenter() const {
    if (manualView && !heldView_) return BoundHomeCenter018(lookAt);
    const glm::vec3 usual = RoomCenter();
    // Judged with foot 0, as in EaseKeeperFoot. With the eased foot the answer would change the
    // bounds it was worked out from.
    const auto rise = KeeperRise(BoundHomeCenter(usual, 0));
    if (!rise) return BoundHomeCenter018(usual);
    // Raising the look-at point along the ground lowers the picture by its rise along the camera's up.
    const int w = std::max(1, engine::Screen::Width()), h = std::max(1, engine::Screen::Height());
    // Ground depth is seen foreshortened by sin 55, hence the division: 100 pixels at 0.025 units
    // each are 2.5 units on the screen and about 3.05 along z.
    return BoundHomeCenter018(BoundHomeCenter(usual, 0) - glm::vec3(0, 0, *rise * Cam.UnitsPerPixel(w, h) / kSin55));
}

glm::vec3 WorldView::UsualCenter() const {
    if (Management()) return {2, 0, 2};
    return scene.WorldPosition(Player) + glm::vec3(0, 0, 3);
}

glm::vec3 WorldView::RoomCenter() const { return manualView ? lookAt : UsualCenter(); }

std::optional<online::KeeperRoom> WorldView::KeeperRoom() const {
    if (zone != 0 || placing_ || editingGarden_ || !app || !app->UI) return std::nullopt;
    return app->UI->KeeperRoom();
}

bool WorldView::BuildingInRoom(const online::KeeperRoom& room) {
    // Tests the overlap from left to right alone; the height is KeeperRise's concern. Edges that
    // merely touch do not count.
    return room.building && room.building->XMax() > room.room.x && room.building->x < room.room.XMax();
}

std::optional<WorldView::FigureSpan> WorldView::RoomFigure(glm::vec3 center, const online::KeeperRoom& room,
                                                           bool building, bool keeper) const {
    // About the height of the keeper's art, in world units.
    constexpr float kKeeperHeight = 2.2f;
    const int w = std::max(1, engine::Screen::Width()), h = std::max(1, engine::Screen::Height());
    const float unit = Cam.UnitsPerPixel(w, h);
    // The camera looks at `center` down its axis: a point stands off the picture's middle by its offset along the
    // camera's up.
    const glm::vec3 middle = scene.WorldPosition(Player) + 0.5f * kKeeperHeight * Cam.Up();
    // The screen height in pixels that the keeper's middle would have if the camera looked at
    // `center`, which lets callers try a view without moving the camera.
    const float y = Cam.ViewRect(w, h).Center().y + glm::dot(middle - center, Cam.Up()) / unit;
    const float half = 0.5f * kKeeperHeight / unit;
    // In management view the keeper is hidden: the building stands there alone.
    std::optional<FigureSpan> span;
    if (keeper && !Management()) span = FigureSpan{y - half, y + half};
    if (!building || !BuildingInRoom(room)) return span;
    const engine::Rect& b = *room.building;
    // The picture moves the building and the keeper's spot alike: it keeps its offset from that spot on the screen.
    const auto sh = static_cast<float>(h);
    const float now = Cam.WorldToScreenPoint(middle, w, h).y;
    // The building's rectangle is where it stands now, so it is carried over by the keeper's
    // shift: with the keeper at 500 now and at 400 in the tried view, a building from 600 to 800
    // becomes 500 to 700.
    const FigureSpan shown{y + b.y * sh - now, y + b.YMax() * sh - now};
    if (!span) return shown;
    return FigureSpan{std::min(span->low, shown.low), std::max(span->high, shown.high)};
}

// Pixels by which the picture must rise to bring the figures into the free part of the screen,
// negative to lower it. Nothing comes back if there is no such room, the player moves the view, or
// the figures already fit where they are.
std::optional<float> WorldView::KeeperRise(glm::vec3 center) const {
    const auto keeperRoom = KeeperRoom();
    if (!keeperRoom || (manualView && !heldView_)) return std::nullopt;
    // The view an edit left is about the building just placed: without that in the room it stays where it is.
    const bool held = manualView;
    if (held && !BuildingInRoom(*keeperRoom)) return std::nullopt;
    const engine::Rect& room = keeperRoom->room;
    const auto h = static_cast<float>(std::max(1, engine::Screen::Height()));
    const float low = room.y * h, high = room.YMax() * h;
    // The room's building joins the keeper where both fit in it; else he stands there alone, or in the view an edit
    // left the building does.
    auto span = RoomFigure(center, *keeperRoom, true, true);
    if (span && span->Height() > high - low && !Management()) span = RoomFigure(center, *keeperRoom, held, !held);
    if (!span || (span->low >= low && span->high <= high)) return std::nullopt;
    // A building too tall for the room stands on its foot, clear of the panel below, and reaches under the top band.
    if (span->Height() > high - low) return Management() || held ? std::optional(low - span->low) : std::nullopt;
    // Centres the figures: a room from 400 to 1000 and figures from 300 to 500 give 700 - 400 =
    // 300.
    return 0.5f * (low + high) - 0.5f * (span->low + span->high);
}

void WorldView::EaseRoomZoom() {
    // A view the player moves keeps the zoom it has.
    if (manualView && !heldView_) return;
    // roomZoom_ remembers the player's own zoom while the view is widened for the room, and is
    // empty otherwise. It is the size to return to, so the widened one must not be taken for it.
    const float own = roomZoom_.value_or(Cam.orthographicSize);
    const float wanted = RoomZoom(own);
    if (!roomZoom_) {
        if (wanted <= own) return;
        roomZoom_ = own;
    }
    // An exponential share, so the pace hardly depends on the frame rate: about 5 percent in a
    // 60th of a second, 95 percent after a full second.
    const float k = std::clamp(1 - std::exp(-3 * engine::Time::Delta()), 0.0f, 1.0f);
    Cam.orthographicSize += (wanted - Cam.orthographicSize) * k;
    // Back at the player's own zoom, the view is the player's again.
    if (wanted <= own && std::abs(Cam.orthographicSize - own) < 0.01f) {
        Cam.orthographicSize = own;
        roomZoom_.reset();
    }
}

float WorldView::RoomZoom(float own) const {
    const auto room = KeeperRoom();
    if (!room || !room->building) return own;
    const float height = room->room.height * static_cast<float>(std::max(1, engine::Screen::Height()));
    const auto figure = RoomFigure(RoomCenter(), *room, true, true);
    if (!figure || height <= 0) return own;
    // A building far above or below the keeper is not worth a much wider view; a little air keeps the figures off
    // the room's edges.
    constexpr float kReach = 1.6f, kAir = 1.06f;
    // The figure is measured at the present size, which may still be easing. Scaling it back to
    // the player's own zoom keeps the goal steady while the view widens.
    const float tall = figure->Height() * Cam.orthographicSize / own;  // as they stand at the player's own zoom
    if (tall <= height || tall > kReach * height) return own;
    // For example own 10, a room of 400 pixels and figures 500 tall give 10 * 1.06 * 500 / 400 =
    // 13.25, unless the home's limit is lower. Figures above 640 pixels, 1.6 times the room, have
    // already left the zoom as it is.
    return std::max(own, std::min(MaximumHomeZoom018(), own * kAir * tall / height));
}

void WorldView::EaseKeeperFoot() {
    const auto room = KeeperRoom();
    const float target = room && KeeperRise(BoundHomeCenter(RoomCenter(), 0)) ? std::clamp(room->foot, 0.0f, 1.0f) : 0.0f;
    const float k = std::clamp(1 - std::exp(-3 * engine::Time::Delta()), 0.0f, 1.0f);
    keeperFoot_ = std::abs(target - keeperFoot_) < 1e-4f ? target : keeperFoot_ + (target - keeperFoot_) * k;
}

core::HomeRect WorldView::CameraLand018() const {
    // A held land goes before all else: while one is held, the camera steps work with the same
    // bounds.
    if (heldLand_) return *heldLand_;
    if (allLandsZoom_ > 0) return core::GameService::kAllLands;
    const auto bounds = Game() ? Game()->HomeRenderBounds() : core::HomeRect{};
    const core::HomeRect land{bounds.x - 1.5f, bounds.z - 1.5f, bounds.width + 3, bounds.depth + 3};
    if (!keptView_) return land;
    // The smallest rectangle around both: land from -10 to 10 and a kept view from 5 to 14 give
    // -10 to 14, so the kept view lies within the bounds.
    const float x0 = std::min(land.x, keptView_->x), z0 = std::min(land.z, keptView_->z);
    const float x1 = std::max(land.x + land.width, keptView_->x + keptView_->width);
    const float z1 = std::max(land.z + land.depth, keptView_->z + keptView_->depth);
    return {x0, z0, x1 - x0, z1 - z0};
}

// Notes the ground now on the screen as allowed, so that leaving an edit does not pull the camera
// back inside the land. It lasts until the player zooms or drags, or a rebuild resets the view.
void WorldView::KeepViewAfterEditing() {
    keptView_.reset();
    if (zone != 0) return;
    const int w = std::max(1, engine::Screen::Width()), h = std::max(1, engine::Screen::Height());
    const auto middle = GroundUnder({0.5f * static_cast<float>(w), 0.5f * static_cast<float>(h)});
    if (!middle) return;
    const float halfWidth = Cam.orthographicSize * Aspect(), halfDepth = Cam.orthographicSize / kSin55;
    keptView_ = core::HomeRect{middle->x - halfWidth, middle->z - halfDepth, 2 * halfWidth, 2 * halfDepth};
}

float WorldView::MaximumHomeZoom018() const {
    if (zone != 0) return kZoneZoom;
    if (allLandsZoom_ > 0) return allLandsZoom_;
    return std::min(kHomeZoom, ViewportBounds018::MaximumSize(CameraLand018(), Aspect(), 55));
}

glm::vec3 WorldView::BoundHomeCenter018(glm::vec3 point) const {
    return BoundHomeCenter(point, placing_ || editingGarden_ ? 0 : keeperFoot_);
}

glm::vec3 WorldView::BoundHomeCenter(glm::vec3 point, float foot) const {
    if (zone != 0) return point;
    // The part of the land in the picture is bounded, not the whole frame: while the editors crop the picture to
    // the band between their bars, the land beneath the bars stays out of it, and the land's edge may come up to
    // the bar's edge (while placing, to the edge of a card across the picture).
    const int w = std::max(1, engine::Screen::Width()), h = std::max(1, engine::Screen::Height());
    const engine::Rect frame = Cam.ViewRect(w, h);
    engine::Rect picture = placing_ && placementClearing_ ? *placementClearing_ : Cam.PixelViewport(w, h);
    // While the view brings the keeper into his room the land may end behind the bars at the screen's foot.
    if (const float cut = foot * static_cast<float>(h) - picture.y; cut > 0 && cut < picture.height) {
        picture.y += cut;
        picture.height -= cut;
    }
    const float unit = Cam.UnitsPerPixel(w, h);
    const glm::vec2 scale{unit, unit / kSin55};
    // What is bounded is the picture's middle, which differs from the camera's when part of the
    // screen is cut off. The point is shifted to that middle, bounded, and shifted back. With the
    // lowest 200 of 1000 pixels cut, the middle lies at 600 instead of 500.
    const glm::vec2 offset = (picture.Center() - frame.Center()) * scale;
    const glm::vec2 half = glm::vec2(picture.width, picture.height) * 0.5f * scale;
    const glm::vec2 c = ViewportBounds018::Center(CameraLand018(), glm::vec2(point.x, point.z) + offset, half) - offset;
    return {c.x, 0, c.y};
}

void WorldView::Zoom(float delta) {
    // A delta of 0 is a pure check of the limits: it keeps keptView_ and roomZoom_, which a real
    // zoom gives up, except that keptView_ stays while placing.
    if (delta != 0 && !placing_) keptView_.reset();
    if (delta != 0) roomZoom_.reset();
    // The upper limit is raised to the minimum if the land is very small, as std::clamp needs its
    // limits in order.
    Cam.orthographicSize = std::clamp(Cam.orthographicSize + delta, kMinimumZoom, std::max(kMinimumZoom, MaximumHomeZoom018()));
}

void WorldView::ConstrainHomeCamera018() {
    Zoom(0);
    if (zone != 0) return;
    lookAt = BoundHomeCenter018(lookAt);
    const int w = std::max(1, engine::Screen::Width()), h = std::max(1, engine::Screen::Height());
    const engine::Ray ray = Cam.ScreenPointToRay({0.5f * static_cast<float>(w), 0.5f * static_cast<float>(h)}, w, h);
    const auto hit = engine::Plane::Through({0, 1, 0}, {0, 0, 0}).Raycast(ray);
    if (!hit || *hit <= 0) return;
    const glm::vec3 p = ray.At(*hit);
    // Shifts the camera level with the ground by as much as the point in the middle of the screen
    // is out of bounds; height and tilt stay.
    Cam.position += BoundHomeCenter018(p) - glm::vec3(p.x, 0, p.z);
}

void WorldView::FollowKeeper() {
    const glm::vec3 target = ViewCenter() - Cam.Forward() * std::max(24.0f, 1.6f * Cam.orthographicSize);
    const float k = std::clamp(1 - std::exp(-3 * engine::Time::Delta()), 0.0f, 1.0f);
    Cam.position += (target - Cam.position) * k;
}

void WorldView::FocusOn(glm::vec3 point) {
    allLandsZoom_ = 0;
    manualView = true;
    heldView_ = false;
    lookAt = point;
    // 20 up and 14 back is a slope of 55 degrees, the camera's tilt, so the point comes to the
    // middle of the screen at once.
    Cam.position = point + glm::vec3(0, 20, -14);
}

void WorldView::FocusLand(int element) {
    if (!Game() || !Game()->SelectHome(element + 1)) return;
    Rebuild(false);
    roomZoom_.reset();
    Cam.orthographicSize = 19;
}

void WorldView::ShowAllLands(glm::vec3 point, float size) {
    // FocusOn clears allLandsZoom_, so the size has to be set after it.
    FocusOn(point);
    allLandsZoom_ = std::max(kMinimumZoom, size);
    roomZoom_.reset();
    Cam.orthographicSize = allLandsZoom_;
}

void WorldView::CenterCamera() {
    manualView = pressStarted = dragging = false;
    allLandsZoom_ = 0;
}

void WorldView::SuppressWorldPointer() {
    pressStarted = dragging = false;
    // The press is forgotten and world input rests through the next frame: after a call in frame
    // 100 it is read again in 102.
    worldInputResumeFrame = engine::Time::FrameCount() + 1;
}

void WorldView::HandleWorldInput() {
    using engine::Input;
    if (engine::Time::FrameCount() <= worldInputResumeFrame) return;
    if (Input::TouchCount() == 2) {
        const auto a = Input::GetTouch(0), b = Input::GetTouch(1);
        const float now = glm::distance(a.position, b.position);
        const float before = glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
        Zoom((now - before) * kPinchZoom);
        pressStarted = false;
        return;
    }
    const glm::vec2 pointer = Input::MousePosition();
    const auto blocks = [&] { return app->UI && app->UI->Blocks(pointer.x, pointer.y); };
    if (Input::GetMouseButtonDown(0) && !blocks()) {
        pressStarted = true;
        press = {pointer.x, pointer.y, 0};
        // Where the view stood at the press. The pan is worked out from here and from the whole
        // way the pointer has gone, so no error adds up from frame to frame.
        panOrigin = ViewCenter();
        dragging = false;
    }
    if (pressStarted && Input::GetMouseButton(0) &&
        glm::distance(pointer, glm::vec2(press.x, press.y)) > kDragThreshold) {
        dragging = manualView = true;
        heldView_ = false;
        keptView_.reset();
        const float w = 2 * Cam.orthographicSize / static_cast<float>(std::max(1, engine::Screen::Height()));
        // With size 13.5 on a screen 1080 high a pixel is 0.025 units, so dragging 100 to the
        // right moves the point 2.5 towards negative x, and 100 up moves it about 3.05 towards
        // negative z.
        lookAt = {panOrigin.x - w * (pointer.x - press.x), panOrigin.y, panOrigin.z - w * (pointer.y - press.y) / kSin55};
        if (zone != 0) {
            lookAt.x = std::clamp(lookAt.x, -23.0f, 34.0f);
            lookAt.z = std::clamp(lookAt.z, -17.0f, 22.0f);
        } else if (const auto* game = Game()) {
            const auto bounds = game->HomeBounds();
            lookAt.x = std::clamp(lookAt.x, bounds.x, bounds.x + bounds.width);
            lookAt.z = std::clamp(lookAt.z, bounds.z, bounds.z + bounds.depth);
        }
    }
    if (Input::GetMouseButtonUp(0) && pressStarted) {
        pressStarted = false;
        // Read before dragging is cleared. A tap is a press and a release both off the interface,
        // with no drag between.
        const bool tap = !dragging && !blocks();
        dragging = false;
        if (tap) Tap(pointer);
    }
}

// ---- art ------------------------------------------------------------------------------------------------------------

SpriteRef WorldView::Art(bool building, int i) {
    // Sources are tried in order: special pictures by number, the shared sheets, then a file named
    // by the balance tables. An empty result means no picture, and Entity then makes the entity
    // without one.
    SpriteRef sprite;
    if (building) {
        if (i == core::Building::Observatory) return ShopArt016::Observatory();
        if (i >= 13 && i <= 17) return DurerovuArt::Building(i);
        if (i > 10) i = 10;
        if (i == 9) return CreatureArt::Summoner();
        sprite = CreatureArt::Building(i);
        if (!sprite) sprite = MobileArt::Get("buildings", i);
        if (!sprite && i == 1) {
            if (!cleanedApothecary)
                cleanedApothecary = WholeSprite(LoadArt("Art/World/apothecary-clean"), {0.5f, 0.04f}, 3.265625f, true);
            sprite = cleanedApothecary;
        }
    } else {
        sprite = MobileArt::Get("residents", i);
    }
    if (sprite) return sprite;
    const auto* game = Game();
    if (!game || i < 0) return std::nullopt;
    const auto& keys = building ? game->Balance.buildingArt : game->Balance.characterArt;
    if (static_cast<std::size_t>(i) >= keys.size()) return std::nullopt;
    const std::string name =
        std::string("Art/Sprites/") + (building ? "Buildings/" : "Characters/") + keys[static_cast<std::size_t>(i)];
    return WholeSprite(LoadArt(name), {0.5f, 0.05f}, building ? 3.8f : 2.5f);
}

SpriteRef WorldView::DecorArt(int id) {
    if (auto sprite = MobileArt::Get("environment", id)) return sprite;
    // The sheet is cut once into two rows of three and kept; a failed load leaves the list empty
    // and is tried again on the next call. Cell 4 starts one width in at height 0, while cells 0
    // to 2 start at h.
    if (environment.empty()) {
        const auto texture = LoadArt("Art/World/environment");
        if (!texture) return std::nullopt;
        const float w = static_cast<float>(texture->Width()) / 3, h = static_cast<float>(texture->Height()) / 2;
        for (int cell = 0; cell < 6; ++cell)
            environment.push_back(engine::Sprite{texture,
                                                  {w * static_cast<float>(cell % 3), cell < 3 ? h : 0, w, h},
                                                  {0.5f, 0.04f},
                                                  128});
    }
    if (id < 0 || id >= 6) return std::nullopt;
    return environment[static_cast<std::size_t>(id)];
}

SpriteRef WorldView::ShadeArt() {
    if (!shade) {
        auto texture = LoadArt("Art/World/shade");
        if (!texture) return std::nullopt;
        const engine::Rect rect{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
        shade = engine::Sprite{texture, rect, {0.5f, 0.12f}, 128};
    }
    return shade;
}

}  // namespace world
