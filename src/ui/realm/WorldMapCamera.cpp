// The realm map's page routine, camera, per-frame input, tap resolution, input areas, focus operations and the
// viewport query that realm requests carry.

#include "base/Rounding.h"
#include "core/GameService.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/gui/Gui.h"
#include "engine/render/SpriteAtlas.h"
#include "online/GameHost.h"
#include "online/boss/WorldBossClient.h"
#include "online/frontier/FrontierClient.h"
#include "online/legend/LegendClient.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "ui/frame/GuideHooks.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/realm/Matchup.h"
#include "ui/realm/RealmArt.h"
#include "ui/realm/WorldMapScreen.h"
#include "world/Art.h"
#include "world/ViewportBounds018.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;

namespace {

// The left and top edges belong to the rectangle, the right and bottom ones do not, so two
// rectangles that share an edge never both claim a point. A rectangle without width or height
// holds no point.
bool Inside(const Rect& r, glm::vec2 p) { return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height; }

// The HUD pieces of the realm map that the pointer does not reach through: the header band, the zoom buttons, the
// header's raid shortcut and the buttons where the HUD's layout puts them.
bool OnRealmHud(glm::vec2 p, const RealmHudLayout& hud) {
    if (p.y < 150) return true;  // the compact header band
    if (Inside(hud.zoom, p) || Inside(hud.marches, p)) return true;
    // A button that the layout leaves out is an empty optional and blocks nothing. The world boss
    // button is not in this list; RealmInputArea tests it separately.
    for (const auto& r :
         {hud.helpAll, hud.search, hud.guild, hud.bag, hud.home, hud.guildBase, hud.creatures, hud.tallory})
        if (r && Inside(*r, p)) return true;
    return false;
}

// Picks the events that WorldMapPage may withhold from the map under an open card. Repaint is not
// among them, so the layers below the card still draw.
bool PointerEvent(engine::GuiEventType type) {
    using engine::GuiEventType;
    return type == GuiEventType::MouseDown || type == GuiEventType::MouseUp || type == GuiEventType::MouseMove ||
           type == GuiEventType::MouseDrag || type == GuiEventType::ScrollWheel;
}

}  // namespace

WorldMapScreen::WorldMapScreen(TalloryUI& owner) : ui(owner), dispatch_(std::make_unique<DispatchCard>(owner)) {}
WorldMapScreen::~WorldMapScreen() = default;

RealmSelection& WorldMapScreen::Sel() const { return ui.nav.realm; }
online::RealmClient* WorldMapScreen::Realm() const { return ui.app ? ui.app->Find<online::RealmClient>() : nullptr; }
online::RaidClient* WorldMapScreen::Raid() const { return ui.app ? ui.app->Find<online::RaidClient>() : nullptr; }
online::WorldBossClient* WorldMapScreen::Boss() const {
    return ui.app ? ui.app->Find<online::WorldBossClient>() : nullptr;
}
online::FrontierClient* WorldMapScreen::Frontier() const {
    return ui.app ? ui.app->Find<online::FrontierClient>() : nullptr;
}
online::LegendClient* WorldMapScreen::Legends() const {
    return ui.app ? ui.app->Find<online::LegendClient>() : nullptr;
}
// The pointer leads into the client's current state and is null without an app, a client or a
// reply. Don't hold it across a call that may refresh the realm; WorldMapPage reads it again after
// the HUD's buttons for that reason.
const protocol::RealmReply* WorldMapScreen::RealmState() const {
    const auto* realm = Realm();
    return realm && realm->State ? &*realm->State : nullptr;
}
// The map as it was last drawn: the input step between two passes works in the view the player sees, also while
// the guide's docked panel takes part of the screen for the passes (and gives it back after each).
float WorldMapScreen::W() const { return drawn_.x > 0 ? drawn_.x : ui.layout.W; }
float WorldMapScreen::H() const { return drawn_.y > 0 ? drawn_.y : ui.layout.H; }

// ---- Derived values -------------------------------------------------------------------------------------------

float WorldMapScreen::RealmCell() const { return Sel().realmZoom * kTileUnits; }
Rect WorldMapScreen::RealmView() const { return {0, 0, W(), H()}; }

