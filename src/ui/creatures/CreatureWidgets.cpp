/*
 * Shared helpers of the creature screens: lookups of the game and its online clients, short forms
 * for text and labels, and small widgets built on them. Drawing is immediate, so a widget paints
 * into the rectangle it is given and an input widget returns its result from the same call.
 * Lookups can come back null, and the widgets then fall back to a waiting text or a zero. Picture
 * admission and the scroll position outlive a single call: the first sits in function statics, the
 * second in the interface's navigation state.
 */
#include "ui/creatures/CreatureWidgets.h"

#include "base/Format.h"
#include "base/Grid.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "engine/core/Time.h"
#include "engine/render/Image.h"
#include "online/GameHost.h"
#include "online/climb/ClimbClient.h"
#include "online/commerce/CommerceClient.h"
#include "online/event/HalloweenClient019.h"
#include "online/pact/PactClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ui::creatures {

namespace gui = engine::gui;
using core::MonsterCatalog;

namespace {

constexpr int kNewPicturesPerFrame = 4;
// Shards needed, indexed by rarity 0 to 3.
constexpr std::array<int, 4> kRequired{5, 10, 20, 50};

}  // namespace

online::PactClient* Pacts(const TalloryUI& ui) { return ui.app ? ui.app->Find<online::PactClient>() : nullptr; }
online::HalloweenClient019* Halloween019(const TalloryUI& ui) {
    return ui.app ? ui.app->Find<online::HalloweenClient019>() : nullptr;
}
online::ClimbClient* Climb018(const TalloryUI& ui) { return ui.app ? ui.app->Find<online::ClimbClient>() : nullptr; }
// The two refreshes are independent: a missing client is skipped and the other still runs.
void RefreshEvent(const TalloryUI& ui) {
    if (auto* event = Halloween019(ui)) event->RefreshSoon();
    if (auto* commerce = ui.app ? ui.app->Find<online::CommerceClient>() : nullptr) commerce->Refresh();
}
core::GameService* Game(const TalloryUI& ui) { return ui.app ? ui.app->Game.get() : nullptr; }

std::string T(std::string_view key) { return Locale020::T(key); }
std::string N0(long long value) { return Grouped(value); }

void Label(TalloryUI& ui, const Rect& r, std::string_view text, float size, TextAlign align, engine::Color colour) {
    auto style = ui.kit.Label018(size, align);
    style.SetTextColor(colour);
    ui.kit.Label(r, text, style);
}

void Text(TalloryUI& ui, std::string_view text, const gui::Style& style) { ui.kit.Text(text, style); }

// Spreads the first drawing of pictures over frames. An id once admitted stays admitted and costs
// nothing more, while new ids share one budget per frame across all callers. Ten new creatures on
// a page appear as 4, 4 and 2 over three frames.
bool PictureAdmitted(int id) {
    static std::set<int> seen;
    static std::int64_t frame = -1;
    static int admitted = 0;
    if (seen.contains(id)) return true;
    if (engine::Time::FrameCount() != frame) {
        frame = engine::Time::FrameCount();
        admitted = 0;
    }
    if (admitted >= kNewPicturesPerFrame) return false;
    ++admitted;
    seen.insert(id);
    return true;
}

void Creature(TalloryUI& ui, const Rect& r, int id, int pose) {
    // The repaint test must come first, or the other passes of a frame would spend the budget
    // without drawing. A refused creature stays blank until a later repaint admits it.
    if (gui::IsRepaint() && PictureAdmitted(id)) ui.kit.CreaturePicture(r, id, pose);
}

float ElementPillWidth(float pageWidth, float innerWidth) {
    // The tighter of two quarter shares wins, never below zero: a page of 508 gives 100 and an
    // inner width of 389 gives 95, so the pill is 95 wide.
    return std::max(0.0f, std::min((pageWidth - 108) / 4, (innerWidth - 9) / 4));
}

