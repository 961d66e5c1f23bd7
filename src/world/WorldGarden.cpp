// The garden editor in the world: taps and drags on the ground become one pending edit (add a decoration, move
// one, remove one), previewed with a green or red outline and applied only when the player confirms.

#include "base/Rounding.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "online/GameHost.h"
#include "world/WorldView.h"

#include <algorithm>
#include <cmath>

namespace world {
namespace {

using engine::Color;
using engine::NodeId;

constexpr Color kValidLine{0.45f, 1, 0.6f, 1}, kRefusedLine{1, 0.32f, 0.37f, 1};
// GardenTool holds either a kind to add, from 0 up, or one of these negative values, so the sign
// tells adding from the other tools.
constexpr int kMoveTool = -2, kRemoveTool = -1;
constexpr const char* kMoveHint = "Drag or tap a new position. Confirm to keep the move.";

// The first piece of the garden with the same kind and cell as `piece`, or none.
core::GardenPtr SameIn(const std::vector<core::GardenPtr>& garden, const core::GardenItem& piece) {
    // Coordinates are compared exactly, without tolerance, and empty entries are skipped.
    for (const auto& item : garden)
        if (item && item->kind == piece.kind && item->x == piece.x && item->z == piece.z) return item;
    return nullptr;
}

}  // namespace

// Pixels a pointer may wander and still count as a tap: a 48th of the screen's width, but at least
// 8. A width of 1080 gives 22.5, and anything below 384 gives 8.
float WorldView::DragThreshold() const {
    return std::max(8.0f, static_cast<float>(engine::Screen::Width()) / 480 * 10);
}

void WorldView::ClearGardenGesture() {
    gardenPressed0181 = gardenDragged0181 = gardenObject0181 = gardenPinched0181 = false;
}

void WorldView::BeginGarden() {
    const auto* state = State();
    if (!state) return;
    if (state->zone != 0) {
        app->Notice("Return home to edit your tallory.");
        return;
    }
    CancelPlacement();
    if (app && app->UI) app->UI->ResetNavigation();
    CancelGardenPreview();
    pressStarted = dragging = false;
    editingGarden_ = true;
    // Input is ignored up to and including this frame, so the tap that opened the editor does not
    // also edit the ground. Opened in frame 100, the editor first listens in frame 102.
    worldInputResumeFrame = engine::Time::FrameCount() + 1;
    route.clear();
    targetId.reset();
    // Takes the present centre as the manual view, so the camera does not jump when editing
    // starts.
    lookAt = ViewCenter();
    manualView = true;
    heldView_ = false;
    ClearGardenGesture();
    ShowEditGrid();
}

// Leaves the editor and drops an edit that was not confirmed; confirmed ones are already in the
// garden. The resume frame is set again so that the closing tap does not reach the world.
void WorldView::EndGarden() {
    editingGarden_ = false;
    pressStarted = dragging = false;
    ClearGardenGesture();
    worldInputResumeFrame = engine::Time::FrameCount() + 1;
    CancelGardenPreview();
    HideEditGrid();
    UpdateEditViewport0181();
    KeepViewAfterEditing();
    if (app) app->Save();
}

// ConfirmGarden acts on the tool chosen at that moment, so a preview made with another tool has to
// go first.
void WorldView::SelectGardenTool(int tool) {
    GardenTool = tool;
    CancelGardenPreview();
}

// Forgets the pending edit and the selected piece but keeps the tool. The garden itself is
// untouched, since an edit reaches it only through ConfirmGarden.
void WorldView::CancelGardenPreview() {
    GardenPending = false;
    gardenSelected.reset();
    GardenReason.clear();
    scene.Destroy(gardenPreview);
    gardenPreview = {};
}

// Turns a ground point into the pending edit and redraws its preview. An adding tool checks the
// cell; the remove tool, or the move tool with nothing selected, first chooses a piece; the move
// tool with a selection takes the point as the new place. A piece passed in wins over the one
// found at the cell.
void WorldView::EditGardenAt(glm::vec3 point, const core::GardenPtr& piece) {
    auto& game = *Game();
    glm::vec3 c{base::RoundEven(point.x), 0, base::RoundEven(point.z)};
    int kind = GardenTool;
    if (GardenTool >= 0) {
        GardenPoint = c;
        GardenPending = true;
        // Cleared before each check, so the reason for an earlier refusal does not linger beside a
        // new cell.
        GardenReason.clear();
        GardenValid = game.GardenClear(kind, {c.x, 0, c.z}, GardenReason, gardenSelected);
    } else if (GardenTool == kRemoveTool || !gardenSelected) {
        const core::GardenPtr found = piece ? piece : game.GardenAt({c.x, 0, c.z});
        // Returns before anything has changed, so an earlier preview stays as it was.
        if (!found) {
            app->Notice("Tap a road, tree, rock or lantern.");
            return;
        }
        gardenSelected = found;
        kind = found->kind;
        // The outline goes to the piece's own cell, which can differ from the one tapped when its
        // tall sprite was hit.
        c = {found->x, 0, found->z};
        GardenPoint = c;
        GardenPending = true;
        if (GardenTool == kRemoveTool) {
            GardenValid = true;
            // The clamp keeps a kind outside the known range from reading past the table of names.
            const auto k = static_cast<std::size_t>(std::clamp(kind, 0, core::GameService::GardenKinds - 1));
            GardenReason = "Remove this " + std::string(core::GameService::GardenNames[k]) + "? It will be stored for reuse.";
        } else {
            GardenReason.clear();
            GardenValid = game.GardenClear(kind, {c.x, 0, c.z}, GardenReason, found);
            if (GardenValid) GardenReason = kMoveHint;
        }
    } else {
        // Only the target changes here; the selected piece keeps its old cell until the move is
        // confirmed.
        kind = gardenSelected->kind;
        GardenPoint = c;
        GardenPending = true;
        GardenReason.clear();
        GardenValid = game.GardenClear(kind, {c.x, 0, c.z}, GardenReason, gardenSelected);
        if (GardenValid) GardenReason = kMoveHint;
    }

    // The preview is rebuilt from nothing at each call. All its parts hang under this one node, so
    // destroying the node clears them together.
    scene.Destroy(gardenPreview);
    gardenPreview = scene.Create("Garden preview · no resources spent");
    PlacementOutline018(c, core::GameService::GardenSize(kind), GardenValid ? kValidLine : kRefusedLine, gardenPreview);
    if (core::GameService::IsRoad(kind)) {
        const NodeId tile = Shape("Road preview", engine::PrimitiveKind::Cube, c + glm::vec3(0, 0.2f, 0),
                                  {0.94f, 0.015f, 0.94f}, Color::White(), gardenPreview);
        scene.Get(tile)->mesh->material->texture = RoadTexture(kind);
    } else if (const auto art = CreatureArt::Decoration(kind)) {
        const NodeId sprite = Billboard("Decoration preview", *art, c + glm::vec3(0, 0.05f, 0), 1, gardenPreview);
        auto& renderer = *scene.Get(sprite)->sprite;
        renderer.color = {1, 1, 1, 0.75f};
        renderer.order = 1000;
    }
}

// Finds the piece whose picture is under the pointer, which may rise well above its ground cell.
// The pointer's ray is met with each sprite's plane, then tested against the sprite's rectangle
// and the opacity of the texel hit. If no picture is hit, the ground point `h` decides by cell.
core::GardenPtr WorldView::PickGardenAtPointer(glm::vec3 h, glm::vec2 s) const {
    const int w = std::max(1, engine::Screen::Width()), hh = std::max(1, engine::Screen::Height());
    const engine::Ray ray = Cam.ScreenPointToRay(s, w, hh);
    const std::pair<core::GardenPtr, NodeId>* winner = nullptr;
    int best = 0;
    for (const auto& entry : gardenSprites021) {
        const auto* node = scene.Get(entry.second);
        if (!node || !node->sprite || !node->sprite->sprite.texture) continue;
        const glm::quat rotation = scene.WorldRotation(entry.second);
        const glm::vec3 position = scene.WorldPosition(entry.second);
        const auto hit = engine::Plane::Through(rotation * glm::vec3(0, 0, -1), position).Raycast(ray);
        if (!hit) continue;
        // Brings the hit back into the sprite's own units, so its rotation and scale need no
        // separate handling.
        const glm::vec3 local = glm::inverse(scene.WorldMatrix(entry.second)) * glm::vec4(ray.At(*hit), 1);
        const engine::Sprite& sprite = node->sprite->sprite;
        const engine::Rect bounds = sprite.LocalRect();
        if (local.x < bounds.x || local.x > bounds.XMax() || local.y < bounds.y || local.y > bounds.YMax()) continue;
        const auto& pixels = sprite.texture->Pixels();
        // Maps the hit to a texel within the sprite's part of the texture. With bounds from -0.5
        // to 0.5 and a part starting at 64 and 32 wide, a hit at 0 reads column 80. The clamp
        // catches a hit on the far edge, which would land one past the last column.
        const int tx = std::clamp(static_cast<int>(sprite.rect.x + (local.x - bounds.x) / bounds.width * sprite.rect.width),
                                  0, pixels.Width() - 1);
        const int ty = std::clamp(static_cast<int>(sprite.rect.y + (local.y - bounds.y) / bounds.height * sprite.rect.height),
                                  0, pixels.Height() - 1);
        if (pixels.Get(tx, ty).a * 100 < 15 * 255) continue;  // under 15 % opacity the tap goes through
        // The highest drawing order wins, and among equals the later entry. The test for no winner
        // lets the first hit in even if its order is negative.
        if (!winner || node->sprite->order >= best) {
            winner = &entry;
            best = node->sprite->order;
        }
    }
    // The sprite list may hold an older object for the same piece, so the match is looked up in
    // the present garden, and edits then act on the piece the state holds.
    if (winner && winner->first)
        if (auto same = SameIn(State()->garden, *winner->first)) return same;
    return Game()->GardenAt({h.x, 0, h.z});
}

// Applies the pending edit. When the game declines it, the preview and selection stay, so the
// player can pick another place.
bool WorldView::ConfirmGarden() {
    if (!GardenPending || !GardenValid) return false;
    auto& game = *Game();
    const core::Point3 point{GardenPoint.x, 0, GardenPoint.z};
    bool done = false;
    if (GardenTool == kMoveTool) done = gardenSelected && game.MoveGarden(gardenSelected, point);
    else if (GardenTool == kRemoveTool) done = gardenSelected && game.RemoveGarden(gardenSelected);
    else done = game.AddGarden(GardenTool, point);
    if (!done) return false;
    // The centre is read before the rebuild and put back after it, so the view stays put.
    const glm::vec3 centre = ViewCenter();
    CancelGardenPreview();
    if (!game.ServerOwned020()) Rebuild(true);
    manualView = true;
    lookAt = centre;
    app->Save();
    return true;
}

// Reattaches the selection after the garden's objects were replaced, matching by kind and cell. A
// lantern being moved from (3, 4) to (6, 4) is found again at (3, 4), and its target (6, 4) is
// checked anew.
void WorldView::RebindGardenSelection021(bool redraw) {
    if (!editingGarden_) return;
    const glm::vec3 cell = GardenPoint;
    const bool pending = GardenPending;
    if (gardenSelected) {
        gardenSelected = SameIn(State()->garden, *gardenSelected);
        if (!gardenSelected) CancelGardenPreview();
    }
    if (redraw) Rebuild(true);
    // Both flags are needed: the first was copied before the work, the second turns false when the
    // selected piece is no longer there and its preview was cancelled.
    if (pending && GardenPending) EditGardenAt(cell, nullptr);
}

void WorldView::HandleGardenInput0181() {
    using engine::Input;
    using engine::TouchPhase;
    if (engine::Time::FrameCount() <= worldInputResumeFrame) {
        gardenPressed0181 = gardenDragged0181 = gardenObject0181 = gardenPinched0181 = false;
        return;
    }
    const auto covered = [&](glm::vec2 p) { return app->UI && app->UI->Blocks(p.x, p.y); };
    const int touches = Input::TouchCount();
    if (touches >= 2) {
        // A second finger cancels the press and blocks editing until all fingers are up; otherwise
        // the finger left over from a pinch would pan or place something.
        gardenPinched0181 = true;
        gardenPressed0181 = gardenDragged0181 = false;
        const auto a = Input::GetTouch(0), b = Input::GetTouch(1);
        if (covered(a.position) || covered(b.position)) return;
        // Subtracting each finger's last movement gives the distance one frame ago. Fingers going
        // from 100 to 120 pixels apart zoom by 20 * kPinchZoom.
        Zoom((glm::distance(a.position, b.position) -
              glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition)) * kPinchZoom);
        return;
    }
    if (gardenPinched0181) {
        if (touches == 0) gardenPinched0181 = false;
        return;
    }
    // A resting finger does nothing, and it does not fall through to the mouse branch, which needs
    // a touch count of zero.
    if (touches == 1 && Input::GetTouch(0).phase != TouchPhase::Stationary) {
        const auto touch = Input::GetTouch(0);
        switch (touch.phase) {
            case TouchPhase::Began: GardenPointerDown0181(touch.position); break;
            case TouchPhase::Moved: GardenPointerMove0181(touch.position); break;
            case TouchPhase::Ended: GardenPointerUp0181(touch.position); break;
            case TouchPhase::Canceled: ClearGardenGesture(); break;
            case TouchPhase::Stationary: break;
        }
    } else if (touches == 0) {
        const glm::vec2 mouse = Input::MousePosition();
        // Down, move and up are tested in this order in one frame, so a click that begins and ends
        // within a frame still counts.
        if (Input::GetMouseButtonDown(0)) GardenPointerDown0181(mouse);
        if (Input::GetMouseButton(0)) GardenPointerMove0181(mouse);
        if (Input::GetMouseButtonUp(0)) GardenPointerUp0181(mouse);
        const float wheel = Input::MouseScrollDelta().y;
        if (!covered(mouse) && wheel != 0) Zoom(wheel * kWheelZoom);
    }
    if (Input::BackPressed()) EndGarden();
}