// A missing reply, or one whose size is zero, stands for the standard realm; the two land limits
// below fall back the same way.
int WorldMapScreen::RealmSize018() const {
    const auto* s = RealmState();
    return s && s->size > 0 ? s->size : kRealmSize;
}
int WorldMapScreen::RealmLandMin018() const {
    const auto* s = RealmState();
    return s && s->landMin > 0 ? s->landMin : kRealmLandMin;
}
int WorldMapScreen::RealmLandMax018() const {
    const auto* s = RealmState();
    return s && s->landMax > 0 ? s->landMax : kRealmLandMax;
}

// Puts the camera's centre tile at the middle of the view. With 20 units a tile, a view 400 wide
// and the centre at x 50, tile 53 lies at 200 + 3 * 20 = 260.
glm::vec2 WorldMapScreen::RealmPoint(glm::vec2 q) const {
    const float c = RealmCell();
    return {W() / 2 + (q.x - Sel().realmCenter.x) * c, H() / 2 + (q.y - Sel().realmCenter.y) * c};
}

// The inverse of RealmPoint: in the same view the point 260 gives 50 + 60 / 20 = tile 53. The two
// must change together, or taps miss what is drawn.
glm::vec2 WorldMapScreen::TileUnder(glm::vec2 p) const {
    return Sel().realmCenter + (p - glm::vec2(W() / 2, H() / 2)) / RealmCell();
}

// SearchStripTouch works from the same height of 304, so a change here has to be made there too.
Rect WorldMapScreen::MapSearchRect() const { return {0, H() - 304, W(), 304}; }
Rect WorldMapScreen::MapTargetRect() const {
    return {std::max(4.0f, (W() - 570) / 2), 0.28f * H(), std::min(W() - 8, 570.0f), 0.71f * H()};
}
// The full card's height does not depend on its width, so a width of 0 serves for the test. Asking
// CampCardRect instead would recurse, since it calls this method.
bool WorldMapScreen::CampCardShort() const {
    return H() - FullCampCard(0).height - 4 < kHeaderBottom + 4;
}

Rect WorldMapScreen::CampCardRect() const {
    const float x = std::max(16.0f, (W() - 410) / 2), width = std::min(W() - 32, 410.0f);
    // The card stands clear of the header; a map too short for the whole card below it gets the short card there.
    const float top = kHeaderBottom + 4;
    if (CampCardShort()) return {x, top, width, ShortCampCard(width).height};
    const float height = FullCampCard(width).height;
    // 214 is half the full card's height of 428, so a tall view centres the card: at a height of
    // 1000 it starts at 286 and ends at 714.
    float y = std::max({145.0f, H() / 2 - 214, top});
    // On a narrow view the card would lie over the zoom buttons and the live status: it goes below them where the
    // view has room for it there.
    const Rect& zoom = kZoomButtons;
    // The card moves only if it reaches sideways into the zoom buttons' column and would still end
    // 4 units above the view's foot; otherwise it keeps its place.
    if (const float below = zoom.y + zoom.height + 8; x < zoom.x + zoom.width + 4 && H() - height - 4 >= below)
        y = std::max(y, below);
    return {x, y, width, height};
}

// Takes the width from CampCardRect and the same short or full choice, so the pieces always fit
// the card's frame. Their coordinates count from the card's own corner.
WorldMapScreen::CampCardLayout WorldMapScreen::CampCardPieces() const {
    const float width = CampCardRect().width;
    return CampCardShort() ? ShortCampCard(width) : FullCampCard(width);
}

WorldMapScreen::CampCardLayout WorldMapScreen::FullCampCard(float w) {
    CampCardLayout c;
    c.height = 428;
    c.avatar = {18, 32, 101, 110};
    c.close = {w - 47, 25, 30, 30};
    c.tile = {128, 61, w - 157, 25};
    c.name = {128, 88, w - 148, 47};
    c.nameFit = w - 150;
    c.practice = {128, 133, w - 148, 22};
    c.rowTop = 170, c.rowPitch = 43, c.rowHeight = 33, c.labelSize = 15, c.valueSize = 14;
    c.buttonTop = 310, c.buttonHeight = 41, c.buttonPitch = 48, c.columns = 2;
    c.line = {20, 355, w - 40, 36};
    return c;
}

