/*
 * Moves a building with simulated pointer input and compares building position, camera and wallet
 * before and after each gesture. One placement session lasts from EnterPlacement through the
 * swipe, the tap and the refused overlap until ConfirmKeepsView ends it; CancelKeepsView then
 * opens a second one for another building. Camera movement is judged by where the world's origin
 * lands on the screen. The order is fixed, because TapPositions searches for its spot with the
 * camera the swipe left, and ConfirmKeepsView builds on that spot.
 */
#include "review/PlacementReview0152.h"

#include "base/Files.h"
#include "core/GameService.h"
#include "core/SaveStore.h"
#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "ui/frame/TalloryUI.h"
#include "world/WorldView.h"

#include <glm/geometric.hpp>

#include <limits>
#include <string>
#include <vector>

namespace review {

namespace {
constexpr double kShotWait = 0.4;
constexpr int kMoved = 2, kCancelled = 3;  // the buildings the tour moves and then leaves where they stand

float Width() { return static_cast<float>(engine::Screen::Width()); }
float Height() { return static_cast<float>(engine::Screen::Height()); }

glm::vec3 Vec(core::Point3 p) { return {p.x, p.y, p.z}; }
core::Point3 Point(glm::vec3 p) { return {p.x, p.y, p.z}; }
// True for points less than 0.00001 apart, so it suits ground positions that must be practically
// identical; screen positions are compared with looser limits.
bool Same(glm::vec3 a, glm::vec3 b) { return glm::dot(a - b, a - b) < 1e-10f; }
// Ignores z, which for a screen point is the depth, and so measures pixels only.
float Moved2D(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a), glm::vec2(b)); }
}  // namespace

void PlacementReview0152::Awake() { StartRoutine(Tour()); }

base::Routine PlacementReview0152::Tour() {
    co_await Begin(engine::Application::DataFolder() / "Placement0152", 3);
    SeedFixture();
    co_await engine::NextFrame();
    EnterPlacement();
    co_await SwipePans();
    const glm::vec3 destination = TapPositions();
    OverlapRefused();
    co_await ConfirmKeepsView(destination);
    co_await CancelKeepsView();
    app->Save();
    Check(core::SaveStore::Valid(*app->Game->S), "updated placement save validates", kTexts);

    WriteReport(folder / "review.json",
                R"({"swipePansOnly":true,"tapPositions":true,"overlapRejected":true,"confirmPreservesView":true,)"
                R"("cancelPreservesView":true,"validSave":true})");
    Marker(kMarker);
    // Opens a new placement after the marker and leaves it open, with the toast cleared so that no
    // notice lies over it.
    View().BeginPlacement(kMoved);
    app->Toast.clear();
}

void PlacementReview0152::EnterPlacement() {
    auto& view = View();
    const glm::vec3 reference = OriginOnScreen();
    const float zoom = view.Cam.orthographicSize;
    view.BeginPlacement(kMoved);
    // The zoom is compared exactly, so entering placement may not touch it at all, while the
    // origin is allowed a drift of less than 0.1.
    Check(glm::distance(OriginOnScreen(), reference) < 0.1f && view.Cam.orthographicSize == zoom,
          "entering placement preserves view and zoom", kTexts);
}

base::Task<> PlacementReview0152::SwipePans() {
    auto& view = View();
    const float w = Width(), h = Height();
    const glm::vec3 reference = OriginOnScreen();
    const glm::vec3 before = view.PlacementPoint;
    // Fractions of the screen make the swipe fit any resolution. On a 1000 by 2000 screen it runs
    // from (450, 1000) to (650, 1160), about 256 pixels, well above the 10 by which the origin
    // must move.
    view.PlacementPointerDown({0.45f * w, 0.5f * h});
    view.PlacementPointerMove({0.65f * w, 0.58f * h});
    view.PlacementPointerUp({0.65f * w, 0.58f * h});
    Check(Same(view.PlacementPoint, before) && glm::distance(OriginOnScreen(), reference) > 10,
          "swipe pans the camera without moving preview", kTexts);
    co_await Shot(folder, "01-swipe-view", kShotWait, 0);
}

// Has to search after SwipePans, since which spots are visible depends on the camera at that
// moment.
glm::vec3 PlacementReview0152::TapPositions() {
    auto& view = View();
    const auto destination = VisibleDestination(kMoved);
    Check(destination.has_value(), "visible valid destination exists", kTexts);
    const glm::vec3 reference = OriginOnScreen();
    // The chosen ground point is projected to a pixel and that pixel is tapped, so the preview
    // must arrive back at the same ground point. Down and up share one position with no move
    // between them, which sets the tap apart from the swipe.
    const glm::vec3 tap = ScreenPoint(*destination);
    view.PlacementPointerDown(tap);
    view.PlacementPointerUp(tap);
    Check(Same(view.PlacementPoint, *destination) && glm::distance(OriginOnScreen(), reference) < 0.1f,
          "tap positions preview without panning", kTexts);
    return *destination;
}

// Previews the building on top of building 0. The refusal has to show three ways: the confirm
// returns false, the session stays open and the copied wallet still matches. ConfirmKeepsView
// continues in that open session.
void PlacementReview0152::OverlapRefused() {
    auto& game = *app->Game;
    auto& view = View();
    const std::vector<int> wallet = game.S->wallet;
    view.PreviewPlacement(Vec(game.BuildingPosition(0)));
    const bool overlapPlaced = view.ConfirmPlacement();
    Check(!overlapPlaced && view.Placing() && game.S->wallet == wallet,
          "overlap rejected without charges or exiting placement", kTexts);
}

