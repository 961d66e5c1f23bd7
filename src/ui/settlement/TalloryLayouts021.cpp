/*
 * Draws the page where a player previews a garden layout and pays Crowns to apply it. On each pass
 * Draw lays out the header, one card per entry of GardenLayouts inside a scroll area, and the
 * footer. A card asks the game what the layout would do and shows it as a sentence and a plan.
 * Pressing its gold button stores a key in ui.nav.confirm, which turns that card's lower part into
 * Confirm and Cancel. Confirm runs Apply, which hands the layout to the game and closes the page
 * if it is accepted.
 */
#include "ui/settlement/TalloryLayouts021.h"

#include "base/Format.h"
#include "core/Catalog.h"
#include "core/GameService.h"
#include "online/GameHost.h"
#include "online/settlement/AuthorityClient020.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "world/WorldView.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace ui {

namespace gui = engine::gui;
using core::GameService;
using engine::Color;
using engine::Rect;
using engine::TextAlign;

namespace {

constexpr float kColumn = 620, kPlanWidth = 214, kPlanHeight = 150;
// From this card width the plan stands beside the text; below it the plan goes under the description.
constexpr float kWideCard = 470;
// Marks a confirmation as belonging to this page, so a key with another beginning is not read as a
// layout number.
constexpr std::string_view kConfirmPrefix = "layout:";
constexpr int kCrownIcon = 0;
// The plan's colours: the ground, buildings, roads and the spots of each group (trees, lamps, features).
constexpr Color kGround{.13f, .2f, .27f, 1}, kEdge{.55f, .62f, .8f, 1}, kBuilding{.05f, .07f, .14f, .9f},
    kRoad{.58f, .5f, .4f, .8f};
// Indexed by the numeric value of GardenGroup. Entry 0 is fully transparent, and a new group needs
// its colour added here.
constexpr std::array<Color, 4> kSpotColours{
    {{0, 0, 0, 0}, {.45f, .86f, .55f, 1}, {1, .78f, .36f, 1}, {.76f, .62f, 1, 1}}};

std::string T(std::string_view key) { return Locale020::T(key); }

// Slot 0 of the wallet holds the Crowns. An empty wallet counts as none, so a layout with a price
// stays disabled.
int Crowns(const core::GameState& state) { return state.wallet.empty() ? 0 : state.wallet[0]; }

}  // namespace

// ---- rules of the page ----------------------------------------------------------------------------------------

std::string TalloryLayouts021::ConfirmKey(int layout) { return std::string(kConfirmPrefix) + std::to_string(layout); }

// The whole rest of the key must be a number that indexes GardenLayouts. "layout:0" gives 0, while
// "layout:", "layout:0x" and a number past the last entry give -1, so callers may compare the
// result with a valid index directly.
int TalloryLayouts021::ConfirmedLayout(const std::string& confirm) {
    if (!confirm.starts_with(kConfirmPrefix)) return -1;
    const char* first = confirm.data() + kConfirmPrefix.size();
    const char* last = confirm.data() + confirm.size();
    int layout = -1;
    const auto [end, error] = std::from_chars(first, last, layout);
    const bool known = layout >= 0 && layout < static_cast<int>(GameService::GardenLayouts.size());
    return error == std::errc() && end == last && first != last && known ? layout : -1;
}

// The order of the tests matters: with no moves the first sentence wins whatever changed is, so a
// home with nothing to place is not told that it already follows the layout.
std::string TalloryLayouts021::PlanLine(int moves, int changed, int stored) {
    if (moves == 0) return T("Nothing to arrange yet: place trees, lamps or features first.");
    if (changed == 0) return T("Your decorations already follow this layout.");
    if (stored == 0) return Locale020::F("Moves {0} decorations", moves);
    return Locale020::F("Moves {0} decorations · Stores {1}", moves, stored);
}

// If the game refuses the layout, the confirmation and the page stay as they are, and the player
// can try again or cancel.
void TalloryLayouts021::Apply(int layout) {
    if (!ui.app || !ui.app->Game) return;
    const auto game = ui.app->Game;
    if (!game->ApplyGardenLayout(layout)) return;
    // A server-owned home is redrawn when its answer is adopted; a local one has changed already.
    if (!game->ServerOwned020() && ui.app->World) ui.app->World->Rebuild(true);
    ui.nav.confirm.clear();
    ui.nav.Close();
}

