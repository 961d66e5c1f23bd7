/*
 * Draws the bag page from the commerce client's last reply and from the open tab, the selected id
 * and the count, which are kept between passes. Draw lists the tab's owned items first, Select
 * then repairs the selection against that list, and the grid, the tray and the tab bar are drawn
 * from the result. A press on a tile or a tab changes the kept fields after the list was made, so
 * the tray follows in the next pass. Act either sends an action to the commerce client or opens
 * the speed-ups for the item's timer.
 */
#include "ui/settlement/InventoryScreen018.h"

#include "base/Format.h"
#include "base/Grid.h"
#include "core/Catalog.h"
#include "core/GameService.h"
#include "online/GameHost.h"
#include "online/commerce/CommerceClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/StyleSheet.h"
#include "ui/frame/TalloryUI.h"
#include "ui/widgets/StoreItems.h"
#include "world/Art.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;
using engine::TextAlign;
using protocol::ShopItem;

namespace {

// The wallet cell whose amount comes from the commerce reply's moon balance; the other cells read
// the game state's wallet.
constexpr int kMoonSlot = 5;
constexpr float kLeastWalletTile = 56;  // a wallet tile still reads its icon and amount
constexpr float kTileGap = 6;  // between the grid's columns
// The selected tile's bevelled box: a gradient from a lit indigo at the top to the night below, under a gold rim.
constexpr Color kSelectedTop{.2f, .25f, .59f, 1}, kSelectedBottom{.04f, .08f, .25f, 1}, kSelectedEdge{1, .86f, .3f, 1};

// The key is what supplyTab holds and what Listed compares with an item's category, so it has to
// match the reply's category names exactly. The title is for display and goes through the locale.
struct Tab {
    const char* key;
    const char* title;
    int icon;  // resource icon; -1: the speed-up picture
};
constexpr std::array<Tab, 3> kTabs{{{"items", "Items", 6}, {"resources", "Resources", 1}, {"speedups", "Speed-ups", -1}}};

// A shield is known by its timer's name. It carries seconds as a speed-up does, so code that tells
// the two apart has to ask this before it looks at the seconds.
bool Shield(const ShopItem& item) { return item.timer == "shield"; }

}  // namespace

// ---- rules of the page ----------------------------------------------------------------------------------------

std::vector<ShopItem> InventoryScreen018::Listed(const protocol::CommerceReply* reply, const std::string& tab) {
    std::vector<ShopItem> out;
    // With no reply the list is empty, just as for a tab where nothing is owned; Grid checks the
    // reply itself to tell the two apart.
    if (!reply) return out;
    for (const auto& item : reply->items)
        if (item.category == tab && SupplyOwned(reply, item.id) > 0) out.push_back(item);
    return out;
}

// Owning 2500 packs gives 1000, owning 5 shields gives 1, and owning none gives 0, which disables
// the tray's action button.
int InventoryScreen018::Maximum(const ShopItem& item, int owned) {
    return std::min(Shield(item) ? 1 : kMaximumCount, owned);
}

// The order of the tests decides the text: a shield also has seconds and would otherwise be
// described as a speed-up. Whole hours are shown, so 28800 seconds read as 8.
std::string InventoryScreen018::Describe(const ShopItem& item) {
    if (Shield(item))
        return Locale020::F("Blocks player attacks for {0} hours. Attacking removes protection.", item.seconds / 3600);
    if (item.seconds > 0)
        return Locale020::F("Reduce one {0} timer by {1} per item.", TimerName(item.timer),
                            SupplyDuration016(item.seconds));
    // This range check has to come before the name lookup below: a resource of -1 cast to an
    // unsigned index would read far outside the names.
    if (item.resource < 0 || item.resource >= core::kResourceCount)
        return Locale020::T("Opens into supplies for your Tallory.");
    return Locale020::F("Adds {0} {1} per pack.", Grouped(item.amount),
                        Locale020::T(core::Catalog::ResourceNames[static_cast<std::size_t>(item.resource)]));
}

// ---- page -----------------------------------------------------------------------------------------------------

const protocol::CommerceReply* InventoryScreen018::Reply() const {
    // The pointer leads into the client's own state and is null until there is a reply. Fetch it
    // again where it is needed instead of keeping it across an action.
    const auto* commerce = ui.app->Find<online::CommerceClient>();
    return commerce && commerce->State ? &*commerce->State : nullptr;
}

