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
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
    keptView_.reset();
    if (editingGarden_) EndGarden();
    if (app && app->UI) app->UI->ResetNavigation();
    ShowEditGrid();
    route.clear();
    targetId.reset();
    placing_ = true;
    PlacementId = id;
    PlacementPoint = StartingSpot(id);
    StartPlacementNavigation();
    BringPlacementIntoView();
    placementSettleFrames = kSettleFrames;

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

glm::vec3 WorldView::StartingSpot(int id) const {
    const auto* game = Game();
    const core::Point3 own = game->BuildingPosition(id);
    std::string reason;
    if (game->CanPlace(id, own, reason)) return {own.x, 0, own.z};
    // The camera stops at the land's edge, where a panel may stand over the picture: a cell this far inside the
    // land it shows can be brought clear of them.
    constexpr float kShowable = 3;
    const core::HomeRect land = CameraLand018();
    const float half = core::GameService::BuildingSize(id) / 2 + kShowable;
    const auto showable = [&](float x, float z) {
        return x - half >= land.x && x + half <= land.x + land.width && z - half >= land.z &&
               z + half <= land.z + land.depth;
    };
    const float x0 = base::RoundEven(own.x), z0 = base::RoundEven(own.z);
    const int reach = static_cast<int>(std::ceil(std::max(land.width, land.depth)));
    std::vector<glm::vec2> cells;
    for (int dz = -reach; dz <= reach; ++dz)
        for (int dx = -reach; dx <= reach; ++dx) cells.emplace_back(static_cast<float>(dx), static_cast<float>(dz));
    std::stable_sort(cells.begin(), cells.end(),
                     [](glm::vec2 a, glm::vec2 b) { return glm::dot(a, a) < glm::dot(b, b); });
    std::optional<glm::vec3> nearest;
    for (const glm::vec2 d : cells) {
        const core::Point3 at{x0 + d.x, 0, z0 + d.y};
        if (!game->CanPlace(id, at, reason)) continue;
        if (showable(at.x, at.z)) return {at.x, 0, at.z};
        if (!nearest) nearest = glm::vec3(at.x, 0, at.z);
    }
    return nearest.value_or(glm::vec3(own.x, 0, own.z));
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
    placementClearing_.reset();
    ClearPlacementGesture();
    HideEditGrid();
    scene.Destroy(preview);
    preview = previewArt = footprint = {};
    manualView = heldView_ = true;
    lookAt = placementCenter;
    UpdateEditViewport0181();
    KeepViewAfterEditing();
    Rebuild(true);
}

void WorldView::PreviewPlacement(glm::vec3 point) {
    if (!placing_) return;
    placementSettleFrames = 0;
    PlacementPoint = {base::RoundEven(point.x), 0, base::RoundEven(point.z)};
}

