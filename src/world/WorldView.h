#pragma once
// The world view: the player's home (zone 0) or one content area drawn as a tilted orthographic scene of flat
// camera-facing sprites standing on generated ground. It owns the scene and the world camera, rebuilds the zone
// from the saved state when asked (`Rebuild`), keeps the list of interactive things (`Entities`) in step with the
// state every frame, and turns the mouse, touches and wheel into camera pans and zooms.

#include "core/GameService.h"
#include "engine/core/Component.h"
#include "engine/render/Scene.h"
#include "online/Hooks.h"
#include "world/Art.h"

#include <glm/vec3.hpp>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace online {
class GameHost;
}

namespace world {

// One interactive thing of the current zone; its id (zone-kind-index) keys the saved cooldowns and gathered ids.
struct WorldEntity {
    std::string id;
    std::string name;
    std::string kind;  // "building", "guide", "resident", "node", "enemy", "gate"
    int index = 0;
    int resource = 0;
    int worker = -1;
    glm::vec3 pos{0.0f};
    glm::vec3 home{0.0f};
    engine::NodeId root;
    engine::NodeId workerRoot;
    engine::NodeId sprite;  // the billboard's node; none without art
    float hp = 0, maxHP = 0;
    bool boss = false;
};

// A sprite bent every frame by the renderer (kind 0 walker, 1 sway, 2 floater), its motion smoothed here. It takes
// its random phase at its first frame, not when the zone is built, so that the ground's seeded draws stay in their
// order whatever stands on it.
struct LivingArt {
    engine::NodeId node;
    int kind = 0;
    bool prepared = false;
    float phase = 0;
    float speed = 0;
    float gait = 0;
    glm::vec3 previous{0.0f};
};

// The ambience over a zone: the moon ferry drifting across the sky behind the settlement and 22 glowing fireflies
// hovering over the ground. Built with the zone under its object "Living tallory atmosphere" and freed with it.
struct TalloryAtmosphere {
    static constexpr int kMotes = 22;
    engine::NodeId airship;
    std::array<engine::NodeId, kMotes> motes{};
    std::array<glm::vec3, kMotes> homes{};
    engine::Material basis;

    // Builds the ferry and the fireflies under `root`; the fireflies' homes are drawn from the scene's generator.
    void Initialize(engine::Scene& scene, engine::NodeId root, const engine::Material& material);
    // A primitive child of `parent` with a copy of `basis` in that colour.
    engine::NodeId Part(engine::Scene& scene, const std::string& name, engine::PrimitiveKind type,
                        engine::NodeId parent, glm::vec3 p, glm::vec3 scale, engine::Color color) const;
    // Moves the ferry and the fireflies to where they are at engine time t.
    void Step(engine::Scene& scene, float t) const;
};

// A creature of the home's element land that wanders the lawn while it is on screen.
struct ElementRoamer {
    engine::NodeId object;
    engine::NodeId art;
    core::HomeRect bounds;
    int creature = 0;
    int seed = 0;
    glm::vec3 target{0.0f};
    float phase = 0;
    double next = 0;

    // Picks the next point to walk to from the unscaled time, the seed and the creature.
    void Choose();
};

// The soft dark disc under things standing on the ground, one unit across.
engine::Sprite SoftShadowSprite();

class WorldView final : public engine::Component, public online::WorldHooks {
public:
    static constexpr float kSin55 = 0.81915206f;
    static constexpr float kMinimumZoom = 8, kZoneZoom = 32, kHomeZoom = 26;
    static constexpr float kWheelZoom = -0.65f, kPinchZoom = -0.012f, kDragThreshold = 12;

    WorldView();
    ~WorldView() override;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // ---- hooks --------------------------------------------------------------------------------------------------
    bool HasCamera() const override { return cameraReady_; }
    void Rebuild(bool preserveView) override;
    bool EditingGarden() const override { return editingGarden_; }
    void EndGarden() override;
    bool Placing() const override { return placing_; }
    void CancelPlacement() override;

    // ---- scene primitives ---------------------------------------------------------------------------------------
    WorldEntity& Entity(const std::string& kind, const std::string& name, int index, glm::vec3 pos, const SpriteRef& art,
                        float scale);
    engine::NodeId Billboard(const std::string& name, const engine::Sprite& art, glm::vec3 p, float scale,
                             engine::NodeId parent);
    void SoftShadow(glm::vec3 p, float size, engine::NodeId parent);
    engine::NodeId Shape(const std::string& name, engine::PrimitiveKind type, glm::vec3 pos, glm::vec3 size,
                         engine::Color color, engine::NodeId parent = {});
    void Dress(glm::vec3 p, int id, float size, engine::NodeId parent = {});
    void RefreshVisibility021();