void InventoryScreen018::Draw() {
    // The helpers below use the app and the game without checking them, so they rely on this
    // return.
    if (!ui.app || !ui.app->Game) return;
    const float W = ui.layout.W, H = ui.layout.H;
    // The page is a centred column of at most 620 units: a screen 800 wide gives b = 620 and a =
    // 90.
    const float b = std::min(W, 620.0f), a = (W - b) / 2;
    ui.Modal = {0, 0, W, H};
    ui.kit.Art018(ui.Modal, "research-background", engine::ScaleMode::ScaleAndCrop);
    // Copied: an action's reply replaces the client's state in the middle of the pass.
    const auto listed = Listed(Reply(), supplyTab);
    // This must run before the lookup below. Afterwards the item is null only when the tab lists
    // nothing; otherwise it points into the local list, which outlives the grid and the tray.
    Select(listed);
    const auto selected = std::find_if(listed.begin(), listed.end(), [&](const auto& i) { return i.id == selectedSupply; });
    const ShopItem* item = selected != listed.end() ? &*selected : nullptr;
    const float tray = item ? 270 : 90;
    const auto tab = std::find_if(kTabs.begin(), kTabs.end(), [&](const Tab& t) { return supplyTab == t.key; });
    ui.kit.Heading018({a + 20, 43, b - 92, 52},
                      Locale020::F("Inventory / {0}", Locale020::T(tab != kTabs.end() ? tab->title : "Items")), 25,
                      TextAlign::MiddleLeft);
    if (ui.kit.Action018({a + b - 62, 47, 43, 43}, "×")) ui.nav.Back();
    Grid(a, b, tray, listed);
    InventoryTray018({a + 6, H - 98 - tray, b - 12, tray}, item);
    if (ui.kit.Action018({a + 12, H - 79, 65, 59}, "Back")) ui.nav.Back();
    Tabs(a, b);
}

// Keeps a selection that is still listed. When the selected item is gone, say after its last pack
// was used, the first one takes its place with a count of 1, so a count chosen for one item is not
// carried to another. An empty list leaves the fields alone.
void InventoryScreen018::Select(const std::vector<ShopItem>& listed) {
    const bool found = std::any_of(listed.begin(), listed.end(), [&](const auto& i) { return i.id == selectedSupply; });
    if (found || listed.empty()) return;
    selectedSupply = listed.front().id;
    supplyCount = 1;
}

void InventoryScreen018::Grid(float a, float b, float tray, const std::vector<ShopItem>& listed) {
    // The grid starts at 116 and ends 9 units above the tray, so the tray's height decides how
    // much is left for it: H = 1000 with a tray of 270 gives V = 507.
    const float e = b - 36, V = ui.layout.H - 98 - tray - 125;
    const bool resources = supplyTab == "resources";
    // On a page too short for both rows of the wallet (the guide docked below it), the tiles shrink, keeping their
    // shape, so that every amount shows above the tray; where even the smallest tiles leave the second row under
    // the tray, the grid takes eight columns and the wallet stands in one row. The grid stays centred.
    const float usual = (e - 30) / 4;
    // Two rows of tiles with 15 units between them need 2c + 15. At V = 120 that leaves 52.5 a
    // tile, below the least 56, so the wallet goes into one row.
    const bool oneRow = resources && (V - 15) / 2 < std::min(usual, kLeastWalletTile);
    const int columns = oneRow ? 8 : 4;
    // With b = 620, e is 584 and the usual tile 138.5. At V = 250 the wallet's tiles shrink to
    // 117.5, and two of them plus the gap fill the 250 exactly. In one row the width allows 66.25,
    // or less when V - 15 is smaller.
    const float c = oneRow      ? std::min((e - 12 - 7 * kTileGap) / 8, V - 15)
                    : resources ? std::clamp((V - 15) / 2, std::min(usual, kLeastWalletTile), usual)
                                : usual;
    // Half of the width the columns leave over. It is zero for usual tiles, since four of them
    // with three gaps take exactly e - 12.
    const float inset = (e - 12 - (static_cast<float>(columns) * c + static_cast<float>(columns - 1) * kTileGap)) / 2;
    // The eight resources fill two rows of four or one of eight. A column count that does not
    // divide them would lose the last, partly filled row here, and items would be drawn over it.
    const int walletRows = resources ? core::kResourceCount / columns : 0;
    // Rounds up, so that five items in four columns take two rows.
    const int rows = walletRows + static_cast<int>((listed.size() + static_cast<std::size_t>(columns) - 1) /
                                                   static_cast<std::size_t>(columns));
    const gui::AreaScope area({a + 18, 116, e, V});
    const gui::LayoutScrollScope scroll(ui.nav.scroll,
                                        {.horizontalBar = gui::BarMode::Never, .verticalBar = gui::BarMode::Never});
    const Rect content = gui::Reserve(e - 10, std::max(V, (c + 15) * static_cast<float>(rows) + 10));
    const auto* reply = Reply();
    if (!reply) {
        ui.kit.Label({content.x + 5, content.y + 20, e - 20, 75}, Locale020::T("Loading your saved inventory…"),
                     ui.kit.Label018(18, TextAlign::MiddleCenter));
        return;
    }
    // The resources tab goes on even with no packs listed, because its wallet tiles are still to
    // be drawn.
    if (!resources && listed.empty()) {
        const std::string kind = Locale020::T(supplyTab == "speedups" ? "speed-ups" : "items");
        auto style = ui.kit.Label018(17, TextAlign::MiddleCenter);
        style.wrap = true;
        ui.kit.Label({content.x + 5, content.y + 25, e - 20, 110},
                     Locale020::F("No {0} stored yet. Bundle rewards and unopened packs appear here.", kind), style);
    }
    // Tile positions from here on are relative to this area, which carries the centring inset.
    const gui::AreaScope inside({content.x + inset, content.y, content.width - inset, content.height});
    if (resources) ResourceTiles(c, columns);
    const auto first = static_cast<float>(walletRows);
    // Owned packs start below the wallet's rows; on the other tabs that offset is zero.
    for (std::size_t j = 0; j < listed.size(); ++j) {
        const base::GridCell at = base::CellOf(j, columns);
        ItemTile({(c + kTileGap) * at.column, (c + 15) * (first + at.row), c, c}, listed[j]);
    }
}