// Returns the pressed value, or `selected` unchanged when nothing is pressed; the caller has to
// store it. The value -1 stands for all elements.
int ElementFilter018(TalloryUI& ui, const Rect& r, int selected) {
    // Five buttons with four gaps of 4: a width of 316 gives buttons of 60, starting every 64.
    const float bw = (r.width - 16) / 5;
    int result = selected;
    for (int value = -1; value <= 3; ++value) {
        const float bx = r.x + static_cast<float>(value + 1) * (bw + 4);
        const Rect button{bx, r.y, bw, r.height};
        if (ui.kit.Action018(button, "", {}, true, value == selected)) result = value;
        if (value < 0) {
            Label(ui, button, T("All"), 11, TextAlign::MiddleCenter);
        } else {
            ui.kit.ElementIcon018({bx + 3, r.y + r.height / 2 - 11, 22, 22}, value);
            Label(ui, {bx + 25, r.y, bw - 27, r.height},
                  T(core::CreatureElements::Names[static_cast<std::size_t>(value)]), 11, TextAlign::MiddleCenter);
        }
    }
    return result;
}

void CreatureElement018(TalloryUI& ui, const Rect& r, int id, bool showName) {
    ui.kit.Tile018(r);
    const float s = std::min(22.0f, r.height - 2);
    const int element = core::CreatureElements::Of(id);
    ui.kit.ElementIcon018({r.x + 4, r.y + r.height / 2 - s / 2, s, s}, element);
    // The range check guards the index into the names.
    if (showName && element >= 0 && element < 4)
        Label(ui, {r.x + s + 8, r.y, r.width - s - 11, r.height},
              T(core::CreatureElements::Names[static_cast<std::size_t>(element)]), 11, TextAlign::MiddleCenter);
}

// Zero means there is no shard price, for an id outside the catalog or a rarity outside the table.
int ShardsNeeded018(int id) {
    if (id < 0 || id >= MonsterCatalog::Count()) return 0;
    const int rarity = MonsterCatalog::Definition(id).rarity;
    return rarity >= 0 && rarity < 4 ? kRequired[static_cast<std::size_t>(rarity)] : 0;
}

bool CanCapture018(const TalloryUI& ui, int id) {
    const int needed = ShardsNeeded018(id);
    const auto* pacts = Pacts(ui);
    // Without the test for a positive need, a creature with no shard price would pass with zero
    // shards held.
    return needed > 0 && pacts && pacts->Ready() && pacts->Shards(id) >= needed;
}

std::string ShardText018(const TalloryUI& ui, int id) {
    const auto* pacts = Pacts(ui);
    // Test mode makes no server traffic, so the shards never arrive there: the count reads what is held, none.
    const bool testMode = ui.app && ui.app->TestMode();
    if (!testMode && (!pacts || !pacts->State)) return T("Connecting…");
    return Locale020::F("{0} / {1} shards", pacts && pacts->State ? pacts->Shards(id) : 0, ShardsNeeded018(id));
}

namespace {

// The order is a contract: CreatureCost018 uses the position here both as the icon number and as
// the wallet index.
std::array<int, 6> Parts(const core::Cost& cost) {
    return {cost.coins, cost.wood, cost.stone, cost.food, cost.essence, cost.gems};
}

}  // namespace

float CreatureCostHeight018(const core::Cost& cost) {
    const auto parts = Parts(cost);
    const auto count = std::count_if(parts.begin(), parts.end(), [](int v) { return v != 0; });
    // A row is a 58 high tile plus a gap of 6, the same step and three columns that
    // CreatureCost018 draws with; change them together.
    return 64.0f * base::RowsFor(count, 3);
}