    // ---- art ----------------------------------------------------------------------------------------------------
    // World sprite of building i (`building`) or of cell i of the residents sheet.
    SpriteRef Art(bool building, int i);
    SpriteRef DecorArt(int id);
    SpriteRef ShadeArt();

    // ---- ground -------------------------------------------------------------------------------------------------
    void Terrain();
    void Landmass(float width, float depth, float y, float thickness, engine::Color color, bool lawn, glm::vec2 center,
                  std::shared_ptr<engine::Texture> ground, glm::vec2 fine = glm::vec2(1e9f),
                  glm::vec2 hidden = glm::vec2(0));
    void Road(glm::vec3 p, glm::vec2 size);
    void RenderGarden();
    void RenderRoad(int kind);
    static std::shared_ptr<engine::Texture> RoadTexture(int kind);
    void RenderElementLands();
    // The trees around the home land, of its element's kind; `e` < 0 is the default land.
    void WoodlandEdge(int e, const core::HomeRect& b);
    void MoonlitWoodland(const core::HomeRect& b);
    // Up to two (four in high quality) owned creatures of the land's element that roam it.
    void ElementRoamers(int e, const core::HomeRect& b);

    // ---- camera -------------------------------------------------------------------------------------------------
    bool Management() const;
    glm::vec3 ViewCenter() const;
    // The interface's room for the keeper while he walks the home; none elsewhere.
    std::optional<online::KeeperRoom> KeeperRoom() const;
    // How far (in pixels, up) the keeper (with the room's building, or that alone in management view) must rise on
    // the screen to stand in the middle of his room, while the view looking at `center` leaves him outside it and
    // the room holds him; none while he stands in it or has none.
    std::optional<float> KeeperRise(glm::vec3 center) const;
    // What stands in the keeper's room along the picture's height, in pixels from the bottom, while the view looks
    // at `center`: the keeper (none in management view, which hides him) and, with `building`, the room's building
    // where that stands over the room's width (beside it, it stands beside the panel below the room too).
    struct FigureSpan {
        float low = 0, high = 0;
        float Height() const { return high - low; }
    };
    std::optional<FigureSpan> RoomFigure(glm::vec3 center, const online::KeeperRoom& room, bool building,
                                         bool keeper) const;
    // The room's building stands over the room's width.
    static bool BuildingInRoom(const online::KeeperRoom& room);
    // Where the view looks while nothing else decides: at the keeper, in management view at the home's middle.
    glm::vec3 UsualCenter() const;
    // Where the view looks before it makes room for the keeper: where an edit left it while that view is held,
    // else the usual centre.
    glm::vec3 RoomCenter() const;
    // Where the keeper and the room's building next to him are too tall for the room together, the view widens
    // gently until they fit, and eases back to the player's own zoom once they fit there or the room goes.
    void EaseRoomZoom();
    // The zoom at which the keeper and the room's building fit in the room, from the player's own zoom `own`.
    float RoomZoom(float own) const;
    // While the view lifts the keeper into his room, the strip at the screen's foot behind which the land may end
    // comes and goes gently, so that the view's bounds never jump.
    void EaseKeeperFoot();
    core::HomeRect CameraLand018() const;
    float MaximumHomeZoom018() const;
    glm::vec3 BoundHomeCenter018(glm::vec3 point) const;
    // The same, with the land allowed to end above a strip at the screen's foot, `foot` (a fraction) high.
    glm::vec3 BoundHomeCenter(glm::vec3 point, float foot) const;
    void ConstrainHomeCamera018();
    // Keeps CameraLand018 worked out once while the camera steps of a frame run (it spans every building and
    // decoration, and those steps ask for it several times).
    class CameraLandHold;
    // The camera crops its picture to the band between the edit HUD's bars while placing or editing decorations.
    void UpdateEditViewport0181();
    // Remembers the ground that the whole screen shows now as `keptView_`.
    void KeepViewAfterEditing();
    void Zoom(float delta);
    void FocusOn(glm::vec3 point);
    // Shows every land at once: centred on `point` at orthographic size `size`, panned and zoomed within all lands
    // (not only the home's) until the camera is centred again, a land is focused or the view is rebuilt afresh.
    void ShowAllLands(glm::vec3 point, float size);
    // Makes the home of element land `element` (-1: the default land) the home, rebuilds and zooms to 19.
    void FocusLand(int element);
    void CenterCamera();
    void SuppressWorldPointer();
    void HandleWorldInput();

