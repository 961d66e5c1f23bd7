/*
 * Draws the labels that float over the world: building plates, full-storage bubbles, deposit tags,
 * enemy health bars and names. Each pass, Draw empties the recorded tap areas, collects the health
 * bars, tells places_ the HUD's layout, then walks a copy of the entities, projects each one to
 * page units and hands it to the method for its kind. Plates, bubbles, tags and names look for a
 * spot clear of the HUD through PlaceClearOfHud and are left out when there is none. Covers and
 * Labelled answer from the areas recorded by the latest Draw.
 */
#include "ui/settlement/WorldLabelsScreen.h"

#include "core/Catalog.h"
#include "core/GameService.h"
#include "engine/core/Screen.h"
#include "online/GameHost.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/widgets/HudLayout.h"
#include "world/WorldView.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;

namespace {

constexpr Color kDepositInk{1, .95f, .76f, 1};
constexpr Color kHealthInk{.87f, .26f, .39f, 1};
// Wallet slots of the deposits' resources.
enum DepositResource { kTimber = 1, kStone = 2, kFood = 3, kEssence = 4 };
// Lifts in world units. The bubble rises along the camera's up direction, the two health bar lifts
// along the world's y axis.
constexpr float kBubbleLift = 3.5f, kBossLift = 4, kEnemyLift = 1.4f;

bool IsBuilding(const world::WorldEntity& e) { return e.kind == "building"; }

}  // namespace

// Deposit prints this amount in its tag. A resource outside the four listed ones gets 60.
int WorldLabelsScreen::DepositYield(int resource) {
    switch (resource) {
        case kTimber: return 80;
        case kStone: return 60;
        case kFood: return 80;
        case kEssence: return 25;
        default: return 60;
    }
}

// Tests the entity's projected point, not its label's box, so a label can still reach past these
// margins. With W 400 and H 800 it accepts x from 22 to 378 and y from 182 to 620; below a height
// of 362 nothing passes.
bool WorldLabelsScreen::InLabelArea(float gx, float gy, float W, float H) {
    return gx >= 22 && gx <= W - 22 && gy >= 182 && gy <= H - 180;
}

// Capacity counts per level: at level 3 with a capacity of 500, storage is full from 1500. Level 0
// is ruled out first, since a stock of 0 would otherwise count as full, and a negative output
// means the building yields no resource.
bool WorldLabelsScreen::StorageFull(int level, double stock, int capacity, int output) {
    return level > 0 && output >= 0 && stock >= static_cast<double>(level) * capacity;
}

std::string WorldLabelsScreen::NameTag(const world::WorldEntity& entity) {
    return entity.kind == "resident" ? Locale020::T(entity.name) + "  +" : entity.name;
}

// Turns a world point into page units, or nothing if it lies behind the camera. Screen points
// count y from the bottom and the page from the top, hence the flip: with a height of 1600, a y of
// 1200, no safe margin and a scale of 2, the result is 200. The lower limits on size and scale
// keep the divisions valid before a layout exists.
std::optional<glm::vec2> WorldLabelsScreen::ToGui(const world::WorldView& view, glm::vec3 point) const {
    const int w = std::max(1, engine::Screen::Width()), h = std::max(1, engine::Screen::Height());
    const glm::vec3 s = view.Cam.WorldToScreenPoint(point, w, h);
    if (s.z < 0) return std::nullopt;
    const float k = std::max(ui.layout.scale, .01f);
    return glm::vec2{(s.x - ui.layout.safeX) / k, (static_cast<float>(h) - s.y - ui.layout.safeY) / k};
}