void WorldView::GardenPointerDown0181(glm::vec2 s) {
    gardenDragged0181 = gardenObject0181 = false;
    if (!editingGarden_) {
        gardenPressed0181 = false;
        return;
    }
    // A press that starts on the interface is not recorded, so its later moves and its release are
    // ignored too.
    gardenPressed0181 = !(app->UI && app->UI->Blocks(s.x, s.y));
    if (!gardenPressed0181) return;
    gardenPress0181 = s;
    gardenPan0181 = ViewCenter();
    const auto h = GroundUnder(s);
    if (!h) return;
    if (GardenTool == kMoveTool) {
        const auto piece = PickGardenAtPointer(*h, s);
        if (!piece) return;
        // The old selection must go first: with one still set, EditGardenAt would take this point
        // as its target rather than choose the new piece.
        CancelGardenPreview();
        EditGardenAt({piece->x, 0, piece->z}, piece);
    } else if (GardenTool >= 0) {
        // While adding, only a press near the pending preview grabs it. One farther away stays
        // free to become a pan or a tap.
        if (!GardenPending || glm::distance(*h, GardenPoint) >= std::max(1.0f, core::GameService::GardenSize(GardenTool)))
            return;
    } else {
        return;
    }
    gardenObject0181 = true;
    // Remembers where the piece was gripped, so it does not jump under the pointer. Pressed at 5.4
    // with the piece at 5, the offset is -0.4, and a pointer at 7.4 puts it at 7.
    gardenGrab0181 = GardenPoint - *h;
}