    // ---- building placement -------------------------------------------------------------------------------------
    void BeginPlacement(int id);
    // Where placing a building starts: its saved or default cell when the building fits there, else the nearest
    // cell where it fits, preferring one far enough inside the land for the camera to show it clear of the panels;
    // its own cell when it fits nowhere.
    glm::vec3 StartingSpot(int id) const;
    bool ConfirmPlacement();
    void PreviewPlacement(glm::vec3 point);
    void PanPlacement(float dx, float dz);
    void ApplyPlacementCamera();
    void StartPlacementNavigation();
    void BringPlacementIntoView();
    // Until the player first moves the building or the land, the camera keeps the building and its footprint in
    // the nearest open part of its picture, clear of the HUD and the guide's card, as those are laid out.
    void KeepPlacementClearOfPanels();
    // Moves the camera, within the land's bounds, so that the screen box comes to the nearest place where `open`
    // holds; false when no such place can be reached.
    bool MoveCameraToOpen(const engine::Rect& box, const std::function<bool(const engine::Rect&)>& open);
    void PlacementUpdate();
    void HandlePlacementNavigation();
    // Whether a press at the screen point takes the building (its picture or its footprint) rather than the land.
    bool GrabPlacement018(glm::vec2 s) const;
    // The building preview's box on the screen.
    std::optional<engine::Rect> PlacementScreenBox() const;
    // The box of the preview and its footprint on the screen.
    std::optional<engine::Rect> PlacementShownBox() const;
    // The placement HUD covers the screen point.
    bool PlacementCovered(glm::vec2 s) const;
    void PlacementPointerDown(glm::vec2 s);
    void PlacementPointerMove(glm::vec2 s);
    void PlacementPointerUp(glm::vec2 s);

    // ---- garden editor ------------------------------------------------------------------------------------------
    void BeginGarden();
    void SelectGardenTool(int tool);
    void CancelGardenPreview();
    void EditGardenAt(glm::vec3 point, const core::GardenPtr& piece);
    core::GardenPtr PickGardenAtPointer(glm::vec3 h, glm::vec2 s) const;
    bool ConfirmGarden();
    void RebindGardenSelection021(bool redraw) override;
    void HandleGardenInput0181();
    void GardenPointerDown0181(glm::vec2 s);
    void GardenPointerMove0181(glm::vec2 s);
    void GardenPointerUp0181(glm::vec2 s);

    // ---- edit grid ----------------------------------------------------------------------------------------------
    void ShowEditGrid();
    void HideEditGrid();
    // Draws the grid anew when the zoom or the viewport changed its lines' width in pixels.
    void RefreshEditGrid();
    engine::NodeId PlacementOutline018(glm::vec3 c, float size, engine::Color color, engine::NodeId parent);

    // ---- walking ------------------------------------------------------------------------------------------------
    bool Walkable(glm::vec3 p) const;
    void MoveTo(glm::vec3 d);
    void Approach(const WorldEntity& entity);
    void Interact(const WorldEntity& entity);
    void InteractNearest();
    // Space: the nearest usable enemy becomes the target, hit when near, else approached.
    void AttackNearest();
    // Starts the battle against an available enemy.
    void Hit(const WorldEntity& enemy);
    bool Usable(const WorldEntity& entity) const;
    void SyncFollowers();
    // Hides (pause) or shows the zone and its camera around a battle; either way the walk ends.
    void Suspend(bool pause);
    // The soft contact shadow of size 0.85 at the origin of `parent`, in the battle's own scene.
    void BattleShadow(engine::Scene& stage, engine::NodeId parent);
    // The entity the keeper walks to, looked up by id so it never outlives the zone; null for none.
    const WorldEntity* Target() const;

    // ---- state --------------------------------------------------------------------------------------------------
    // Input and view state.
    bool manualView = false, pressStarted = false, dragging = false;
    // The manual view is the one that placing a building left: it still brings the building just placed (with the
    // keeper where both fit) into the keeper's room, until the player moves the view.
    bool heldView_ = false;
    float allLandsZoom_ = 0;  // the largest zoom while every land is shown; 0: the home's own limits
    std::optional<core::HomeRect> heldLand_;  // set by a CameraLandHold
    float keeperFoot_ = 0;  // see EaseKeeperFoot
    std::optional<float> roomZoom_;  // the player's own zoom while the keeper's room widens the view
    // The ground the whole screen showed when placement or the garden editor ended. Their cropped picture may bring
    // the land's edge up to their bars, beyond where normal play lets the camera go; normal play keeps that view
    // until the player moves it.
    std::optional<core::HomeRect> keptView_;
    glm::vec3 lookAt{0.0f}, press{0.0f}, panOrigin{0.0f};
    long long worldInputResumeFrame = -1;