void WorldLabelsScreen::Draw() {
    // Emptied before the early returns, so that a pass that draws nothing leaves no old areas for
    // Covers and Labelled to find.
    deposits_.clear();
    bubbles_.clear();
    auto* view = ui.app ? dynamic_cast<world::WorldView*>(ui.app->World) : nullptr;
    if (!view || !ui.app->Game || !ui.app->Game->S) return;
    if (view->Cam.orthographicSize > kMaximumZoom) return;
    const auto& buildings = ui.app->Game->S->buildings;
    const world::WorldEntity* target = view->Target();
    // Copied out before the walk, so the later comparison does not depend on a target that a
    // rebuild may have replaced.
    const std::string targetId = target ? target->id : std::string();
    // A tap on a "Full" bubble changes the state and may rebuild the entities: walk a copy.
    const std::vector<world::WorldEntity> entities = view->Entities;
    // Collected before the walk because a deposit may come earlier in the list than the enemy
    // whose bar it must avoid.
    const std::vector<Rect> bars = EnemyBars(*view, entities);
    const auto* hud = dynamic_cast<const HudScreen*>(ui.router.At(Slot::Hud));
    places_.BeginPass(hud ? hud->CurrentLayout() : HudScreen::Layout{});
    for (const auto& entity : entities) {
        if (!view->scene.ActiveInHierarchy(entity.root)) continue;
        if (IsBuilding(entity)) {
            const auto at = static_cast<std::size_t>(entity.index);
            // The sign test is needed as well as the range test, because the index is signed and
            // the converted value is used to read the list.
            if (entity.index < 0 || at >= buildings.size()) continue;
            // An empty plot with no construction under way gets no label.
            if (buildings[at].level == 0 && buildings[at].target == 0) continue;
        }
        const auto gui = ToGui(*view, entity.pos);
        if (!gui || !InLabelArea(gui->x, gui->y, ui.layout.W, ui.layout.H)) continue;
        // The first matching kind wins, so a targeted building, node or enemy keeps its own label
        // and gets no name tag. Enemy works out its own raised anchor and uses this point only for
        // the area test above.
        if (IsBuilding(entity)) Building(*view, entity, *gui);
        else if (entity.kind == "node") Deposit(entity, *gui, bars);
        else if (entity.kind == "enemy") Enemy(*view, entity);
        else if (entity.kind == "resident" || entity.kind == "guide" || entity.id == targetId) Name(entity, *gui);
    }
}

// The plate shows the level, or the time left while a construction runs. The bubble is tried
// separately, so it can appear even when the plate finds no room.
void WorldLabelsScreen::Building(const world::WorldView& view, const world::WorldEntity& entity, glm::vec2 at) {
    const auto& game = *ui.app->Game;
    const auto i = static_cast<std::size_t>(entity.index);
    if (i >= game.S->buildings.size()) return;
    const core::BuildingState b = game.S->buildings[i];
    if (const auto plate = PlaceClearOfHud({at.x - 44, at.y + 3, 88, 27})) {
        const std::string text = b.target <= 0 ? Locale020::F("Lv {0}", b.level) : Duration(b.finish - game.Now);
        ui.kit.HudArt018(*plate, 3);
        ui.kit.ShadowText({plate->x + 12, plate->y + 1, 64, 24}, text, 12, Color::White());
        if (b.target > 0) {
            // At least one second, so the division below holds for a duration of 0. With 100
            // seconds in all and 25 left the bar stands at 0.75.
            const double d = std::max(1.0, game.BuildDuration(entity.index));
            ui.kit.Bar({plate->x + 14, plate->y + 25, 60, 4}, static_cast<float>(1 - (b.finish - game.Now) / d),
                       TalloryUI::teal);
        }
    }
    // The state's building list and the catalogue are separate, so the index is checked against
    // each before it is read.
    if (i < core::Catalog::Buildings.size()) {
        const int output = core::Catalog::Buildings[i].output;
        if (StorageFull(b.level, b.stock, game.Balance.resourceCapacity, output)) FullBubble(view, entity, output);
    }
}