void WorldView::PanPlacement(float dx, float dz) {
    if (!placing_) return;
    placementSettleFrames = 0;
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
    heldView_ = false;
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

namespace {

// The screen in square cells of a few pixels, each open when the camera draws it and neither the placement HUD nor
// the guide's card covers any of its corners; sums over the covered cells answer for any rectangle at once.
class OpenCells {
public:
    OpenCells(const engine::Rect& view, float cell, const std::function<bool(glm::vec2)>& covered)
        : x0_(view.x),
          y0_(view.y),
          cell_(cell),
          cols_(static_cast<int>(view.width / cell)),
          rows_(static_cast<int>(view.height / cell)) {
        std::vector<char> corner(Corners());
        for (int j = 0; j <= rows_; ++j)
            for (int i = 0; i <= cols_; ++i) corner[Index(i, j, cols_ + 1)] = covered(Point(i, j)) ? 1 : 0;
        sums_.assign(Corners(), 0);
        for (int j = 0; j < rows_; ++j)
            for (int i = 0; i < cols_; ++i) {
                const bool shut = corner[Index(i, j, cols_ + 1)] || corner[Index(i + 1, j, cols_ + 1)] ||
                                  corner[Index(i, j + 1, cols_ + 1)] || corner[Index(i + 1, j + 1, cols_ + 1)];
                sums_[Index(i + 1, j + 1, cols_ + 1)] = (shut ? 1 : 0) + sums_[Index(i, j + 1, cols_ + 1)] +
                                                        sums_[Index(i + 1, j, cols_ + 1)] -
                                                        sums_[Index(i, j, cols_ + 1)];
            }
    }

    // Whether every cell that the rectangle touches is open; cells beyond the view are shut.
    bool Open(const engine::Rect& r) const {
        const int i0 = static_cast<int>(std::floor((r.x - x0_) / cell_));
        const int j0 = static_cast<int>(std::floor((r.y - y0_) / cell_));
        const int i1 = static_cast<int>(std::ceil((r.XMax() - x0_) / cell_));
        const int j1 = static_cast<int>(std::ceil((r.YMax() - y0_) / cell_));
        if (i0 < 0 || j0 < 0 || i1 > cols_ || j1 > rows_) return false;
        return Shut(i0, j0, i1, j1) == 0;
    }

    // The view less the bands along its edges that are shut nearly across (a card over the whole width): the
    // part of the picture in which the land's edge may show.
    engine::Rect Clearing() const {
        // A band of `cells` cells is shut nearly across when this share of them is shut.
        constexpr float kAcross = 0.8f;
        const auto across = [&](int i0, int j0, int i1, int j1, int cells) {
            return static_cast<float>(Shut(i0, j0, i1, j1)) >= kAcross * static_cast<float>(cells);
        };
        int i0 = 0, j0 = 0, i1 = cols_, j1 = rows_;
        while (j1 > j0 && across(i0, j1 - 1, i1, j1, i1 - i0)) --j1;
        while (j1 > j0 && across(i0, j0, i1, j0 + 1, i1 - i0)) ++j0;
        while (i1 > i0 && across(i1 - 1, j0, i1, j1, j1 - j0)) --i1;
        while (i1 > i0 && across(i0, j0, i0 + 1, j1, j1 - j0)) ++i0;
        const glm::vec2 low = Point(i0, j0), high = Point(i1, j1);
        return {low.x, low.y, high.x - low.x, high.y - low.y};
    }

private:
    static std::size_t Index(int i, int j, int stride) {
        return static_cast<std::size_t>(j) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(i);
    }
    // The corners of the cells, one more than the cells each way.
    std::size_t Corners() const { return static_cast<std::size_t>(cols_ + 1) * static_cast<std::size_t>(rows_ + 1); }
    // The shut cells of columns i0 to i1 and rows j0 to j1, the second ends excluded.
    int Shut(int i0, int j0, int i1, int j1) const {
        const auto sum = [&](int i, int j) { return sums_[Index(i, j, cols_ + 1)]; };
        return sum(i1, j1) - sum(i0, j1) - sum(i1, j0) + sum(i0, j0);
    }
    glm::vec2 Point(int i, int j) const {
        return {x0_ + cell_ * static_cast<float>(i), y0_ + cell_ * static_cast<float>(j)};
    }

    float x0_, y0_, cell_;
    int cols_, rows_;
    std::vector<int> sums_;
};

}  // namespace

std::optional<engine::Rect> WorldView::PlacementShownBox() const {
    const auto sprite = PlacementScreenBox();
    if (!sprite) return std::nullopt;
    const int w = std::max(1, engine::Screen::Width()), h = std::max(1, engine::Screen::Height());
    glm::vec2 low{sprite->x, sprite->y}, high{sprite->XMax(), sprite->YMax()};
    const float half = core::GameService::BuildingSize(PlacementId) / 2;
    for (const float dx : {-half, half})
        for (const float dz : {-half, half}) {
            const glm::vec3 p = Cam.WorldToScreenPoint(PlacementPoint + glm::vec3(dx, 0.15f, dz), w, h);
            low = glm::min(low, glm::vec2(p));
            high = glm::max(high, glm::vec2(p));
        }
    return engine::Rect{low.x, low.y, high.x - low.x, high.y - low.y};
}

void WorldView::KeepPlacementClearOfPanels() {
    const int w = std::max(1, engine::Screen::Width()), h = std::max(1, engine::Screen::Height());
    const engine::Rect view = Cam.PixelViewport(w, h);
    const float cell = std::max(5.0f, std::min(view.width, view.height) / 100);
    const OpenCells open(view, cell, [this](glm::vec2 p) { return PlacementCovered(p); });
    placementClearing_ = open.Clearing();
    // A few pixels of air round the building, so that its outline does not touch a panel's frame.
    constexpr float kAir = 6;
    const auto wanted = [&]() -> std::optional<engine::Rect> {
        const auto box = PlacementShownBox();
        if (!box) return std::nullopt;
        return engine::Rect{box->x - kAir, box->y - kAir, box->width + 2 * kAir, box->height + 2 * kAir};
    };
    const auto first = wanted();
    if (!first || open.Open(*first)) return;
    // The nearest open place that the camera can reach; near a land's edge it may take a closer view, which shows
    // less land round the building.
    const glm::vec3 before = placementCenter;
    const float size = Cam.orthographicSize;
    const CameraLandHold land(*this);
    constexpr int kCloser = 6;
    for (int step = 0; step <= kCloser; ++step) {
        Cam.orthographicSize = std::max(kMinimumZoom, size * std::pow(0.9f, static_cast<float>(step)));
        placementCenter = before;
        ApplyPlacementCamera();
        if (const auto box = wanted();
            box && MoveCameraToOpen(*box, [&](const engine::Rect& r) { return open.Open(r); }))
            return;
        if (Cam.orthographicSize <= kMinimumZoom) break;
    }
    Cam.orthographicSize = size;
    placementCenter = before;
    ApplyPlacementCamera();
}

bool WorldView::MoveCameraToOpen(const engine::Rect& box, const std::function<bool(const engine::Rect&)>& open) {
    // The ground moves under the screen in step with the camera, a pixel right and a pixel up by these.
    const glm::vec2 middle = box.Center();
    const auto at = GroundUnder(middle), right = GroundUnder(middle + glm::vec2(1, 0)),
               up = GroundUnder(middle + glm::vec2(0, 1));
    if (!at || !right || !up) return false;
    const glm::vec2 perRight{right->x - at->x, right->z - at->z}, perUp{up->x - at->x, up->z - at->z};
    const float det = perRight.x * perUp.y - perUp.x * perRight.y;
    if (std::abs(det) < 1e-9f) return false;
    const int w = std::max(1, engine::Screen::Width()), h = std::max(1, engine::Screen::Height());
    const engine::Rect view = Cam.PixelViewport(w, h);
    const float cell = std::max(5.0f, std::min(view.width, view.height) / 100);
    // Every place of the box on the view, nearest first.
    std::vector<glm::vec2> moves;
    for (float y = view.y; y + box.height <= view.YMax(); y += cell)
        for (float x = view.x; x + box.width <= view.XMax(); x += cell)
            if (open({x, y, box.width, box.height})) moves.push_back(glm::vec2(x, y) - glm::vec2(box.x, box.y));
    std::stable_sort(moves.begin(), moves.end(),
                     [](glm::vec2 a, glm::vec2 b) { return glm::dot(a, a) < glm::dot(b, b); });
    const glm::vec3 before = placementCenter;
    for (const glm::vec2 move : moves) {
        // The camera goes the other way; where the land's edge stops it, the building stops with it.
        const glm::vec2 shift = -(move.x * perRight + move.y * perUp);
        const glm::vec3 reached = BoundHomeCenter018(before + glm::vec3(shift.x, 0, shift.y));
        const glm::vec2 g{before.x - reached.x, before.z - reached.z};
        const glm::vec2 moved{(g.x * perUp.y - perUp.x * g.y) / det, (perRight.x * g.y - g.x * perRight.y) / det};
        if (!open({box.x + moved.x, box.y + moved.y, box.width, box.height})) continue;
        placementCenter = reached;
        ApplyPlacementCamera();
        return true;
    }
    return false;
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
        placementSettleFrames = 0;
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
            placementSettleFrames = 0;
            Zoom(wheel * kWheelZoom);
            ApplyPlacementCamera();
        }
    }
}

bool WorldView::PlacementCovered(glm::vec2 s) const { return app && app->UI && app->UI->PlacementBlocks(s.x, s.y); }

bool WorldView::GrabPlacement018(glm::vec2 s) const {
    // The picture and the outline of the footprint, whose front corner lies on the ground below the picture.
    const auto box = PlacementShownBox();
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
    placementSettleFrames = 0;  // the player moves it from here on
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