void InventoryScreen018::ResourceTiles(float c, int columns) {
    const auto& wallet = ui.app->Game->S->wallet;
    const auto* reply = Reply();
    for (int i = 0; i < core::kResourceCount; ++i) {
        const base::GridCell at = base::CellOf(i, columns);
        const Rect r{(c + kTileGap) * at.column, (c + 15) * at.row, c, c};
        ui.kit.Tile018(r);
        ui.kit.Icon({r.x + 8, r.y + 5, c - 16, c - 29}, i);
        // A wallet with fewer entries than there are resources shows 0 for the rest instead of
        // being read past its end.
        const long long amount = i == kMoonSlot ? (reply ? reply->moon : 0)
                                                : (static_cast<std::size_t>(i) < wallet.size() ? wallet[static_cast<std::size_t>(i)] : 0);
        ui.kit.Label({r.x + 3, r.y + c - 26, c - 6, 23}, Compact(amount), ui.kit.Label018(13, TextAlign::MiddleCenter));
    }
}

void InventoryScreen018::ItemTile(const Rect& r, const ShopItem& item) {
    ui.kit.Tile018(r);
    // The box goes over the plain tile and under the picture and texts, so the order of these
    // calls matters.
    if (item.id == selectedSupply) SelectedBox(r);
    SupplyArt(ui, {r.x + 7, r.y + 8, r.width - 14, r.height - 17}, &item, -1);
    if (item.seconds > 0)
        ui.kit.ShadowText({r.x + 4, r.y + 1, r.width - 8, 23}, SupplyDuration016(item.seconds), 14, Color::White(),
                          TextAlign::MiddleLeft);
    ui.kit.ShadowText({r.x + 4, r.y + r.height - 25, r.width - 8, 23}, Compact(SupplyOwned(Reply(), item.id)), 15,
                      Color::White(), TextAlign::MiddleRight);
    // The whole tile is one invisible button. Selecting puts the count back to 1, even when the
    // tile was already selected.
    if (gui::PushButton(r, gui::Content(), gui::EmptyStyle())) {
        selectedSupply = item.id;
        supplyCount = 1;
    }
}

void InventoryScreen018::SelectedBox(const Rect& r) {
    // The style is a copy of the card style with its own background, built once and shared by item
    // tiles and tabs. A later change to the card style does not reach it.
    if (!inventorySelected018) {
        inventorySelected018 = ui.styles.card;
        inventorySelected018->SetBackground(Bevel017(kSelectedTop, kSelectedBottom, kSelectedEdge));
    }
    gui::DrawBox(r, {}, *inventorySelected018);
}

// ---- tray -----------------------------------------------------------------------------------------------------