WorldMapScreen::CampCardLayout WorldMapScreen::ShortCampCard(float w) {
    CampCardLayout c;
    c.height = 208;
    c.art = false;
    // The tile and name lines end at w - 50, six units before the close button at w - 44, because
    // here they stand level with it. Three rows of 24 from 86 end at 158, just above the buttons
    // at 164.
    c.avatar = {16, 16, 58, 63};
    c.close = {w - 44, 14, 30, 30};
    c.tile = {84, 14, w - 134, 20};
    c.name = {84, 32, w - 134, 32};
    c.nameFit = w - 136;
    // The practice mark and the relation line share the place under the name: a card has one of them at most.
    c.practice = {84, 62, w - 104, 18};
    c.line = c.practice;
    c.lineCentred = false;
    c.rowTop = 86, c.rowPitch = 24, c.rowHeight = 24, c.labelSize = 14, c.valueSize = 13;
    c.buttonTop = 164, c.buttonHeight = 34, c.buttonPitch = 0, c.columns = 4;
    return c;
}

// Buttons fill the columns left to right, then the next row. On a full card 410 wide each of the
// two columns is (410 - 36 - 10) / 2 = 182, so button 3 starts at x 18 + 192 = 210 and y 310 + 48
// = 358, and a span of 2 covers 374. The short card's row pitch is 0, so an index of 4 would land
// on button 0.
Rect WorldMapScreen::CampCardLayout::Button(int i, float width, int span) const {
    constexpr float kMargin = 18, kGap = 10;
    const float w = (width - 2 * kMargin - static_cast<float>(columns - 1) * kGap) / static_cast<float>(columns);
    const int column = i % columns, row = i / columns;
    return {kMargin + static_cast<float>(column) * (w + kGap), buttonTop + static_cast<float>(row) * buttonPitch,
            static_cast<float>(span) * w + static_cast<float>(span - 1) * kGap, buttonHeight};
}

// ---- Page routine ---------------------------------------------------------------------------------------------

void WorldMapScreen::WorldMapPage() {
    // Comes first, because W() and H() read it and so does every measurement below. The label and
    // marker lists start empty and fill as the layers draw, each label keeping clear of those
    // placed before it. The settlements' plates are not cleared here: the markers' labels avoid
    // the plates of the last repaint.
    drawn_ = {ui.layout.W, ui.layout.H};
    labelBottom_ = LabelBottom();
    buttonFootprints_ = ButtonFootprints();
    markerLabels_.clear();
    markerArt_.clear();
    housePictures_.clear();
    const protocol::RealmReply* s = RealmState();
    LoadArt();
    // The opening position goes before the limits, so that a settlement near the realm's edge is
    // shown from within them in the same pass.
    FirstPlacement(s);
    ConstrainRealmCamera018();
    // An open card takes the pointer over whatever lies under it: the markers and the HUD's buttons, drawn first,
    // would take a press meant for the card.
    const engine::GuiEventType event = gui::EventType();
    const bool cardHolds = PointerEvent(event) && MapCardBlocks(gui::PointerPosition());
    // The type is changed only while the map's layers and the HUD run, and is put back before the
    // cards, which come last and so receive the press themselves.
    if (cardHolds) gui::SetEventType(engine::GuiEventType::Ignore);
    // The layers without controls draw only in the repaint pass; the markers' buttons take every event.
    const bool paint = gui::IsRepaint();
    if (paint) Ground();
    gui::OpenRegion(RealmView());
    {
        if (paint) {
            Territories(s);
            PlacementGrid();
            DrawRealmClusters018(s);
        }
        // The first call handles the lines and the hunt targets, whose buttons need every event.
        // The squads follow in a second call, after the settlement labels, because their countdown
        // bands keep clear of the plates placed there.
        DrawRaidMarches(false);
        if (paint) {
            Settlements(s);
            GatheringPoints(s);
        }
        DrawWorldBoss();
        DrawLegendTargets();
        DrawFrontierTargets();
        if (paint) {
            // Has to follow the boss, legend and frontier layers: the plates treat the pictures
            // those layers entered in markerArt_ as blocked ground.
            DrawRealmBaseLabels018(s);
            DrawRaidMarches(true);
            SelectedTile();
        }
    }
    gui::CloseRegion();
    RealmHud();
    if (BossButtonShowing()) WorldBossMapButton();
    if (cardHolds) gui::SetEventType(event);
    s = RealmState();  // a button above may have replaced the state
    if (!s) NoRealmPanel();
    if (Sel().realmTile.x >= 0 && s) RealmSelectionCard();
    if (Sel().mapSearchOpen) MapSearchTray();
    else if (Sel().mapTargetKind >= 0) MapTargetCard();
}

// Runs in each pass but loads a picture only while its pointer is empty.
void WorldMapScreen::LoadArt() {
    if (!realmTerrain) realmTerrain = world::LoadArt("Art/Realm/terrain");
    if (!realmGrass) realmGrass = world::LoadArt("Art/UI018/meadow-ground");
}

