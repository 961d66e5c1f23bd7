/*
 * Draws a centred column of at most 620 units, with fixed bands above and below a scrolling
 * middle. Until a commerce reply exists the middle shows a status and a retry button, after that
 * the offers. Offers filters and sorts the reply's items, Grid cuts the sorted list into rows, and
 * ItemCard draws one item and sends its exchange to the commerce client. Order, heading, title and
 * price are worked out separately from the same item fields, so a change to how shields, charms or
 * packs are told apart has to be made in several functions.
 */
#include "ui/store/NightMarketScreen018.h"

#include "base/Format.h"
#include "core/Catalog.h"
#include "engine/gui/Gui.h"
#include "online/commerce/CommerceClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/PageLayout.h"
#include "ui/frame/TalloryUI.h"
#include "ui/store/StoreParts.h"
#include "ui/widgets/StoreItems.h"

#include <algorithm>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;
using engine::TextAlign;
using protocol::ShopItem;

namespace {

constexpr int kCharms = 6;

// ItemCard relies on this range: it casts the resource to an unsigned index into ResourceNames,
// where a negative value would turn into a huge one.
bool Pack(const ShopItem& item) { return item.resource >= 0 && item.resource <= 7; }

// Sort rank of an offer. The timer is tested first, so a shield ranks -1 whatever resource it
// carries; a pack of 1000 ranks 0 and one of 1001 ranks 2, behind the charms.
int Group(const ShopItem& item) {
    if (item.timer == "shield") return -1;
    if (item.resource == kCharms) return 1;
    return item.amount <= 1000 ? 0 : 2;
}

}  // namespace

std::vector<ShopItem> NightMarketScreen018::Offers(const std::vector<ShopItem>& items) {
    std::vector<ShopItem> offers;
    for (const auto& item : items)
        if (item.timer == "shield" || Pack(item)) offers.push_back(item);
    // The sort is stable, so offers equal in group, resource and amount keep the order they have
    // in the reply.
    std::stable_sort(offers.begin(), offers.end(), [](const ShopItem& a, const ShopItem& b) {
        if (Group(a) != Group(b)) return Group(a) < Group(b);
        if (a.resource != b.resource) return a.resource < b.resource;
        return a.amount < b.amount;
    });
    return offers;
}

// The item's own moonCost wins when it is at least 1. Without it a pack of 5000 costs 5000 / 100 =
// 50, while a pack of 500 gives 5 and is raised to 10.
int NightMarketScreen018::Price(const ShopItem& item) {
    if (item.moonCost >= 1) return item.moonCost;
    if (item.resource == kCharms) return 100;
    return std::max(10, item.amount / 100);
}

// Charms have no case of their own: up to an amount of 1000 they share "Supplies" with the
// ordinary packs, so Grid puts no new band between the two.
std::string NightMarketScreen018::Heading(const ShopItem& item) {
    if (item.timer == "shield") return "Tallory shields";
    return item.amount > 1000 ? "Larger supplies" : "Supplies";
}

void NightMarketScreen018::Draw() {
    const float W = ui.layout.W, H = ui.layout.H, P = std::min(W, 620.0f), X = (W - P) / 2;
    const FullPage page{ui, "store-background", {.header = 0, .margin = 0}};
    ui.Modal = {0, 0, W, H};
    const auto* reply = Reply(ui);
    auto* commerce = Commerce(ui);
    ui.kit.FrameBand018({X + 4, 18, P - 8, 73});
    ui.kit.Heading018({X + 18, 32, P - 235, 44}, "Night Market", 25);  // clear of the Moon Stone count
    ui.kit.Tile018({X + P - 203, 33, 139, 40});
    ui.kit.Icon({X + P - 198, 35, 34, 34}, 5);
    ui.kit.Label({X + P - 161, 35, 93, 35}, Grouped(reply ? reply->moon : 0),
                 ui.kit.Label018(16, TextAlign::MiddleLeft));
    if (ui.kit.Action018({X + P - 55, 35, 39, 39}, "×")) ui.nav.Back();
    {
        // The block ends the column's lifetime before the footer is drawn. The column stops at H -
        // 95, 8 above the footer band.
        const ScrollColumn column{ui, {X + 13, 101, P - 26, H - 196}};
        const float G = P - 42;
        Hero(G);
        if (!reply) {
            ui.kit.Text(Locale020::T("Loading market…"), ui.styles.subtitle);
            if (commerce) ui.kit.Text(Locale020::T(commerce->Status), ui.styles.small);
            // The button is the left operand, so it is drawn even without a client; a press then
            // does nothing.
            if (ui.kit.Btn("Retry", {}, !ActionBusy(ui)) && commerce) commerce->Refresh();
        } else {
            Grid(*reply, P);
            if (commerce) ui.kit.Text(Locale020::T(commerce->Status), ui.styles.small);
            if (ui.kit.Btn("OPEN INVENTORY")) ui.Open("Bag");
        }
        gui::Gap(14);
    }
    ui.kit.FrameBand018({X + 4, H - 87, P - 8, 82});
    if (ui.kit.Action018({X + 16, H - 70, 101, 49}, "Back")) ui.nav.Back();
    if (ui.kit.Action018({X + P - 259, H - 70, 241, 49}, "Store · Passes & Bundles")) ui.Open("Store");
    ItemDetailsOverlay020(ui);
}