// Lifting along the camera's up direction puts the bubble straight above the building on screen,
// however the camera is tilted.
void WorldLabelsScreen::FullBubble(const world::WorldView& view, const world::WorldEntity& entity, int output) {
    const auto lifted = ToGui(view, entity.pos + kBubbleLift * view.Cam.Up());
    if (!lifted) return;
    const auto anchor = BubbleClearOfHud(*lifted, [this](Rect box) { return PlaceClearOfHud(box); });
    if (!anchor) return;
    const float bx = anchor->x, by = anchor->y;
    ui.kit.HudArt018({bx - 25, by - 21, 50, 55}, 1);
    ui.kit.Icon({bx - 16, by - 11, 32, 32}, output);
    ui.kit.HudArt018({bx - 34, by + 24, 68, 23}, 3);
    ui.kit.ShadowText({bx - 24, by + 25, 48, 21}, Locale020::T("Full"), 12, Color::White());
    const Rect tap{bx - 25, by - 21, 50, 69};
    // Under an open page the bubble is still drawn, but it takes no tap and is not recorded.
    if (ui.nav.IsOpen()) return;
    bubbles_.push_back(tap);
    // An invisible button over the art already drawn. It covers the ring's width, from the ring's
    // top to just under the plate.
    if (gui::PushButton(tap, gui::Content(), gui::EmptyStyle())) {
        const auto game = ui.app->Game;  // kept alive: the collection may replace the root's
        game->Collect(entity.index);
    }
}

// First the tag rises above the health bars, then it slides clear of the HUD. The slide can bring
// it onto another bar, so the bars are tested again. The text is measured at size 10, the size it
// is drawn at. Only a tag that was drawn is recorded for Labelled.
void WorldLabelsScreen::Deposit(const world::WorldEntity& entity, glm::vec2 at, const std::vector<Rect>& bars) {
    const std::string text = Locale020::F("COLLECT +{0} {1}", DepositYield(entity.resource), Locale020::T(entity.name));
    gui::Style style = ui.styles.hudText;
    style.size = 10;
    const float letters = gui::MeasureSize(gui::Content(text), style).x;
    const Rect label = ClearOfBars(DepositBox(at, letters), letters, bars);
    const auto moved = DepositClearOfHud(label, letters, [this](Rect box) { return PlaceClearOfHud(box); });
    // Slid clear of the HUD onto a health bar, it gives the bar its place.
    if (!moved || LettersMeetBars(*moved, letters, bars)) return;
    ui.kit.ShadowText(*moved, text, 10, kDepositInk);
    deposits_.push_back({DepositLetters(*moved, letters), entity.id});
}

bool WorldLabelsScreen::Covers(float x, float y) const {
    return std::any_of(bubbles_.begin(), bubbles_.end(), [x, y](const Rect& r) { return r.Contains({x, y}); });
}

// Gives the id of the first drawn tag whose letters hold the point, or an empty string if none
// does.
std::string WorldLabelsScreen::Labelled(float x, float y) const {
    const auto tag = std::find_if(deposits_.begin(), deposits_.end(),
                                  [x, y](const Tag& t) { return t.letters.Contains({x, y}); });
    return tag != deposits_.end() ? tag->entity : std::string();
}

Rect WorldLabelsScreen::DepositBox(glm::vec2 at, float letters) {
    // Wider than the tag under it, and never narrower than its letters and their shadow, so that a long resource
    // name or a long translation is not clipped.
    const float width = std::max(140.0f, letters + 6);
    return {at.x - width / 2, at.y + 5, width, 20};
}

// Searches directly with the given cover test; Deposit instead passes PlaceClearOfHud to the
// overload below, which remembers results.
std::optional<Rect> WorldLabelsScreen::DepositClearOfHud(Rect label, float letters, float W,
                                                         const std::function<bool(float, float)>& covers) {
    return DepositClearOfHud(label, letters, [&](Rect box) { return ClearOfHud(box, W, covers); });
}

// The search moves the letters' box and the label follows by the same distance sideways. For a 140
// wide label with 80 wide letters the box is 84 wide and starts 28 in; if it is found 30 further
// right, the label moves 30 too. Its height on the page does not change.
std::optional<Rect> WorldLabelsScreen::DepositClearOfHud(Rect label, float letters, const ClearPlaces::Search& find) {
    // The letters stand centred in the label's box; only they need to stay clear.
    const float width = std::min(label.width, letters + 4);
    const Rect text{label.x + (label.width - width) / 2, label.y + 4, width, label.height - 8};
    const auto clear = find(text);
    if (!clear) return std::nullopt;
    return Rect{label.x + (clear->x - text.x), label.y, label.width, label.height};
}