// ---- page -----------------------------------------------------------------------------------------------------

void TalloryLayouts021::Draw() {
    // Card, Plan and Footer use ui.app, its Game and the state without testing them again, so they
    // rely on this check.
    if (!ui.app || !ui.app->Game || !ui.app->Game->S) return;
    const float W = ui.layout.W, H = ui.layout.H;
    const float a = std::min(W, kColumn), c = (W - a) / 2;
    ui.Modal = {0, 0, W, H};
    ui.kit.Art018(ui.Modal, "research-background", engine::ScaleMode::ScaleAndCrop);
    Header(c, a);
    const int crowns = Crowns(*ui.app->Game->S);
    const auto* authority = ui.app->Find<online::AuthorityClient020>();
    const bool busy = authority && authority->Busy;
    {
        // The area ends at H - 104, above the footer's buttons at H - 73. The column is 16
        // narrower than the area, which leaves room beside the cards.
        const gui::AreaScope area({c + 19, 157, a - 38, H - 261});
        const gui::LayoutScrollScope scroll(ui.nav.scroll, {.horizontalBar = gui::BarMode::Never});
        const gui::ColumnScope column(gui::EmptyStyle(), {.width = a - 54});
        for (int layout = 0; layout < static_cast<int>(GameService::GardenLayouts.size()); ++layout) {
            Card(layout, a - 54, crowns, busy);
            gui::Gap(12);
        }
    }
    Footer(c, a, crowns);
}

void TalloryLayouts021::Header(float c, float a) {
    ui.kit.Heading018({c + 20, 32, a - 92, 47}, "Tallory Layouts", 26, TextAlign::MiddleLeft);
    if (ui.kit.Action018({c + a - 62, 34, 43, 43}, "×")) ui.nav.Back();
    auto style = ui.kit.Label018(15, TextAlign::UpperLeft);
    style.wrap = true;
    ui.kit.Label({c + 23, 85, a - 46, 61},
                 T("Arrange your trees, lamps and features in one step. Roads stay; a decoration that a new spot "
                   "covers goes to storage."),
                 style);
}

// The fixed offsets depend on each other. A wide card's plan ends at 168 and its text line starts
// at 176. In a narrow card the plan runs from 114 to 264, and below adds 94, which puts the line
// at 270 and the card's height at 356.
void TalloryLayouts021::Card(int layout, float width, int crowns, bool busy) {
    const auto& game = *ui.app->Game;
    const auto& entry = GameService::GardenLayouts[static_cast<std::size_t>(layout)];
    const bool wide = width >= kWideCard;
    const float below = wide ? 0 : kPlanHeight - 56;  // what the plan under the description adds
    const Rect r = gui::Reserve(width, 262 + below, {.stretchWidth = true});
    ui.kit.Tile018(r);
    const float tx = wide ? r.x + 36 + kPlanWidth : r.x + 20, tw = r.x + r.width - 20 - tx;
    if (wide) Plan({r.x + 20, r.y + 18, kPlanWidth, kPlanHeight}, layout);
    ui.kit.Label({tx, r.y + 14, tw, 32}, T(entry.name), ui.kit.Label018(21, TextAlign::MiddleLeft));
    auto description = ui.kit.Label018(14, TextAlign::UpperLeft);
    description.wrap = true;
    ui.kit.Label({tx, r.y + 50, tw, wide ? 90.0f : 60.0f}, T(entry.description), description);
    if (!wide) Plan({r.x + 20, r.y + 114, r.width - 40, kPlanHeight}, layout);
    const auto outcome = game.PlanGardenLayout(layout);
    const int moves = static_cast<int>(outcome.moves.size()), changed = outcome.Changed();
    const int price = entry.price;
    // Worked out anew on every pass and also passed to Confirmation, so Confirm goes dead if the
    // Crowns run short or a request starts while the question is showing.
    const bool enabled = !busy && changed > 0 && crowns >= price;
    const Rect line{r.x + 20, r.y + below + 176, r.width - 40, 26};
    const Rect row{r.x + 20, r.y + below + 206, r.width - 40, 44};
    // There is one confirmation string, so at most one card asks at a time. The question reuses
    // the same two rectangles, which keeps the card's height unchanged.
    if (ConfirmedLayout(ui.nav.confirm) == layout) {
        Confirmation(line, row, layout, price, enabled);
        return;
    }
    ui.kit.Label(line, PlanLine(moves, changed, static_cast<int>(outcome.stored.size())),
                 ui.kit.Label018(15, TextAlign::MiddleLeft));
    ui.kit.Icon({row.x, row.y, 44, 44}, kCrownIcon);
    const std::string caption = Locale020::F("Apply · {0} Crowns", base::FormatGrouped(price));
    if (ui.kit.GoldAction018({row.x + 52, row.y, row.width - 52, row.height}, caption, {}, enabled))
        ui.nav.confirm = ConfirmKey(layout);
}