// Works once for each clearing of realmCentered. If the reply lacks the player's own settlement
// the flag stays false, so a later reply can still place the view; until then RealmQuery018 sends
// no viewport.
void WorldMapScreen::FirstPlacement(const protocol::RealmReply* s) {
    if (!s || Sel().realmCentered) return;
    for (const auto& base : s->bases)
        if (base.id == s->self) {
            ShowOwnSettlement(base);
            return;
        }
}

// Looks for a camera position with nothing important under a button. It tries with the neighbours
// first and then without them, from the wanted zoom outwards, and at each zoom with the usual
// plates before the narrow ones. The first fit wins, so a neighbour in sight counts for more than
// a closer zoom.
void WorldMapScreen::ShowOwnSettlement(const protocol::RealmBase& base) {
    Sel().realmCentered = true;
    const float wanted = std::max(Sel().realmZoom, 1.0f);
    std::vector<Rect> covered;
    for (const auto& piece : HudButtons().Pieces()) covered.push_back(piece.footprint);
    const float top = std::max(kLabelTop, kHeaderBottom + TopPanelHeight());
    const float bottom = labelBottom_ > 0 ? labelBottom_ : LabelBottom();
    // The settlements round it (a newcomer's practice keepers), nearest first: where the view has room, the map
    // opens with them in sight and clear of the buttons as well.
    std::vector<const protocol::RealmBase*> round;
    if (const auto* s = RealmState()) {
        const glm::vec2 own{static_cast<float>(base.x), static_cast<float>(base.y)};
        const auto apart = [&](const protocol::RealmBase* b) {
            return glm::length(glm::vec2(static_cast<float>(b->x), static_cast<float>(b->y)) - own);
        };
        // Keeps at most kNeighbours of those in range. The stable sort leaves settlements at equal
        // distance in the reply's order, so the choice does not vary between calls.
        for (const auto& b : s->bases)
            if (b.id != base.id && apart(&b) <= kNeighbourhood) round.push_back(&b);
        std::stable_sort(round.begin(), round.end(), [&](const auto* l, const auto* r) { return apart(l) < apart(r); });
        if (round.size() > kNeighbours) round.resize(kNeighbours);
    }
    // A view too crowded for the settlement at the usual zoom shows it a little further out.
    std::optional<glm::vec2> spot;
    for (const bool neighbours : {true, false}) {
        if (neighbours && round.empty()) continue;
        // From a zoom of 1 the tries run 1, 0.9, 0.81 and so on down to the least one. Each is
        // written to the selection because RealmCell reads it there, and the zoom that succeeds
        // simply stays set.
        for (float zoom = wanted; !spot && zoom >= kLeastOpeningZoom; zoom *= 0.9f) {
            Sel().realmZoom = zoom;
            const float c = RealmCell(), size = std::max(12.0f, 2.05f * c);
            // Its plate at its usual width, else as narrow as its name reads whole, which a plate narrows to
            // between buttons.
            const auto place = [&](const protocol::RealmBase& b, bool usual, std::vector<Rect>& parts, Rect& whole) {
                // Measured from the player's own settlement, which lies at (0, 0): a neighbour
                // three tiles east is at x 3 * c. The picture and ribbon offsets repeat those of
                // Settlements and LayPlates and must follow any change there.
                const glm::vec2 at = glm::vec2(static_cast<float>(b.x - base.x), static_cast<float>(b.y - base.y)) * c;
                const NamePlate& plate = NamePlateFor(b);
                const PlateWidths widths = WidthsOf(plate, c);
                const float width = usual ? widths.usual : widths.tight;
                const Rect picture{at.x - 0.5f * size, at.y - 0.75f * size, size, size};
                const Rect ribbon{at.x - width / 2, at.y + 0.26f * size, width, plate.tag.empty() ? 23.0f : 37.0f};
                parts.push_back(picture);
                parts.push_back(ribbon);
                for (const Rect& r : {picture, ribbon}) {
                    // A width of zero marks the bounds as still empty, so the first rectangle is
                    // taken over whole; otherwise the bounds would wrongly include the origin.
                    if (whole.width <= 0) {
                        whole = r;
                        continue;
                    }
                    const float x = std::min(whole.x, r.x), y = std::min(whole.y, r.y);
                    whole = {x, y, std::max(whole.XMax(), r.XMax()) - x, std::max(whole.YMax(), r.YMax()) - y};
                }
            };
            for (const bool usual : {true, false}) {
                std::vector<Rect> uncovered;
                Rect whole{};
                place(base, usual, uncovered, whole);
                if (neighbours)
                    for (const auto* b : round) place(*b, usual, uncovered, whole);
                spot = OpeningSpot({W(), H()}, uncovered, whole, covered, top, bottom);
                if (spot) break;
            }
        }
        if (spot) break;
    }
    if (!spot) {
        Sel().realmZoom = wanted;
        // No place was free, so the wanted zoom returns with the settlement at the middle, or
        // lower if needed: 0.75 of its picture stands above its point, and that part must stay
        // below the top edge.
        spot = glm::vec2(W() / 2, std::max(H() / 2, top + 0.75f * std::max(12.0f, 2.05f * RealmCell())));
    }
    // Solves RealmPoint for the centre. A spot 40 units right of the middle, at 20 units a tile,
    // puts the centre two tiles left of the settlement.
    Sel().realmCenter = glm::vec2(base.x, base.y) - (*spot - glm::vec2(W() / 2, H() / 2)) / RealmCell();
}