base::Task<> PlacementReview0152::ConfirmKeepsView(glm::vec3 destination) {
    // Holds its own copy of the pointer, so the checks after the waits still refer to the game
    // this step began with.
    const auto keep = app->Game;
    auto& game = *keep;
    auto& view = View();
    const std::vector<int> wallet = game.S->wallet;
    // Moves the preview away from building 0, where OverlapRefused left it.
    view.PreviewPlacement(destination);
    co_await Shot(folder, "02-tap-preview", kShotWait, 0);

    const glm::vec3 reference = OriginOnScreen();
    const float zoom = view.Cam.orthographicSize;
    const bool placed = view.ConfirmPlacement();
    Check(placed && !view.Placing() && Same(Vec(game.BuildingPosition(kMoved)), destination),
          "confirm saves chosen building location", kTexts);
    // A camera movement started by the confirm may take time to show; a reading taken at once
    // could miss it.
    co_await engine::UnscaledSeconds(1);
    Check(Moved2D(OriginOnScreen(), reference) < 0.15f && std::abs(view.Cam.orthographicSize - zoom) < 0.001f,
          "camera remains at chosen area after confirming", kTexts);
    // Level 2 is what SeedFixture gave each building.
    Check(game.S->wallet == wallet && game.S->buildings[kMoved].level == 2,
          "move preserves resources and building level", kTexts);
    co_await Shot(folder, "03-after-placement", kShotWait, 0);
}

base::Task<> PlacementReview0152::CancelKeepsView() {
    const auto keep = app->Game;
    auto& game = *keep;
    auto& view = View();
    const glm::vec3 standing = Vec(game.BuildingPosition(kCancelled));
    view.BeginPlacement(kCancelled);
    // Pan and zoom are changed on purpose before the reference is taken. SeedFixture set the zoom
    // to 14, so a cancel that restored the earlier camera would miss the 12 expected below.
    view.PanPlacement(4, 2);
    view.Cam.orthographicSize = 12;
    view.PreviewPlacement({-17, 0, -14});
    const glm::vec3 reference = OriginOnScreen();
    view.CancelPlacement();
    co_await engine::UnscaledSeconds(1);
    Check(Same(Vec(game.BuildingPosition(kCancelled)), standing) && Moved2D(OriginOnScreen(), reference) < 0.15f &&
              std::abs(view.Cam.orthographicSize - 12) < 0.001f,
          "cancel keeps view and zoom without moving the building", kTexts);
}

void PlacementReview0152::SeedFixture() {
    auto& game = *app->Game;
    auto& s = *game.S;
    s.quest = 9;
    FinishGuide(s);
    s.garden.clear();
    for (int i = 0; i < 8; ++i) s.gathered.push_back("0-node-" + std::to_string(i));
    // Filling each currency with the same large amount lets any charge show up as a difference
    // when the wallets are compared.
    for (auto& amount : s.wallet) amount = 150000;
    for (auto& building : s.buildings) {
        building.level = 2;
        building.target = 0;
    }
    auto& view = View();
    view.Rebuild(false);
    // Sets the starting camera that the first session's steps work from.
    view.FocusOn({5, 0, -8});
    view.Cam.orthographicSize = 14;
    Interface().Close();
}

// Projects with the camera's current viewport, unlike OriginOnScreen, so the result is the pixel
// where the point is drawn now and can be used as a tap position.
glm::vec3 PlacementReview0152::ScreenPoint(glm::vec3 world) const {
    return View().Cam.WorldToScreenPoint(world, engine::Screen::Width(), engine::Screen::Height());
}

glm::vec3 PlacementReview0152::OriginOnScreen() const {
    // Measured as the camera would show it on the whole screen: placement draws the world between the HUD's bands
    // and gives the camera the whole screen back when it ends, which moves no camera.
    engine::Camera whole = View().Cam;
    // whole is a copy, so changing its viewport leaves the camera of the view as it is.
    whole.viewport = {0, 0, 1, 1};
    return whole.WorldToScreenPoint({0, 0, 0}, engine::Screen::Width(), engine::Screen::Height());
}

// Tries whole-number ground points, 47 values of x by 32 of z, or 1504 in all. Among those that
// pass the tests, the strict comparison keeps the first of two equally near ones; the result is
// empty when none passes.
std::optional<glm::vec3> PlacementReview0152::VisibleDestination(int building) const {
    const auto& game = *app->Game;
    const auto& ui = Interface();
    const float w = Width(), h = Height();
    std::optional<glm::vec3> best;
    float nearest = std::numeric_limits<float>::max();
    std::string reason;
    for (int x = -18; x <= 28; ++x)
        for (int z = -15; z <= 16; ++z) {
            const glm::vec3 ground{static_cast<float>(x), 0, static_cast<float>(z)};
            if (!game.CanPlace(building, Point(ground), reason)) continue;
            const glm::vec3 screen = ScreenPoint(ground);
            // Keeps 30 pixels free at the left and right edges: a 540-pixel-wide screen accepts x
            // from 30 to 510. There is no such margin at top and bottom, where only
            // PlacementBlocks decides.
            if (screen.x < 30 || screen.x > w - 30 || ui.PlacementBlocks(screen.x, screen.y)) continue;
            const float distance = glm::distance(glm::vec2(screen), glm::vec2(w / 2, h / 2));
            if (distance < nearest) {
                nearest = distance;
                best = ground;
            }
        }
    return best;
}

// Looks the view up on each call and throws when there is none, so callers can use the reference
// without a null test.
world::WorldView& PlacementReview0152::View() const {
    auto* view = app ? app->Find<world::WorldView>() : nullptr;
    if (!view) throw ReviewFailure("the placement tour has no world view to drive");
    return *view;
}

}  // namespace review
