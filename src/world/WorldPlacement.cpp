// Building placement in the world: a tinted preview over the edit grid that the player drags or taps to a cell,
// checked every frame and written when confirmed; and the flat grid and footprint outline both editors draw.

#include "base/Rounding.h"
#include "core/Catalog.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "online/GameHost.h"
#include "world/WorldView.h"

#include <algorithm>
#include <cmath>

namespace world {
namespace {

using engine::Color;
using engine::MeshVertex;
using engine::NodeId;

constexpr Color kAllowedTint{0.85f, 1, 0.9f, 0.92f}, kRefusedTint{1, 0.55f, 0.55f, 0.85f};
constexpr Color kAllowedLine{0.45f, 1, 0.6f, 1}, kRefusedLine{1, 0.32f, 0.37f, 1};

// Appends a flat quad with its corner at (x, z) and extents (w, d), vertices in the order the grid uses.
void Strip(std::vector<MeshVertex>& vertices, std::vector<std::uint32_t>& indices, float x, float z, float w, float d) {
    const auto n = static_cast<std::uint32_t>(vertices.size());
    for (const glm::vec2 p : {glm::vec2{x, z}, glm::vec2{x, z + d}, glm::vec2{x + w, z + d}, glm::vec2{x + w, z}})
        vertices.push_back({{p.x, 0, p.y}, {0, 1, 0}, {0, 0}});
    indices.insert(indices.end(), {n, n + 1, n + 2, n, n + 2, n + 3});
}

engine::MeshRenderer FlatMesh(const std::string& name, std::vector<MeshVertex> vertices,
                              std::vector<std::uint32_t> indices, Color color) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = name;
    mesh->Set(std::move(vertices), std::move(indices));
    auto material = std::make_shared<engine::Material>();
    material->shading = engine::Shading::Unlit;
    material->color = color;
    return engine::MeshRenderer{.mesh = std::move(mesh), .material = std::move(material), .order = 900};
}

}  // namespace

// ---- edit grid ------------------------------------------------------------------------------------------------------

float WorldView::GridPixel() const {
    return Cam.UnitsPerPixel(std::max(1, engine::Screen::Width()), std::max(1, engine::Screen::Height()));
}

void WorldView::ShowEditGrid() {
    HideEditGrid();
    const auto land = Game()->HomeBounds();
    // A line is at least a pixel and a half wide at the present zoom, or thinner lines vanish between the pixels;
    // lines across the view are foreshortened by the camera's tilt, so they are drawn deeper.
    gridPixel_ = GridPixel();
    const float across = std::max(kGridLine, 1.5f * gridPixel_), deep = across / kSin55;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    // One line through the middle of every column and every row of tiles.
    for (int k = 0; static_cast<float>(k) + 0.5f < land.width; ++k) {
        const float x = land.x + 0.5f + static_cast<float>(k);
        Strip(vertices, indices, x - across / 2, land.z + 0.5f, across, land.depth - 1);
    }
    for (int k = 0; static_cast<float>(k) + 0.5f < land.depth; ++k) {
        const float z = land.z + 0.5f + static_cast<float>(k);
        Strip(vertices, indices, land.x + 0.5f, z - deep / 2, land.width - 1, deep);
    }
    editGrid = scene.Create("Tallory placement grid");
    auto& node = *scene.Get(editGrid);
    node.position = {0, 0.13f, 0};
    node.mesh = FlatMesh("Edit grid", std::move(vertices), std::move(indices), {0.73f, 1, 0.91f, 0.32f});
}

void WorldView::HideEditGrid() {
    scene.Destroy(editGrid);
    editGrid = {};
}

void WorldView::RefreshEditGrid() {
    if (!scene.Get(editGrid) || gridPixel_ <= 0) return;
    if (std::abs(GridPixel() / gridPixel_ - 1) > 0.1f) ShowEditGrid();
}

NodeId WorldView::PlacementOutline018(glm::vec3 c, float size, Color color, NodeId parent) {
    const float h = size / 2;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    Strip(vertices, indices, -h, -h, size, 0.065f);
    Strip(vertices, indices, -h, h - 0.065f, size, 0.065f);
    Strip(vertices, indices, -h, -h, 0.065f, size);
    Strip(vertices, indices, h - 0.065f, -h, 0.065f, size);
    // Inner lines a unit apart from one edge, none within a tenth of the other.
    for (int k = 1; static_cast<float>(k) < size - 0.1f; ++k) {
        const float v = static_cast<float>(k) - h;
        Strip(vertices, indices, v, -h, 0.018f, size);
        Strip(vertices, indices, -h, v, size, 0.018f);
    }
    const NodeId id = scene.Create("Snapped placement outline", parent);
    scene.SetWorldPosition(id, c + glm::vec3(0, 0.15f, 0));
    scene.Get(id)->mesh = FlatMesh("Placement outline", std::move(vertices), std::move(indices), color);
    return id;
}