void NightMarketScreen018::Hero(float G) {
    const Rect r = gui::Reserve(G, 241);
    StorePicture({r.x + 0.41f * G, r.y + 3, 0.59f * G, 237}, "Art/UI017/market-keeper");
    ui.kit.Label({r.x + 8, r.y + 21, 0.5f * G, 90}, Locale020::T("Supplies for\nyour Tallory"),
                 ui.kit.Label018(29, TextAlign::UpperLeft));
    ui.kit.Label({r.x + 10, r.y + 119, 0.45f * G, 85}, Locale020::T("Exchange Moon Stones.\nOpen packs from Inventory."),
                 ui.kit.Label018(16, TextAlign::UpperLeft));
}

void NightMarketScreen018::Grid(const protocol::CommerceReply& reply, float P) {
    const auto offers = Offers(reply.items);
    // Three cards and two gaps of 6 fill the row of P - 42. At P = 620 a card is 566 / 3 = 188.7
    // wide and about 317 high.
    const float C = (P - 54) / 3, D = 1.68f * C;
    std::string last;
    for (std::size_t i = 0; i < offers.size(); i += 3) {
        const std::string heading = Heading(offers[i]);
        if (heading != last) {
            const Rect band = gui::Reserve(P - 42, 43);
            ui.kit.FrameBand018(band);
            ui.kit.Label(band, Locale020::T(heading), ui.kit.Label018(20, TextAlign::MiddleCenter));
            gui::Gap(7);
            last = heading;
        }
        const Rect row = gui::Reserve(P - 42, D + 10);
        for (std::size_t k = 0; k < 3 && i + k < offers.size(); ++k)
            ItemCard(reply, offers[i + k], {row.x + static_cast<float>(k) * (C + 6), row.y, C, D});
    }
}

void NightMarketScreen018::ItemCard(const protocol::CommerceReply& reply, const ShopItem& item, const Rect& r) {
    const float C = r.width, D = r.height;
    ui.kit.Art018(r, "market-item-frame", engine::ScaleMode::StretchToFill);
    std::string title;
    if (item.timer == "shield")
        title = Locale020::T(item.name);
    else if (item.resource == kCharms)
        title = Locale020::T("Pact Charm");
    else
        title = Grouped(item.amount) + " " +
                Locale020::T(core::Catalog::ResourceNames[static_cast<std::size_t>(item.resource)]);
    ui.kit.Label({r.x + 8, r.y + 13, C - 16, 34}, title, ui.kit.Label018(14, TextAlign::MiddleCenter));
    SupplyArt(ui, {r.x + 10, r.y + 0.22f * D, C - 20, 0.42f * D}, &item, -1);
    const int price = Price(item);
    ui.kit.Icon({r.x + 0.17f * C, r.y + 0.67f * D, 30, 30}, 5);
    ui.kit.Label({r.x + 0.4f * C, r.y + 0.67f * D, 0.48f * C, 30}, Grouped(price),
                 ui.kit.Label018(18, TextAlign::MiddleLeft));
    const Rect exchange{r.x + 0.09f * C, r.y + 0.806f * D, 0.82f * C, 0.145f * D};
    // A balance equal to the price is enough. The same price is drawn, compared here and sent as
    // the quote, so the three cannot differ within a pass.
    const bool available = !ActionBusy(ui) && reply.moon >= price;
    auto label = ui.kit.Label018(14, TextAlign::MiddleCenter);
    if (!available) {
        gui::FillRect(exchange, {.1f, .14f, .25f, .7f}, 6);
        label.normal.text = {.75f, .78f, .85f, 1};
    } else {
        label.normal.text = {.13f, .07f, .01f, 1};
    }
    ui.kit.Label(exchange, Locale020::T("Exchange"), label);
    const bool was = gui::Enabled();
    // Combining with the former state keeps the button off when the surrounding page is disabled;
    // the state is put back afterwards so that later controls are unaffected.
    gui::SetEnabled(was && available);
    if (gui::PushButton(exchange, "", gui::EmptyStyle()))
        if (auto* commerce = Commerce(ui)) commerce->Act("exchange", {.item = item.id, .count = 1, .quote = price});
    gui::SetEnabled(was);
}

}  // namespace ui