void WorldView::GardenPointerMove0181(glm::vec2 s) {
    if (!gardenPressed0181 || !editingGarden_) return;
    // Once past the threshold the gesture stays a drag, even if the pointer returns to where it
    // began.
    if (glm::distance(s, gardenPress0181) > DragThreshold()) gardenDragged0181 = true;
    else if (!gardenDragged0181) return;
    if (!gardenObject0181) {
        const float w = Cam.UnitsPerPixel(std::max(1, engine::Screen::Width()), std::max(1, engine::Screen::Height()));
        manualView = true;
        // The pan is measured from the press and not from the last frame, so rounding and bounds
        // add no drift. Dividing by kSin55 makes up for the tilt, which shortens ground depth on
        // the screen.
        lookAt = BoundHomeCenter018({gardenPan0181.x - w * (s.x - gardenPress0181.x), gardenPan0181.y,
                                     gardenPan0181.z - w * (s.y - gardenPress0181.y) / kSin55});
        // Backs away from the centre along the view direction by 1.6 times the view size but at
        // least 24: size 20 gives 32, and size 10 gives 24.
        Cam.position = lookAt - Cam.Forward() * std::max(24.0f, 1.6f * Cam.orthographicSize);
        return;
    }
    // Over the interface the preview waits in its last cell.
    if (app->UI && app->UI->Blocks(s.x, s.y)) return;
    if (const auto h = GroundUnder(s)) EditGardenAt(*h + gardenGrab0181, nullptr);
}

void WorldView::GardenPointerUp0181(glm::vec2 s) {
    if (!gardenPressed0181 || !editingGarden_) return;
    // The last position is applied first, as the pointer may have moved since the previous event
    // and turned the press into a drag.
    GardenPointerMove0181(s);
    const bool gesture = gardenDragged0181 || gardenObject0181;
    gardenPressed0181 = gardenDragged0181 = gardenObject0181 = false;
    // A pan or a grabbed piece ends here; a grab has already made its edit on the press. What
    // remains below is a plain tap.
    if (gesture) return;
    if (app->UI && app->UI->Blocks(s.x, s.y)) return;
    const auto h = GroundUnder(s);
    if (!h) return;
    if (GardenTool >= 0) {
        EditGardenAt(*h, nullptr);
        return;
    }
    const auto piece = PickGardenAtPointer(*h, s);
    // With the move tool and a piece already selected, a tap names the destination, so a picture
    // under the pointer is not chosen instead.
    if (piece && (GardenTool == kRemoveTool || !gardenSelected))
        EditGardenAt({piece->x, 0, piece->z}, piece);
    else
        EditGardenAt(*h, nullptr);
}

}  // namespace world