std::optional<glm::vec2> WorldMapScreen::OpeningSpot(glm::vec2 view, const std::vector<Rect>& uncovered,
                                                     const Rect& whole, const std::vector<Rect>& covered, float top,
                                                     float bottom) {
    const glm::vec2 middle = view / 2.0f;
    // The bounds as a whole must lie in the view and between top and bottom, but only the single
    // parts must be clear of the buttons. A button may therefore lie in the gap between two
    // settlements.
    const auto fits = [&](glm::vec2 p) {
        const Rect all{p.x + whole.x, p.y + whole.y, whole.width, whole.height};
        const auto clear = [&](const Rect& r) {
            const Rect at{p.x + r.x, p.y + r.y, r.width, r.height};
            return std::none_of(covered.begin(), covered.end(), [&at](const Rect& c) { return Meet(at, c); });
        };
        return all.x >= 0 && all.x + all.width <= view.x && all.y >= top && all.y + all.height <= bottom &&
               std::all_of(uncovered.begin(), uncovered.end(), clear);
    };
    if (fits(middle)) return middle;
    // Every place on a grid of a few units; the nearest to the middle that nothing covers.
    constexpr float kStep = 4;
    std::optional<glm::vec2> best;
    // The grid starts with the bounds touching the top and left edges: if they reach 30 above the
    // point and top is 150, the first y is 180. Bounds too large for the view give no step at all,
    // hence an empty result. The cheap distance test goes before fits, and of equally near places
    // the first one stays.
    for (float y = top - whole.y; y + whole.y + whole.height <= bottom; y += kStep)
        for (float x = -whole.x; x + whole.x + whole.width <= view.x; x += kStep)
            if (const glm::vec2 p{x, y}; (!best || glm::length(p - middle) < glm::length(*best - middle)) && fits(p))
                best = p;
    return best;
}

void WorldMapScreen::NoRealmPanel() {
    ui.kit.ServicePanel018({45, H() / 2 - 79, W() - 90, 158});
    ui.kit.ShadowText({68, H() / 2 - 58, W() - 136, 44}, Locale020::T("Opening the shared realm…"), 17,
                      engine::Color::White());
    if (ui.kit.Action018({W() / 2 - 86, H() / 2 + 4, 172, 47}, "Retry"))
        if (auto* realm = Realm()) realm->Refresh();
}

void WorldMapScreen::ConstrainRealmCamera018() {
    const auto* s = RealmState();
    const float land = static_cast<float>(s ? std::max(s->size, kRealmSize) : kRealmSize);
    // At this zoom the longer side of the view just spans the land, so nothing beyond it shows. If
    // 1200 units of view face 6000 units of land at zoom 1, the minimum is 0.2.
    const float minimum = std::max(0.12f, std::max(W(), H()) / (land * kTileUnits));
    float& zoom = Sel().realmZoom;
    // Not std::clamp, which is undefined when the lower limit exceeds the upper one: here a very
    // large view may need a minimum above kMaxZoom, and the minimum then wins.
    zoom = zoom < minimum ? minimum : std::min(zoom, kMaxZoom);
    const glm::vec2 half{W() / (zoom * kTileUnits * 2), H() / (zoom * kTileUnits * 2)};
    Sel().realmCenter = world::ViewportBounds018::Center({0, 0, land, land}, Sel().realmCenter, half);
}