// ---- placement ------------------------------------------------------------------------------------------------------

void WorldView::ClearPlacementGesture() {
    placementPressed = placementDragging = placementMultiTouch = placementObjectDrag018 = false;
    pressStarted = dragging = false;
}

std::optional<glm::vec3> WorldView::GroundUnder(glm::vec2 screen) const {
    const int w = std::max(1, engine::Screen::Width()), h = std::max(1, engine::Screen::Height());
    const engine::Ray ray = Cam.ScreenPointToRay(screen, w, h);
    const auto hit = engine::Plane::Through({0, 1, 0}, {0, 0, 0}).Raycast(ray);
    if (!hit || *hit <= 0) return std::nullopt;
    return ray.At(*hit);
}

void WorldView::BeginPlacement(int id) {
    const auto* state = State();
    if (!state) return;
    if (state->zone != 0) {
        app->Notice("Return to your tallory to arrange buildings.");
        return;
    }
    if (id < 0 || id >= core::Building::Count) return;
    CancelPlacement();
    if (editingGarden_) EndGarden();
    if (app && app->UI) app->UI->ResetNavigation();
    ShowEditGrid();
    route.clear();
    targetId.reset();
    placing_ = true;
    PlacementId = id;
    PlacementPoint = {Game()->BuildingPosition(id).x, 0, Game()->BuildingPosition(id).z};
    StartPlacementNavigation();
    BringPlacementIntoView();
    placementSettleFrames = 2;

    preview = scene.Create("Building placement preview");
    const std::string name(core::Catalog::Buildings[static_cast<std::size_t>(id)].name);
    if (const auto art = Art(true, id)) {
        previewArt = Billboard("Place " + name, *art, PlacementPoint, id == 0 ? 1.35f : 1.12f, preview);
        scene.Get(previewArt)->sprite->order = 1000;
    } else {
        previewArt = {};
    }
    footprint = PlacementOutline018(PlacementPoint, core::GameService::BuildingSize(id), kAllowedLine, preview);
    HidePlacedBuilding();
}

void WorldView::HidePlacedBuilding() {
    for (const auto& entity : Entities)
        if (entity.kind == "building" && entity.index == PlacementId)
            if (auto* root = scene.Get(entity.root)) root->active = false;
}

bool WorldView::ConfirmPlacement() {
    if (!placing_) return false;
    if (!Game()->Place(PlacementId, {PlacementPoint.x, 0, PlacementPoint.z})) return false;
    CancelPlacement();
    return true;
}

void WorldView::CancelPlacement() {
    if (!placing_) return;
    placing_ = false;
    ClearPlacementGesture();
    HideEditGrid();
    scene.Destroy(preview);
    preview = previewArt = footprint = {};
    manualView = true;
    lookAt = placementCenter;
    UpdateEditViewport0181();
    Rebuild(true);
}

void WorldView::PreviewPlacement(glm::vec3 point) {
    if (!placing_) return;
    PlacementPoint = {base::RoundEven(point.x), 0, base::RoundEven(point.z)};
}

void WorldView::PanPlacement(float dx, float dz) {
    if (!placing_) return;
    placementCenter = BoundHomeCenter018(placementCenter + glm::vec3(dx, 0, dz));
    ApplyPlacementCamera();
}

void WorldView::ApplyPlacementCamera() {
    manualView = true;
    placementCenter = BoundHomeCenter018(placementCenter);
    lookAt = placementCenter;
    Cam.position = placementCenter - Cam.Forward() * placementDistance;
    ConstrainHomeCamera018();
}

void WorldView::StartPlacementNavigation() {
    const int w = std::max(1, engine::Screen::Width()), h = std::max(1, engine::Screen::Height());
    const engine::Ray ray = Cam.ScreenPointToRay({0.5f * static_cast<float>(w), 0.5f * static_cast<float>(h)}, w, h);
    const auto hit = engine::Plane::Through({0, 1, 0}, {0, 0, 0}).Raycast(ray);
    placementCenter = hit && *hit > 0 ? ray.At(*hit) : ViewCenter();
    manualView = true;
    lookAt = placementCenter;
    ClearPlacementGesture();
    placementDistance = glm::dot(placementCenter - Cam.position, Cam.Forward());
}