// A view from above of the home: its land, the buildings that stand, its roads and the layout's spots.
void TalloryLayouts021::Plan(const Rect& r, int layout) {
    const auto& game = *ui.app->Game;
    const auto bounds = game.HomeBounds();
    // The smaller ratio keeps the home's proportions and fits it whole. A 40 by 40 home in a 214
    // by 150 box gets 3.75, so it is 150 square with 32 free on either side.
    const float scale = std::min(r.width / bounds.width, r.height / bounds.depth);
    const float w = bounds.width * scale, h = bounds.depth * scale;
    const Rect land{r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
    gui::FillRect({land.x - 2, land.y - 2, land.width + 4, land.height + 4}, kEdge, 6);
    gui::FillRect(land, kGround, 5);
    // Drawn as the home camera sees it: it looks along +z, so the far side of the home is at the top.
    const auto at = [&](core::Point3 p, float size) {
        // At least 2 units wide, so a road tile stays visible on a small plan.
        const float edge = std::max(2.0f, size * scale);
        const float top = bounds.z + bounds.depth;
        return Rect{land.x + (p.x - bounds.x) * scale - edge / 2, land.y + (top - p.z) * scale - edge / 2, edge,
                    edge};
    };
    for (const auto& item : game.S->garden)
        if (item && GameService::IsRoad(item->kind)) gui::FillRect(at({item->x, 0, item->z}, 1), kRoad);
    for (int id = 0; id < static_cast<int>(game.S->buildings.size()) && id < core::Building::Count; ++id) {
        const auto& b = game.S->buildings[static_cast<std::size_t>(id)];
        // A building at level 0 with a target is under its first construction and already takes up
        // its ground.
        if (b.level > 0 || b.target > 0)
            gui::FillRect(at(game.BuildingPosition(id), GameService::BuildingSize(id)), kBuilding, 2);
    }
    for (const auto& [group, spot] : GameService::GardenLayoutSpots(layout))
        gui::FillRect(at(spot, group == core::GardenGroup::Lamps ? 1.4f : 2.2f),
                      kSpotColours[static_cast<std::size_t>(group)], 3);
}

void TalloryLayouts021::Confirmation(const Rect& line, const Rect& r, int layout, int price, bool enabled) {
    const float half = (r.width - 8) / 2;
    const auto& name = GameService::GardenLayouts[static_cast<std::size_t>(layout)].name;
    ui.kit.Label(line, Locale020::F("Apply {0} for {1} Crowns?", T(name), base::FormatGrouped(price)),
                 ui.kit.Label018(16, TextAlign::MiddleCenter));
    if (ui.kit.GoldAction018({r.x, r.y, half, r.height}, "Confirm", {}, enabled)) {
        // Apply may have closed the page, so Cancel is not handled in the same pass.
        Apply(layout);
        return;
    }
    if (ui.kit.Action018({r.x + half + 8, r.y, half, r.height}, "Cancel")) ui.nav.confirm.clear();
}

void TalloryLayouts021::Footer(float c, float a, int crowns) {
    const float H = ui.layout.H;
    if (ui.kit.Action018({c + 16, H - 73, 91, 50}, "Back")) ui.nav.Back();
    ui.kit.Label({c + 121, H - 73, a - 300, 50}, Locale020::F("{0} Crowns", base::FormatGrouped(crowns)),
                 ui.kit.Label018(16, TextAlign::MiddleLeft));
    if (ui.kit.Action018({c + a - 176, H - 73, 160, 50}, "Edit Decorations")) {
        ui.nav.Close();
        // The page is closed first; if the world is not a WorldView, closing is all that happens.
        if (auto* view = dynamic_cast<world::WorldView*>(ui.app->World)) view->BeginGarden();
    }
}

}  // namespace ui