// ---- Per-frame input ------------------------------------------------------------------------------------------

void WorldMapScreen::AskAfterJump() {
    // Farther than a drag moves the camera in one frame.
    constexpr float kJumpTiles = 6;
    const auto previous = steppedCentre_;
    // The last centre is dropped while the map is not placed yet, so the first step after
    // placement has nothing to compare with and asks for the realm.
    steppedCentre_.reset();
    if (!Sel().realmCentered) return;
    steppedCentre_ = Sel().realmCenter;
    // The centre was recorded above even though a drag asks for nothing. Its release is therefore
    // compared with the frame before, not with the place where the drag began.
    if (Sel().realmDragging || (previous && glm::length(*previous - *steppedCentre_) <= kJumpTiles)) return;
    auto* realm = Realm();
    if (!realm) return;
    if (realm->Busy) realm->Dirty();  // the reply on its way is for the old view
    else realm->Refresh();
}

void WorldMapScreen::UpdateWorldMapInput() {
    // Holds from the tap that opens a settlement's card until the next input step. Meanwhile
    // MapCardBlocks leaves that card out, so the tap is not blocked by the card it has just
    // opened.
    campCardOpening = false;
    if (!ui.app) return;
    ui.LayoutSize();
    if (SearchStripTouch()) return;
    const auto touches = engine::Input::Touches();
    if (touches.size() >= 2) {
        const glm::vec2 p0 = touches[0].position, p1 = touches[1].position;
        const float previous =
            glm::length((p0 - touches[0].deltaPosition) - (p1 - touches[1].deltaPosition));
        // The zoom follows the ratio of the finger distances: from 100 to 150 apart, a zoom of 1
        // becomes 1.5, within the limits. Two fingers that were on one point give no ratio and
        // change nothing.
        if (previous > 0) Sel().realmZoom = std::clamp(glm::length(p0 - p1) * Sel().realmZoom / previous, kMinZoom, kMaxZoom);
        Sel().realmDragging = false;
        Sel().realmPinched = true;
        return;
    }
    if (Sel().realmPinched) {
        // After a pinch the remaining finger neither drags nor taps; input resumes once every
        // touch and the button are up.
        if (touches.empty() && !engine::Input::GetMouseButton(0)) Sel().realmPinched = false;
        return;
    }
    const float k = std::max(ui.layout.scale, 0.01f);
    const glm::vec2 mouse = engine::Input::MousePosition();
    // The mouse counts y from the screen's foot, the interface from the top, so y is flipped
    // before the safe area and the scale are taken out. The floor of 0.01 on the scale prevents a
    // division by zero.
    const glm::vec2 p{(mouse.x - ui.layout.safeX) / k,
                      (static_cast<float>(engine::Screen::Height()) - mouse.y - ui.layout.safeY) / k};
    // Only the press has to start on free map; a drag in progress may pass over the HUD and goes
    // on until the release.
    if (engine::Input::GetMouseButtonDown(0) && RealmInputArea(p)) {
        realmLast = p;
        Sel().realmDragging = true;
        realmDragged = 0;
    }
    if (Sel().realmDragging && engine::Input::GetMouseButton(0)) {
        const glm::vec2 d = p - realmLast;
        // Adds up the path, not the distance from the start: 5 units out and 5 back make 10. A
        // drag that returns to its start can so still be told from a tap.
        realmDragged += glm::length(d);
        // The centre moves against the pointer, which keeps the same tile under it: 40 units to
        // the right at 20 units a tile move the centre two tiles left.
        Sel().realmCenter -= d / RealmCell();
        ConstrainRealmCamera018();
        realmLast = p;
    }
    if (engine::Input::GetMouseButtonUp(0) && Sel().realmDragging) {
        Sel().realmDragging = false;
        if (realmDragged < kTapDrag && RealmInputArea(p)) {
            RealmTap(TileUnder(p));
            campCardOpening = Sel().realmPlayer >= 0;
        }
    }
    const float wheel = engine::Input::MouseScrollDelta().y;
    // One step of the wheel multiplies the zoom by 1.15. A strong backward turn can make the
    // factor negative, as -7 gives -0.05, and the clamp then lifts the result to kMinZoom.
    if (wheel != 0 && Inside(RealmView(), p))
        Sel().realmZoom = std::clamp(Sel().realmZoom * (1 + 0.15f * wheel), kMinZoom, kMaxZoom);
}