// A building's cell can lie off the screen or under the panels when placement starts (a catalogue default far from
// the camera): the camera then moves so that the cell stands in the middle of the placement view, and the player
// sees the building they are about to place.
void WorldView::BringPlacementIntoView() {
    UpdateEditViewport0181();
    const int w = std::max(1, engine::Screen::Width()), h = std::max(1, engine::Screen::Height());
    const engine::Rect view = Cam.PixelViewport(w, h);
    const glm::vec3 at = Cam.WorldToScreenPoint(PlacementPoint, w, h);
    const float margin = 0.12f * std::min(view.width, view.height);
    const bool inside = at.z > 0 && at.x >= view.x + margin && at.x <= view.x + view.width - margin &&
                        at.y >= view.y + margin && at.y <= view.y + view.height - margin;
    if (inside && !PlacementCovered({at.x, at.y})) return;
    const glm::vec2 middle{view.x + view.width / 2, view.y + view.height / 2};
    const engine::Ray ray = Cam.ScreenPointToRay(middle, w, h);
    const auto hit = engine::Plane::Through({0, 1, 0}, {0, 0, 0}).Raycast(ray);
    if (!hit || *hit <= 0) return;
    const glm::vec3 shift = PlacementPoint - ray.At(*hit);
    placementCenter += glm::vec3(shift.x, 0, shift.z);
    ApplyPlacementCamera();
}

void WorldView::KeepPlacementClearOfPanels() {
    const auto box = PlacementScreenBox();
    if (!box) return;
    const int w = std::max(1, engine::Screen::Width()), h = std::max(1, engine::Screen::Height());
    const engine::Rect view = Cam.PixelViewport(w, h);
    const float x = std::clamp(box->x + box->width / 2, view.x + 1, view.x + view.width - 1);
    const auto open = [&](float y) { return !PlacementCovered({x, y}); };
    if (open(box->y) && open(box->y + box->height / 2) && open(box->y + box->height)) return;
    // The tallest open stretch of this column of the screen.
    constexpr float kStep = 4;
    float bestTop = 0, bestHeight = 0, runTop = view.y;
    const int steps = static_cast<int>(view.height / kStep);
    for (int step = 0; step <= steps; ++step) {
        const float y = view.y + kStep * static_cast<float>(step);
        const bool last = y + kStep > view.y + view.height;
        if (open(y) && !last) continue;
        if (y - runTop > bestHeight) bestTop = runTop, bestHeight = y - runTop;
        runTop = y + kStep;
    }
    if (bestHeight <= 0) return;
    // The shortest move that brings the whole building into that stretch, or its middle when it is too short.
    const float middle = box->y + box->height / 2, half = box->height / 2 + kStep;
    const float goal = bestHeight > 2 * half ? std::clamp(middle, bestTop + half, bestTop + bestHeight - half)
                                             : bestTop + bestHeight / 2;
    const auto from = GroundUnder({x, middle});
    const auto to = GroundUnder({x, goal});
    if (!from || !to) return;
    placementCenter += glm::vec3(from->x - to->x, 0, from->z - to->z);
    ApplyPlacementCamera();
}

void WorldView::PlacementUpdate() {
    HandlePlacementNavigation();
    if (!placing_) return;
    if (placementSettleFrames > 0) {
        --placementSettleFrames;
        KeepPlacementClearOfPanels();
    }
    const bool ok = Game()->CanPlace(PlacementId, {PlacementPoint.x, 0, PlacementPoint.z}, PlacementReason);
    if (ok) PlacementReason.clear();
    if (auto* art = scene.Get(previewArt)) {
        scene.SetWorldPosition(previewArt, PlacementPoint);
        art->sprite->color = ok ? kAllowedTint : kRefusedTint;
    }
    if (auto* outline = scene.Get(footprint)) {
        scene.SetWorldPosition(footprint, PlacementPoint + glm::vec3(0, 0.15f, 0));
        outline->mesh->material->color = ok ? kAllowedLine : kRefusedLine;
    }
    if (engine::Input::BackPressed()) CancelPlacement();
}