// Must stay the same box that DepositClearOfHud searches with, or tags would be tapped and tested
// against bars in a different place from the one found clear.
Rect WorldLabelsScreen::DepositLetters(Rect label, float letters) {
    // The letters stand centred in the label's box, their shadow a little beyond them.
    const float width = std::min(label.width, letters + 4);
    return {label.x + (label.width - width) / 2, label.y + 4, width, label.height - 8};
}

// Every comparison is strict, so boxes that just touch do not meet. Letters standing exactly
// kBarGap above a bar are clear of it, which is what lets ClearOfBars stop.
bool WorldLabelsScreen::LetterMeetsBar(const Rect& letters, const Rect& bar) {
    return letters.x < bar.XMax() && bar.x < letters.XMax() && letters.y < bar.y + bar.height + kBarGap &&
           bar.y < letters.y + letters.height + kBarGap;
}

bool WorldLabelsScreen::LettersMeetBars(Rect label, float letters, const std::vector<Rect>& bars) {
    const Rect ink = DepositLetters(label, letters);
    return std::any_of(bars.begin(), bars.end(), [&](const Rect& bar) { return LetterMeetsBar(ink, bar); });
}

Rect WorldLabelsScreen::ClearOfBars(Rect label, float letters, const std::vector<Rect>& bars) {
    // Each step lifts the letters above the bar they met, so they only go up and a cleared bar is
    // not met again. That allows at most one move per bar, plus one round to find nothing left to
    // avoid.
    for (std::size_t moved = 0; moved <= bars.size(); ++moved) {
        const Rect ink = DepositLetters(label, letters);
        const auto hit = std::find_if(bars.begin(), bars.end(), [&](const Rect& bar) { return LetterMeetsBar(ink, bar); });
        if (hit == bars.end()) break;
        // The letters' foot a gap above the bar.
        label.y = hit->y - kBarGap - (ink.y - label.y) - ink.height;
    }
    return label;
}

std::optional<Rect> WorldLabelsScreen::ClearOfHud(Rect plate, float W,
                                                  const std::function<bool(float, float)>& covers) {
    // Every HUD element is wider and taller than the steps between these points, so none slips between them. A box
    // that runs off the screen's edge is cut there, so it slides in as it would from under a button.
    const auto covered = [&](const Rect& r) {
        if (r.x < 0 || r.XMax() > W) return true;
        for (const float u : {0.0f, .25f, .5f, .75f, 1.0f})
            for (const float v : {0.0f, .5f, 1.0f}) {
                // The last sample is drawn in by half a unit so that it lies inside the box. A 68
                // wide box is tested at 0, 17, 34, 51 and 67.5, and a button that begins right at
                // its edge does not count.
                const float x = r.x + std::min(u * r.width, r.width - .5f);
                const float y = r.y + std::min(v * r.height, r.height - .5f);
                if (covers(x, y)) return true;
            }
        return false;
    };
    return SlideClear(plate, 0, W, covered);
}

std::optional<glm::vec2> WorldLabelsScreen::BubbleClearOfHud(glm::vec2 anchor, float W,
                                                               const std::function<bool(float, float)>& covers) {
    return BubbleClearOfHud(anchor, [&](Rect box) { return ClearOfHud(box, W, covers); });
}

std::optional<glm::vec2> WorldLabelsScreen::BubbleClearOfHud(glm::vec2 anchor, const ClearPlaces::Search& find) {
    // The ring and the plate under it, from the plate's left edge to its right and from the ring's top to the
    // plate's bottom.
    const Rect bubble{anchor.x - 34, anchor.y - 21, 68, 68};
    const auto clear = find(bubble);
    if (!clear) return std::nullopt;
    // Only the sideways shift is taken over, so the bubble stays at its height above the building.
    return glm::vec2{anchor.x + (clear->x - bubble.x), anchor.y};
}

// These boxes must match the bar drawn in Enemy, 50 by 5 and centred on the same anchor, or tags
// would avoid the wrong place.
std::vector<Rect> WorldLabelsScreen::EnemyBars(const world::WorldView& view,
                                               const std::vector<world::WorldEntity>& entities) const {
    std::vector<Rect> bars;
    for (const auto& entity : entities)
        if (entity.kind == "enemy" && view.scene.ActiveInHierarchy(entity.root))
            if (const auto at = BarAnchor(view, entity)) bars.push_back({at->x - 25, at->y, 50, 5});
    return bars;
}