    std::vector<WorldEntity> Entities;
    online::GameHost* app = nullptr;
    engine::Scene scene;
    engine::Camera Cam;
    engine::NodeId Player;
    engine::NodeId playerArt;
    engine::NodeId zoneRoot;
    engine::NodeId gardenRoot;
    engine::NodeId marker;
    int zone = -1;
    bool builtManagement = false;
    glm::vec3 lastPos{0.0f};
    std::optional<std::string> targetId;
    std::deque<glm::vec3> route;
    std::vector<engine::NodeId> followers;
    std::vector<int> followerIds;
    glm::vec3 Destination{0.0f};
    std::vector<glm::vec3> obstacles;
    // Garden item (by identity) to its billboard, in insertion order; a later entry for the same item wins.
    std::vector<std::pair<core::GardenPtr, engine::NodeId>> gardenSprites021;
    std::vector<LivingArt> living;
    std::vector<ElementRoamer> roamers;
    std::optional<TalloryAtmosphere> atmosphere;
    int RebuildCount = 0;

    // Garden editor state.
    int GardenTool = 0;  // -2 move, -1 remove, 0 and up the kind to add
    bool GardenPending = false, GardenValid = false;
    glm::vec3 GardenPoint{0.0f};
    std::string GardenReason;
    core::GardenPtr gardenSelected;
    engine::NodeId gardenPreview;
    bool gardenPressed0181 = false, gardenDragged0181 = false, gardenObject0181 = false, gardenPinched0181 = false;
    glm::vec2 gardenPress0181{0.0f};
    glm::vec3 gardenPan0181{0.0f}, gardenGrab0181{0.0f};

    // Placement state.
    int PlacementId = 0;
    glm::vec3 PlacementPoint{0.0f};
    std::string PlacementReason;
    engine::NodeId preview, previewArt, footprint, editGrid;
    glm::vec3 placementCenter{0.0f}, placementPanStart{0.0f}, placementGrabOffset018{0.0f};
    glm::vec2 placementPress{0.0f};
    bool placementPressed = false, placementDragging = false, placementMultiTouch = false;
    bool placementObjectDrag018 = false;
    int placementSettleFrames = 0;  // frames left in which the camera may still move the preview clear of panels
    // About half a second: the guide's card and the HUD are laid out anew in the first frames of placement.
    static constexpr int kSettleFrames = 30;
    // While placing: the part of the picture that no card or bar spans across, in pixels. The camera shows the
    // land up to its edge there rather than at the picture's edge, so that every cell can be brought into the open.
    std::optional<engine::Rect> placementClearing_;
    float placementDistance = 0;

private:
    core::GameService* Game() const;
    const core::GameState* State() const;
    float Aspect() const;
    void Animate(engine::NodeId node, int kind);
    void BuildHome();
    void BuildArea();
    void BuildCommon();
    void Atmosphere();
    void StepAtmosphere();
    void StepRoamers();
    void UpkeepEntities();
    void FollowKeeper();
    void WalkByKeys();
    // The keeper stands where the save says; a jump there (or management mode) drops the route and the target.
    void FollowSavedKeeper();
    // Walking, tapping, interacting, attacking, healing and zooming, while no page covers the world.
    void PlayerInput();
    void FollowRoute();
    void MoveFollowers();
    void PresentKeeper();
    void Tap(glm::vec2 pointer);
    // The nearest usable entity of a kind (any kind for empty), the earlier on ties; null for none.
    const WorldEntity* Nearest(const std::string& kind) const;
    void Step(glm::vec3 to);

    std::optional<glm::vec3> GroundUnder(glm::vec2 screen) const;
    // The world length of one pixel of the camera's viewport at its zoom.
    float GridPixel() const;
    void ClearPlacementGesture();
    // Hides the scene's figure of the building being placed; its preview stands for it.
    void HidePlacedBuilding();
    void ClearGardenGesture();
    float DragThreshold() const;

    static constexpr float kGridLine = 0.025f;  // the grid's narrowest line, in world units
    float gridPixel_ = 0;  // the pixel length the grid was drawn for
    bool cameraReady_ = false;
    // The first build waits for the sign-in: until then a gate covers the world.
    bool buildWaiting_ = false;
    bool placing_ = false;
    bool editingGarden_ = false;
    bool suspended_ = false;
    // The enemy whose fight was handed to the server; not sent again until the player asks anew.
    std::string requestedBattle_;
    int viewHandle_ = 0;
    SpriteRef softShadow;
    SpriteRef shade;
    SpriteRef cleanedApothecary;
    std::vector<engine::Sprite> environment;
    engine::Material worldMaterial_;
};

class WorldView::CameraLandHold {
public:
    explicit CameraLandHold(WorldView& view) : view_(view) { view_.heldLand_ = view_.CameraLand018(); }
    ~CameraLandHold() { view_.heldLand_.reset(); }
    CameraLandHold(const CameraLandHold&) = delete;
    CameraLandHold& operator=(const CameraLandHold&) = delete;

private:
    WorldView& view_;
};

}  // namespace world