void WorldView::HandlePlacementNavigation() {
    using engine::Input;
    using engine::TouchPhase;
    const int touches = Input::TouchCount();
    if (touches > 1) {
        placementMultiTouch = true;
        placementPressed = placementDragging = false;
        const auto a = Input::GetTouch(0), b = Input::GetTouch(1);
        if (PlacementCovered(a.position) || PlacementCovered(b.position)) return;
        const float now = glm::distance(a.position, b.position);
        const float before = glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
        Zoom((now - before) * kPinchZoom);
        ApplyPlacementCamera();
        return;
    }
    if (placementMultiTouch) {
        if (touches == 0) placementMultiTouch = false;
        return;
    }
    if (touches == 1 && Input::GetTouch(0).phase != TouchPhase::Stationary) {
        const auto touch = Input::GetTouch(0);
        switch (touch.phase) {
            case TouchPhase::Began: PlacementPointerDown(touch.position); break;
            case TouchPhase::Moved: PlacementPointerMove(touch.position); break;
            case TouchPhase::Ended: PlacementPointerUp(touch.position); break;
            case TouchPhase::Canceled: placementPressed = placementDragging = false; break;
            case TouchPhase::Stationary: break;
        }
    } else if (touches == 0) {
        const glm::vec2 mouse = Input::MousePosition();
        if (Input::GetMouseButtonDown(0)) PlacementPointerDown(mouse);
        if (Input::GetMouseButton(0)) PlacementPointerMove(mouse);
        if (Input::GetMouseButtonUp(0)) PlacementPointerUp(mouse);
        // The wheel over the HUD's bands belongs to the HUD.
        const float wheel = Input::MouseScrollDelta().y;
        if (wheel != 0 && !PlacementCovered(mouse)) {
            placementPressed = placementDragging = false;
            Zoom(wheel * kWheelZoom);
            ApplyPlacementCamera();
        }
    }
}

bool WorldView::PlacementCovered(glm::vec2 s) const { return app && app->UI && app->UI->PlacementBlocks(s.x, s.y); }

bool WorldView::GrabPlacement018(glm::vec2 s) const {
    const auto box = PlacementScreenBox();
    return box && box->x <= s.x && s.x < box->x + box->width && box->y <= s.y && s.y < box->y + box->height;
}

std::optional<engine::Rect> WorldView::PlacementScreenBox() const {
    const auto bounds = scene.SpriteWorldBounds(previewArt);
    if (!bounds) return std::nullopt;
    const int w = std::max(1, engine::Screen::Width()), h = std::max(1, engine::Screen::Height());
    glm::vec2 low{1e30f}, high{-1e30f};
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p{corner & 1 ? bounds->max.x : bounds->min.x, corner & 2 ? bounds->max.y : bounds->min.y,
                          corner & 4 ? bounds->max.z : bounds->min.z};
        const glm::vec3 screen = Cam.WorldToScreenPoint(p, w, h);
        low = glm::min(low, glm::vec2(screen));
        high = glm::max(high, glm::vec2(screen));
    }
    return engine::Rect{low.x, low.y, high.x - low.x, high.y - low.y};
}

void WorldView::PlacementPointerDown(glm::vec2 s) {
    placementObjectDrag018 = placementDragging = false;
    if (!placing_) {
        placementPressed = false;
        return;
    }
    placementSettleFrames = 2;  // the player moves it from here on
    placementPressed = !PlacementCovered(s);
    if (!placementPressed) return;
    placementPress = s;
    placementPanStart = placementCenter;
    if (GrabPlacement018(s))
        if (const auto h = GroundUnder(s)) {
            placementObjectDrag018 = true;
            placementGrabOffset018 = PlacementPoint - *h;
        }
}

void WorldView::PlacementPointerMove(glm::vec2 s) {
    if (!placementPressed || !placing_) return;
    const float threshold = std::max(8.0f, static_cast<float>(engine::Screen::Width()) / 480 * 10);
    if (glm::distance(s, placementPress) > threshold) placementDragging = true;
    else if (!placementDragging) return;
    if (!placementObjectDrag018) {
        const float w = Cam.UnitsPerPixel(std::max(1, engine::Screen::Width()), std::max(1, engine::Screen::Height()));
        placementCenter = BoundHomeCenter018({placementPanStart.x - w * (s.x - placementPress.x), placementPanStart.y,
                                              placementPanStart.z - w * (s.y - placementPress.y) / kSin55});
        ApplyPlacementCamera();
        return;
    }
    if (PlacementCovered(s)) return;  // a building dragged under the HUD stays where it was last seen
    if (const auto h = GroundUnder(s)) PreviewPlacement(*h + placementGrabOffset018);
}

void WorldView::PlacementPointerUp(glm::vec2 s) {
    if (!placementPressed || !placing_) return;
    PlacementPointerMove(s);
    const bool dragged = placementDragging;
    placementPressed = placementDragging = false;
    if (dragged || PlacementCovered(s)) return;
    if (const auto h = GroundUnder(s)) PreviewPlacement(*h);
}

}  // namespace world