// Over the enemy's head, higher over a boss.
std::optional<glm::vec2> WorldLabelsScreen::BarAnchor(const world::WorldView& view,
                                                      const world::WorldEntity& entity) const {
    return ToGui(view, entity.pos + glm::vec3(0, entity.boss ? kBossLift : kEnemyLift, 0));
}

void WorldLabelsScreen::Enemy(const world::WorldView& view, const world::WorldEntity& entity) {
    const auto at = BarAnchor(view, entity);
    if (!at) return;
    // An enemy without a maximum shows an empty bar instead of dividing by zero.
    ui.kit.Bar({at->x - 25, at->y, 50, 5}, entity.maxHP > 0 ? entity.hp / entity.maxHP : 0, kHealthInk);
}

void WorldLabelsScreen::Name(const world::WorldEntity& entity, glm::vec2 at) {
    const std::string text = NameTag(entity);
    gui::Style style = ui.styles.hudText;
    style.size = 12;
    const float letters = gui::MeasureSize(gui::Content(text), style).x;
    const auto label = NameClearOfHud(NameBox(at), letters, [this](Rect box) { return PlaceClearOfHud(box); });
    if (label) ui.kit.ShadowText(*label, text, 12, Color::White());
}

Rect WorldLabelsScreen::NameBox(glm::vec2 at) { return {at.x - 70, at.y + 3, 140, 23}; }

// Letters 60 wide in the 140 wide box give an area 64 wide that starts 38 in. From 136 up, the
// area takes the whole width of the box.
Rect WorldLabelsScreen::NameLetters(Rect label, float letters) {
    // Size 12 letters stand centred in the 23 high box, from their ascenders to their shadow under them.
    const float width = std::min(label.width, letters + 4);
    return {label.x + (label.width - width) / 2, label.y + 3, width, label.height - 5};
}

std::optional<Rect> WorldLabelsScreen::NameClearOfHud(Rect label, float letters, float W,
                                                      const std::function<bool(float, float)>& covers) {
    return NameClearOfHud(label, letters, [&](Rect box) { return ClearOfHud(box, W, covers); });
}

std::optional<Rect> WorldLabelsScreen::NameClearOfHud(Rect label, float letters, const ClearPlaces::Search& find) {
    const Rect ink = NameLetters(label, letters);
    const auto clear = find(ink);
    if (!clear) return std::nullopt;
    return Rect{label.x + (clear->x - ink.x), label.y, label.width, label.height};
}

// The search runs only for a box that places_ does not know yet. Without a HUD nothing is covered,
// but the screen's edges still count.
std::optional<Rect> WorldLabelsScreen::PlaceClearOfHud(Rect box) {
    return places_.Find(box, [this](Rect searched) {
        const auto* hud = dynamic_cast<const HudScreen*>(ui.router.At(Slot::Hud));
        if (!hud) return ClearOfHud(searched, ui.layout.W, [](float, float) { return false; });
        return ClearOfHud(searched, ui.layout.W, hud->HidesLabels());
    });
}

// A place survives only while the HUD's layout stays the same and each pass asks for it again. The
// unasked ones are dropped before the marks are reset; in the other order everything would go.
// This keeps the list from growing as the camera moves.
void ClearPlaces::BeginPass(const HudScreen::Layout& layout) {
    if (layout != layout_) places_.clear();
    std::erase_if(places_, [](const Place& p) { return !p.asked; });
    for (auto& p : places_) p.asked = false;
    layout_ = layout;
}

// Boxes are compared exactly, so a result is reused while a label stands still and searched again
// once it moves. A failed search is remembered too, which saves repeating it on every pass.
std::optional<Rect> ClearPlaces::Find(Rect box, const Search& search) {
    const auto known = std::find_if(places_.begin(), places_.end(), [&](const Place& p) { return p.box == box; });
    if (known != places_.end()) {
        known->asked = true;
        return known->clear;
    }
    places_.push_back({box, search(box), true});
    return places_.back().clear;
}

}  // namespace ui