// The kind strip of the search tray scrolls sideways under one finger; the map does not move meanwhile.
bool WorldMapScreen::SearchStripTouch() {
    if (!Sel().mapSearchOpen || engine::Input::TouchCount() != 1) return false;
    const engine::Touch touch = engine::Input::GetTouch(0);
    if (touch.phase != engine::TouchPhase::Moved) return false;
    const float k = std::max(ui.layout.scale, 0.01f);
    const float y = (static_cast<float>(engine::Screen::Height()) - touch.position.y - ui.layout.safeY) / k;
    const float top = H() - 304;
    if (y < top + 48 || y > top + 149) return false;
    // The scroll ends where 637 units of strip are used up: a view 400 wide shows 376 and scrolls
    // up to 261, while one of 661 or more does not scroll. The finger's movement is subtracted, so
    // the strip goes along with it.
    mapSearchScroll.x = std::clamp(mapSearchScroll.x - touch.deltaPosition.x / k, 0.0f, std::max(0.0f, 637 - (W() - 24)));
    // Ends a map drag that this finger may have begun, so that its release is not taken for a tap.
    Sel().realmDragging = false;
    return true;
}

// ---- Input areas ----------------------------------------------------------------------------------------------

bool WorldMapScreen::MapCardBlocks(glm::vec2 p) const {
    return (Sel().mapSearchOpen && Inside(MapSearchRect(), p)) ||
           (Sel().mapTargetKind >= 0 && Inside(MapTargetRect(), p)) ||
           (Sel().realmPlayer >= 0 && !campCardOpening && Inside(CampCardRect(), p));
}

bool WorldMapScreen::RealmInputArea(glm::vec2 p) const {
    if (ui.guide && ui.guide->WrennaBlocks018(p.x, p.y)) return false;  // the guide's panel lies over the map
    if (MapCardBlocks(p)) return false;
    const RealmHudLayout hud = HudButtons();
    if (OnRealmHud(p, hud)) return false;
    // In the placing and teleport modes a strip under the header is reserved. Its sides, 78 and
    // W() - 79, are those that ButtonFootprints uses for the top panel.
    if (Sel().realmMode > 0 && p.x >= 78 && p.x < W() - 79 && p.y >= 180 && p.y < 290) return false;
    if (hud.boss && Inside(*hud.boss, p)) return false;
    const bool selected = Sel().realmTile.x >= 0 || Sel().realmPlayer >= 0;
    // A selection keeps more of the view's foot for its card: on a view 1000 high, the map answers
    // above 654 instead of 857.
    return p.y < (selected ? H() - 346 : H() - 143);
}

// The button gives way to the search tray, the target card and the settlement card.
bool WorldMapScreen::BossButtonShowing() const {
    const auto* boss = Boss();
    return boss && boss->MenuVisible() && !Sel().mapSearchOpen && Sel().mapTargetKind < 0 && Sel().realmPlayer < 0;
}

// Guards the markers' own buttons, which get gui events rather than the input step's pointer.
// InterfaceRect turns the pointer into the coordinates that RealmInputArea expects, with an empty
// rectangle serving as a point. A press that has moved as far as kTapDrag is a drag and selects
// nothing.
bool WorldMapScreen::MarkerTapAllowed() const {
    if (Sel().realmMode != Browse || realmDragged >= kTapDrag) return false;
    const glm::vec2 pointer = gui::PointerPosition();
    const Rect at = ui.InterfaceRect({pointer.x, pointer.y, 0, 0});
    return RealmInputArea({at.x, at.y});
}

// ---- Taps -----------------------------------------------------------------------------------------------------