void CreatureCost018(TalloryUI& ui, const Rect& r, const core::Cost& cost) {
    const auto parts = Parts(cost);
    const auto* game = Game(ui);
    const float tw = (r.width - 12) / 3;
    int shown = 0;
    for (int resource = 0; resource < static_cast<int>(parts.size()); ++resource) {
        const int amount = parts[static_cast<std::size_t>(resource)];
        // Zero amounts take no cell, so `shown` runs apart from `resource`: a cost of coins and
        // food alone has resources 0 and 3 in cells 0 and 1.
        if (amount == 0) continue;
        const base::GridCell at = base::CellOf(shown, 3);
        const Rect tile{r.x + at.column * (tw + 6), r.y + 64.0f * at.row, tw, 58};
        ++shown;
        ui.kit.Tile018(tile);
        ui.kit.Icon({tile.x + 6, tile.y + 9, 36, 40}, resource);
        // With no game, or a wallet too short for this resource, the holding counts as zero and a
        // positive cost shows in the red tint.
        const int held = game && resource < static_cast<int>(game->S->wallet.size())
                             ? game->S->wallet[static_cast<std::size_t>(resource)]
                             : 0;
        Label(ui, {tile.x + 46, tile.y + 4, tile.width - 50, 28}, N0(amount), 16);
        Label(ui, {tile.x + 46, tile.y + 30, tile.width - 50, 22}, Compact(held), 12, TextAlign::MiddleLeft,
              held < amount ? engine::Color{1, .45f, .42f, 1} : engine::Color{.75f, .85f, 1, 1});
    }
}

bool Tap(const Rect& r, gui::CallSite site) { return gui::PushButton(r, gui::Content(), gui::EmptyStyle(), site); }

Column PageColumn(const TalloryUI& ui, float maxWidth) {
    // Centred and capped: with a limit of 800, a layout 1000 wide gives left 100 and width 800,
    // and one 600 wide gives left 0 and width 600.
    const float width = std::min(ui.layout.W, maxWidth);
    return {(ui.layout.W - width) / 2, width};
}

void Backdrop(TalloryUI& ui, std::string_view art) {
    ui.Modal = {0, 0, ui.layout.W, ui.layout.H};
    ui.kit.Art018(ui.Modal, art, engine::ScaleMode::ScaleAndCrop);
}

// Opens area, scroll view and column for as long as the object lives, so rows must be laid out
// before it goes out of scope. The position is kept in `ui.nav.scroll`, which every region reads
// and writes.
ScrollRegion::ScrollRegion(TalloryUI& ui, const Rect& area, float inner) : width(inner), ui_(ui) {
    gui::OpenArea(area);
    ui.nav.scroll = gui::OpenLayoutScroll(ui.nav.scroll, {.horizontalBar = gui::BarMode::Never},
                                          {.width = area.width, .height = area.height});
    gui::OpenColumn(gui::EmptyStyle(), {.width = inner});
}

ScrollRegion::~ScrollRegion() {
    // Closed in the reverse of the opening order, as the layout groups are nested.
    gui::CloseColumn();
    gui::CloseLayoutScroll();
    gui::CloseArea();
    // Pins the page sideways and stops it from resting above its top.
    ui_.nav.scroll.x = 0;
    ui_.nav.scroll.y = std::max(0.0f, ui_.nav.scroll.y);
}

Rect Row(float width, float height) { return gui::Reserve(width, height); }

std::string ShownSkillName(const core::MonsterDef& def) {
    constexpr std::array<std::string_view, 5> kForms{"{0} Strike", "{0} Aegis", "{0} Mending", "{0} Tempest",
                                                     "{0} Quake"};
    // A special name, or Wrenna's id, uses the definition's own skill name. Otherwise the skill
    // number picks a form: 2 gives "{0} Mending" around the creature's name, and 7 is clamped to
    // 4, "{0} Quake".
    if (!def.specialName.empty() || def.id == MonsterCatalog::WrennaId) return Locale020::T(def.SkillName());
    return Locale020::F(kForms[static_cast<std::size_t>(std::clamp(def.skill, 0, 4))], def.name);
}

}  // namespace ui::creatures