void InventoryScreen018::InventoryTray018(const Rect& r, const ShopItem* item) {
    ui.kit.Art018(r, "inventory-tray", engine::ScaleMode::StretchToFill);
    if (!item) {
        const auto* commerce = ui.app->Find<online::CommerceClient>();
        const std::string text = commerce && !commerce->Status.empty() ? commerce->Status
                                                                        : "Select an item above to inspect and use it.";
        ui.kit.Label({r.x + 20, r.y + 29, r.width - 40, 45}, Locale020::T(text), ui.kit.Label018(15, TextAlign::MiddleCenter));
        return;
    }
    const int owned = SupplyOwned(Reply(), item->id);
    const int maximum = Maximum(*item, owned);
    // Owned amounts can fall between passes, so the kept count is brought back into range before
    // it is shown or sent. The inner max keeps the upper bound from dropping below 1 when nothing
    // is owned, as clamp requires.
    supplyCount = std::clamp(supplyCount, 1, std::max(1, maximum));
    SupplyArt(ui, {r.x + 17, r.y + 44, 78, 91}, item, -1);
    ui.kit.ShadowText({r.x + 107, r.y + 41, r.width - 125, 29}, Locale020::T(item->name), 15, Color::White(),
                      TextAlign::MiddleLeft);
    ui.kit.Label({r.x + 108, r.y + 73, r.width - 130, 25}, Locale020::F("Owned: {0}", Grouped(owned)),
                 ui.kit.Label018(13, TextAlign::MiddleLeft));
    auto description = ui.kit.Label018(13, TextAlign::UpperLeft);
    description.wrap = true;
    ui.kit.Label({r.x + 108, r.y + 103, r.width - 132, 42}, Describe(*item), description);
    Quantity({r.x + 15, r.y + 157, r.width - 38, 34}, maximum);
    const char* label = Shield(*item) ? "Activate shield" : item->seconds > 0 ? "Choose active timer" : "Use";
    const auto* commerce = ui.app->Find<online::CommerceClient>();
    // The button waits while another action is under way, so the same packs are not sent twice.
    const bool enabled = maximum > 0 && commerce && !commerce->ActionBusy();
    if (ui.kit.Action018({r.x + 60, r.y + 205, r.width - 120, 44}, label, {}, enabled, true)) Act(*item);
}

// Five equal cells. Both upper limits are at least 1, so the count stays at 1 or more even when
// the maximum is 0.
void InventoryScreen018::Quantity(const Rect& r, int maximum) {
    const float q = r.width / 5;
    const auto cell = [&](int i) { return Rect{r.x + q * static_cast<float>(i), r.y, q - 4, r.height}; };
    if (ui.kit.Action018(cell(0), "MIN")) supplyCount = 1;
    if (ui.kit.Action018(cell(1), "−")) supplyCount = std::max(1, supplyCount - 1);
    ui.kit.Tile018(cell(2));
    ui.kit.Label(cell(2), std::to_string(supplyCount), ui.kit.Label018(18, TextAlign::MiddleCenter));
    if (ui.kit.Action018(cell(3), "+")) supplyCount = std::min(std::max(1, maximum), supplyCount + 1);
    if (ui.kit.Action018(cell(4), "MAX")) supplyCount = std::max(1, maximum);
}

void InventoryScreen018::Act(const ShopItem& item) {
    // A speed-up needs a timer to shorten, so this opens the speed-ups for its kind of timer and
    // sends no action from here.
    if (!Shield(item) && item.seconds > 0) {
        ui.OpenSpeedups(item.timer, item.id, -1);
        return;
    }
    auto* commerce = ui.app->Find<online::CommerceClient>();
    if (!commerce) return;
    protocol::CommerceAction action;
    action.item = item.id;
    // The shield's count is fixed here as well, whatever the stepper holds.
    action.count = Shield(item) ? 1 : supplyCount;
    commerce->Act(Shield(item) ? "shield" : "use", action);
}

void InventoryScreen018::Tabs(float a, float b) {
    const float H = ui.layout.H;
    // The tabs stand 4 units apart, to the right of the Back button. With b = 620 each is about
    // 173 wide and the last ends 9 units before the column's edge.
    const float t = (b - 92) / 3 - 3;
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        const Tab& tab = kTabs[i];
        const Rect r{a + 84 + static_cast<float>(i) * ((b - 92) / 3 + 1), H - 83, t, 67};
        ui.kit.Tile018(r);
        if (supplyTab == tab.key) SelectedBox(r);
        const Rect icon{r.x + t / 2 - 20, r.y + 4, 40, 35};
        // The speed-up picture keeps its own proportions inside the icon's box, and the tab goes
        // without a picture if it cannot be loaded.
        if (tab.icon >= 0) ui.kit.Icon(icon, tab.icon);
        else if (auto art = world::LoadArt("Art/Shop016/building")) gui::DrawPicture(FitCentred(icon, static_cast<float>(art->Width()) / static_cast<float>(std::max(1, art->Height()))), *art);
        ui.kit.Label({r.x, r.y + 40, t, 24}, Locale020::T(tab.title), ui.kit.Label018(14, TextAlign::MiddleCenter));
        if (gui::PushButton(r, gui::Content(), gui::EmptyStyle())) {
            supplyTab = tab.key;
            // Ids belong to the tab just left, so the selection is cleared and Select picks the
            // new tab's first item in the next pass.
            selectedSupply.clear();
            supplyCount = 1;
            ui.nav.scroll = {0, 0};
        }
    }
}

}  // namespace ui