void WorldMapScreen::RealmTap(glm::vec2 q) {
    const auto* s = RealmState();
    if (s && s->overview && Sel().realmMode == Browse) {
        const protocol::RealmCluster* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (const auto& cluster : s->clusters) {
            const float d = glm::length(glm::vec2(cluster.x, cluster.y) - q);
            if (d < best) best = d, nearest = &cluster;
        }
        // A group within five tiles is zoomed to, and the method returns before the selection is
        // cleared. A tap farther from every group goes on as an ordinary tap.
        if (nearest && best < 5) {
            Sel().realmCentered = true;
            Sel().realmCenter = {static_cast<float>(nearest->x), static_cast<float>(nearest->y)};
            Sel().realmZoom = std::max(Sel().realmZoom, 1.0f);
            return;
        }
    }
    // The old selection goes before the new one is sought, so a tap on empty ground in Browse
    // closes the open card.
    Sel().mapTargetKind = NoTarget;
    Sel().realmPlayer = -1;
    Sel().realmTile = {-1, -1};
    if (Sel().realmMode > 0) {
        // A reply without a size stands for the standard realm, as everywhere else on the map.
        const int size = RealmSize018();
        Sel().realmTile = {SnapRealmTile(q.x, size), SnapRealmTile(q.y, size)};
        // Placing a gathering point needs only the tile. In the other placing modes a settlement
        // under the tap is still looked for, and its own tile then replaces the snapped one.
        if (Sel().realmMode == GatheringPoint) return;
    }
    if (!s) return;
    const protocol::RealmBase* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const auto& base : s->bases) {
        // The hit area is a box, taller than it is wide: 1.2 tiles aside and 1.6 down still hits,
        // 1.4 aside does not. Where boxes overlap, the nearest settlement wins.
        if (std::abs(static_cast<float>(base.x) - q.x) > 1.3f || std::abs(static_cast<float>(base.y) - q.y) > 1.7f)
            continue;
        const float d = glm::length(glm::vec2(base.x, base.y) - q);
        if (d < best) best = d, nearest = &base;
    }
    if (!nearest) return;
    Sel().realmPlayer = nearest->id;
    Sel().realmTile = {nearest->x, nearest->y};
}

// ---- Viewport query -------------------------------------------------------------------------------------------

std::string WorldMapScreen::RealmQuery018() const {
    if (ui.nav.Page != Navigation::kWorld || !Sel().realmCentered) return {};
    const float c = RealmCell();
    const glm::vec2 centre = Sel().realmCenter;
    const int size = RealmSize018();
    const int x0 = std::max(0, static_cast<int>(std::floor(centre.x - W() / c / 2)) - 4);
    const int y0 = std::max(0, static_cast<int>(std::floor(centre.y - H() / c / 2)) - 4);
    const int x1 = std::min(size, static_cast<int>(std::ceil(centre.x + W() / c / 2)) + 4);
    const int y1 = std::min(size, static_cast<int>(std::ceil(centre.y + H() / c / 2)) + 4);
    return "?mx0=" + std::to_string(x0) + "&my0=" + std::to_string(y0) + "&mx1=" + std::to_string(x1) +
           "&my1=" + std::to_string(y1);
}

// ---- Focus operations -----------------------------------------------------------------------------------------

void WorldMapScreen::RealmCenterOn(int x, int y) { Sel().CenterOn(x, y); }

void WorldMapScreen::FocusGuildBase(bool teleport) {
    const auto* s = RealmState();
    if (!s || !s->guild) {
        if (ui.app) ui.app->Notice("Join a guild to travel to its gathering point.");
        return;
    }
    const auto& g = *s->guild;
    if (!g.placed) {
        if (ui.app)
            ui.app->Notice(g.owner == s->self ? "Choose Place gathering point in the Guild hub."
                                              : "Your guild leader must place a gathering point first.");
        return;
    }
    // Marks the map as placed, or FirstPlacement would take the view back to the player's own
    // settlement once a reply arrives.
    Sel().realmCentered = true;
    Sel().realmMode = teleport ? Teleport : Browse;
    Sel().realmZoom = 0.85f;
    Sel().realmPlayer = -1;
    Sel().realmTile = {-1, -1};
    Sel().realmCenter = {static_cast<float>(g.x), static_cast<float>(g.y)};
}

// Ends every mode and selection but leaves centre and zoom alone, so the player stays at the place
// being looked at.
void WorldMapScreen::CancelRealmPlacement() {
    Sel().mapSearchOpen = false;
    Sel().mapTargetKind = NoTarget;
    Sel().realmPlayer = -1;
    Sel().realmMode = Browse;
    Sel().realmTile = {-1, -1};
    Sel().realmDragging = false;
}

// The kind decides what the id means: DrawLegendTargets passes a creature, DrawFrontierTargets a
// site. The tray and the settlement selection are cleared because WorldMapPage puts the tray
// before the target card and would also draw the settlement's card. Ending the drag keeps the same
// press from counting as a tap on the ground.
void WorldMapScreen::SelectMapTarget(int kind, int id) {
    Sel().mapTargetKind = kind;
    mapTargetId = id;
    Sel().realmPlayer = -1;
    Sel().mapSearchOpen = false;
    Sel().realmTile = {-1, -1};
    Sel().realmDragging = false;
}

}  // namespace ui
