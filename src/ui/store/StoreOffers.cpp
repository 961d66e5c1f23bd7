// The offers of the store's tabs: daily deals and their milestones, pass cards, the Keeper Handbook, bundle cards,
// the seven-day supplies and the Moon Stone packs.

#include "base/Format.h"
#include "base/Grid.h"
#include "core/Catalog.h"
#include "engine/gui/Gui.h"
#include "online/commerce/CommerceClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/store/StoreScreen018.h"
#include "ui/widgets/StoreItems.h"
#include "world/Art.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;
using engine::TextAlign;
using protocol::CommerceReply;
using protocol::ShopProduct;

namespace {

// Serves two calls: as the icon index for Icon, and as the last argument of MarketReward017 when a
// reward has no item. Item stacks pass their item and -1 there instead.
constexpr int kMoonStones = 5;

// Does nothing when there is no commerce client, so the buttons below can call it without a test
// of their own. The action is moved on to Act.
void Send(TalloryUI& ui, const std::string& kind, protocol::CommerceAction action) {
    if (auto* commerce = Commerce(ui)) commerce->Act(kind, std::move(action));
}

// Resolves a stack through the same reply that listed it. The result can be null, so code that
// reads the item's fields has to test it first, as StoreSupplies018 does.
const protocol::ShopItem* ItemOf(const CommerceReply& reply, const protocol::ShopStack& stack) {
    return FindItem(&reply, stack.ItemId());
}

void StoreCard(TalloryUI& ui, const Rect& r) { ui.kit.Art018(r, "store-card", engine::ScaleMode::StretchToFill); }

}  // namespace

// Reserves 235 units of height but draws the creature from 10 above to 5 below that strip, and
// past the right edge by 0.05 of the width. The creature goes first so that the title, the
// description and the supplies picture lie on top of it.
void StoreScreen018::StoreHero018(std::string_view title, std::string_view description, int creature, float w) {
    const Rect r = gui::Reserve(w, 235);
    ui.kit.CreaturePicture({r.x + 0.35f * w, r.y - 10, 0.7f * w, 250}, creature);
    ui.kit.ShadowText({r.x + 8, r.y + 5, 0.7f * w, 49}, Locale020::T(title), 28, Color::White(), TextAlign::MiddleLeft);
    ui.kit.Label({r.x + 9, r.y + 63, 0.44f * w, 95}, Locale020::T(description), ui.kit.Label018(15, TextAlign::UpperLeft));
    StorePicture({r.x + 6, r.y + 131, 118, 102}, "Art/Shop016/supplies");
}

// One product as a row: name on top, rewards from the left, purchase button at the right edge. The
// background is optional; without the art the rest is still drawn in the same place.
void StoreScreen018::StoreRow018(const CommerceReply& reply, const ShopProduct& p, float w) {
    const Rect r = gui::Reserve(w, 117);
    if (const auto art = world::LoadArt("Art/UI018/store-row"))
        gui::DrawPicture(r, *art, {.uv = {0, 0.17f, 1, 0.67f}});
    ui.kit.ShadowText({r.x + 12, r.y + 5, w - 24, 25}, Locale020::T(p.name), 16, Color::White(), TextAlign::MiddleLeft);
    // Moon Stones count as one cell beside the item stacks. The floor of 1 keeps the division
    // below from dividing by zero for a product with no rewards.
    const int n = std::max(1, (p.moon > 0 ? 1 : 0) + static_cast<int>(p.items.size()));
    // The 120 is the left margin of 12 plus 108 for the button, which starts 102 from the right
    // edge. With w = 400, four rewards would get 70 each and are capped at 62, while five shrink
    // to 56, so the strip never runs under the button.
    const float c = std::min(62.0f, (w - 120) / static_cast<float>(n));
    float x = r.x + 12;
    if (p.moon > 0) {
        MarketReward017(ui, {x, r.y + 36, c - 4, 68}, nullptr, p.moon, kMoonStones);
        x += c;
    }
    for (const auto& stack : p.items) {
        MarketReward017(ui, {x, r.y + 36, c - 4, 68}, ItemOf(reply, stack), stack.count, -1);
        x += c;
    }
    StorePurchase018(ui, {r.XMax() - 102, r.y + 46, 90, 47}, reply, p, true);
}

// The page from top to bottom: hero, complete bundle, one row per daily product, milestones. Each
// part reserves its own height, so the order of the calls is the order on screen.
void StoreScreen018::StoreDaily018(const CommerceReply& reply, float w) {
    StoreHero018("Daily Deals", "Supplies for your tallory and your creatures.", 175, w);
    const Rect card = gui::Reserve(w, 72);
    StoreCard(ui, card);
    ui.kit.Label({card.x + 12, card.y + 12, 0.61f * w, 46}, Locale020::T("Complete Daily Bundle"),
                 ui.kit.Label018(20, TextAlign::MiddleLeft));
    const bool test = TestPurchases(ui);
    // The bundle button is enabled only while at least one daily product can still be had, and
    // only in test mode with no other action running.
    const bool left = std::any_of(reply.products.begin(), reply.products.end(),
                                  [](const auto& p) { return p.category == "Daily" && p.remaining > 0; });
    std::string label = StorePrice0191::Money(reply.dailyBundlePriceCents);
    if (test) label += "\nTEST · FREE";
    if (StoreBuy0191(ui, {card.XMax() - 114, card.y + 18, 103, 38}, label, test && !ActionBusy(ui) && left))
        Send(ui, "test-daily", {});
    // Filters by category alone, so a sold-out product keeps its row. Rows follow the order of the
    // reply.
    for (const auto& p : reply.products)
        if (p.category == "Daily") StoreRow018(reply, p, w);
    StoreMilestones018(reply, w);
}

void StoreScreen018::StoreMilestones018(const CommerceReply& reply, float w) {
    // Leaves before the heading, and before the width is divided by the number of milestones.
    if (reply.milestones.empty()) return;
    ui.kit.Text(Locale020::T("Daily supply rewards"), ui.styles.subtitle);
    const Rect row = gui::Reserve(w, 138);
    const float cw = w / static_cast<float>(reply.milestones.size());
    for (std::size_t i = 0; i < reply.milestones.size(); ++i) {
        const auto m = reply.milestones[i];
        const Rect t{row.x + static_cast<float>(i) * cw + 3, row.y, cw - 6, 130};
        ui.kit.Tile018(t);
        MarketReward017(ui, {t.x + 7, t.y + 4, t.width - 14, 57}, FindItem(&reply, m.item), m.count, -1);
        // Progress is capped at the step for display: 7 offers towards a step of 5 read "5 / 5
        // offers". The claim test below uses the uncapped value.
        ui.kit.Label({t.x, t.y + 61, t.width, 20},
                     Locale020::F("{0} / {1} offers", std::min(m.progress, m.step), m.step),
                     ui.kit.Label018(11, TextAlign::MiddleCenter));
        const bool can = !ActionBusy(ui) && !m.claimed && m.progress >= m.step;
        // A milestone is identified to the server by its step, sent as the count, not by its index
        // in the list.
        if (ui.kit.Action018({t.x + 5, t.y + 83, t.width - 10, 42}, m.claimed ? "Claimed" : "Claim", {}, can))
            Send(ui, "milestone", {.count = m.step});
    }
}

// A pass card with its immediate reward, its daily rewards, its terms and one button. The button
// claims while the pass is active and buys otherwise, so both actions share the same rectangle.
void StoreScreen018::StorePass018(const CommerceReply& reply, const ShopProduct& p, float w) {
    const Rect r = gui::Reserve(w, 346);
    StoreCard(ui, r);
    ui.kit.ShadowText({r.x + 14, r.y + 24, w - 28, 38}, Locale020::T(p.name), 22, Color::White(), TextAlign::MiddleLeft);
    StorePicture({r.x + 7, r.y + 78, 0.33f * w, 140}, "Art/Shop016/supplies");
    const float bx = r.x + 0.36f * w, bw = 0.6f * w;
    const auto label = ui.kit.Label018(14, TextAlign::MiddleLeft);
    ui.kit.Label({bx, r.y + 74, bw, 22}, Locale020::T("Receive immediately"), label);
    MarketReward017(ui, {bx, r.y + 100, 65, 58}, nullptr, p.moon, kMoonStones);
    ui.kit.Label({bx, r.y + 163, bw, 22}, Locale020::T("Daily rewards"), label);
    const int n = (p.dailyMoon > 0 ? 1 : 0) + static_cast<int>(p.dailyItems.size());
    // Same sharing of width as in the product rows. With w = 400 the column is 240 wide: three
    // daily rewards are capped at 59, five get 45.6 each. The inner floor of 1 covers a pass
    // without daily rewards.
    const float c = std::min(59.0f, (bw - 12) / static_cast<float>(std::max(1, n)));
    float x = bx;
    if (p.dailyMoon > 0) {
        MarketReward017(ui, {x, r.y + 189, c - 3, 57}, nullptr, p.dailyMoon, kMoonStones);
        x += c;
    }
    for (const auto& stack : p.dailyItems) {
        MarketReward017(ui, {x, r.y + 189, c - 3, 57}, ItemOf(reply, stack), stack.count, -1);
        x += c;
    }
    // The order decides the wording: a subscription wins over lifetime, and the number of days is
    // used only when neither flag is set.
    const std::string terms = p.subscription ? Locale020::T("Auto-renews at launch")
                              : p.lifetime   ? Locale020::T("One-time · Lifetime")
                                             : Locale020::F("One-time · {0} days", p.days);
    const std::string price = StorePrice0191::Product(&p) + " · " + terms;
    ui.kit.Label({r.x + 12, r.y + 247, w - 24, 22}, price, ui.kit.Label018(12, TextAlign::MiddleCenter));
    const Rect button{r.x + 24, r.y + 273, w - 48, 42};
    // An active pass that was already claimed today stays in this branch with a disabled button,
    // so it is not offered for sale again until ActivePass returns null.
    if (const auto* pass = ActivePass(reply, p.id, GameNow(ui))) {
        const bool can = pass->claimable && !ActionBusy(ui);
        if (ui.kit.Action018(button, pass->claimable ? "Claim daily rewards" : "Today's rewards claimed", {}, can))
            Send(ui, "claim", {.product = p.id});
    } else {
        StorePurchase018(ui, button, reply, p, true);
    }
    // Drawn through the layout after the reserved card, so it appears under the card and takes no
    // room when there is no bonus.
    if (p.buildSpeedPercent > 0)
        ui.kit.Text(Locale020::F("Permanent construction speed: +{0}%", p.buildSpeedPercent), ui.styles.small);
}

// Handbook page: hero, price, a claim or buy button, then a calendar with four days to a row. The
// pass found for the button also decides the state written on each day's tile.
void StoreScreen018::StoreHandbook018(const CommerceReply& reply, const ShopProduct& p, float w) {
    StoreHero018("Keeper Handbook", "16 days of supplies for your next adventure.", 0, w);
    ui.kit.Text(Locale020::F("{0} USD · One-time · 16 days", StorePrice0191::Product(&p)), ui.styles.small);
    if (p.moon > 0) ui.kit.Text(Locale020::F("Receive immediately: {0} Moon Stones", p.moon), ui.styles.small);
    const Rect card = gui::Reserve(w, 61);
    StoreCard(ui, card);
    const Rect button{card.x + 24, card.y + 10, w - 48, 40};
    const auto* pass = ActivePass(reply, p.id, GameNow(ui));
    if (pass) {
        if (ui.kit.Action018(button, pass->claimable ? "Claim today's rewards" : "Today's rewards claimed", {},
                             pass->claimable && !ActionBusy(ui)))
            Send(ui, "claim", {.product = p.id});
    } else {
        StorePurchase018(ui, button, reply, p, true);
    }
    // Rounds up to whole rows: 16 days give 19 / 4 = 4 rows, 17 give 5. Zero or negative days give
    // none.
    const int rows = (std::max(0, p.days) + 3) / 4;
    for (int row = 0; row < rows; ++row) {
        const Rect line = gui::Reserve(w, 130);
        const float c = (w - 15) / 4;
        for (int column = 0; column < 4; ++column) {
            // Days count from 1, as the pass's day and claimedDays do: row 1, column 2 is day 7.
            // The break below leaves the rest of an incomplete last row empty.
            const int d = 4 * row + column + 1;
            if (d > p.days) break;
            const Rect t{line.x + static_cast<float>(column) * (c + 5), line.y, c, 122};
            ui.kit.Tile018(t);
            ui.kit.WaveBanner017({t.x, t.y, t.width, 22}, true);
            ui.kit.Label({t.x, t.y, t.width, 22}, Locale020::F("Day {0}", d), ui.kit.Label018(13, TextAlign::MiddleCenter));
            // Every tile shows the same daily items side by side; the floor of 1 avoids a division
            // by zero when the list is empty.
            const float each = (t.width - 8) / static_cast<float>(std::max<std::size_t>(1, p.dailyItems.size()));
            for (std::size_t i = 0; i < p.dailyItems.size(); ++i) {
                const Rect pic{t.x + 4 + each * static_cast<float>(i), t.y + 30, each - 2, 48};
                SupplyArt(ui, pic, ItemOf(reply, p.dailyItems[i]), p.dailyItems[i].count);
                ui.kit.Label({pic.x, t.y + 79, pic.width, 16}, std::to_string(p.dailyItems[i].count) + "×",
                             ui.kit.Label018(10, TextAlign::MiddleCenter));
            }
            // Stays "Locked" for every day without a pass, and for days still to come with one.
            std::string state = "Locked";
            if (pass) {
                const auto& claimed = pass->claimedDays;
                // Claimed is tested first, so today's tile changes from "Today" to "Claimed" once
                // its day is in the list. With day 5 and claimed days 1, 2 and 4, day 3 reads
                // "Missed", day 5 "Today" and day 6 "Locked".
                if (std::find(claimed.begin(), claimed.end(), d) != claimed.end())
                    state = "Claimed";
                else if (d == pass->day)
                    state = "Today";
                else if (d < pass->day)
                    state = "Missed";
            }
            ui.kit.Label({t.x, t.y + 99, t.width, 18}, Locale020::T(state), ui.kit.Label018(11, TextAlign::MiddleCenter));
        }
    }
    ui.kit.Text(Locale020::T("Each day's listed supplies can be claimed once. Missed days expire."), ui.styles.small);
}

// A bundle is drawn in one of two ways: an extra slot shows a building and a line about its
// effect, anything else shows a grid of rewards. Name, badge and purchase button are common to
// both.
void StoreScreen018::StoreBundle018(const CommerceReply& reply, const ShopProduct& p, float w) {
    const Rect r = gui::Reserve(w, 202);
    StoreCard(ui, r);
    ui.kit.ShadowText({r.x + 14, r.y + 16, w - 28, 28}, Locale020::T(p.name), 20, Color::White(), TextAlign::MiddleLeft);
    const float c = (0.61f * w - 25) / 3;
    int position = 0;
    // Places reward k in a grid of three columns. Rows are 66 apart from 53 down, so the second
    // ends at 181 inside the 202 high card; six rewards fill it.
    const auto cell = [&](int k) {
        const base::GridCell at = base::CellOf(k, 3);
        return Rect{r.x + 15 + at.column * c, r.y + 53 + at.row * 66, c - 4, 62};
    };
    if (!p.slotKind.empty()) {
        // Any kind other than researchers or builders falls through to the squad picture, and the
        // text below falls through in the same way. A new kind needs a branch in both.
        const int building = p.slotKind == "researchers" ? 18 : p.slotKind == "builders" ? 2 : 10;
        ui.kit.ArtIn({r.x + 23, r.y + 51, 0.3f * w, 95}, true, building);
        const char* line = p.slotKind == "researchers" ? "+1 simultaneous research job"
                           : p.slotKind == "builders"  ? "+1 simultaneous building job"
                                                       : "+1 available creature squad";
        ui.kit.Label({r.x + 17, r.y + 145, 0.59f * w, 42}, Locale020::T(line), ui.kit.Label018(13, TextAlign::MiddleCenter));
    } else {
        // The counter moves only when something is drawn, so items start in the first cell when
        // the bundle has no Moon Stones.
        if (p.moon > 0) MarketReward017(ui, cell(position++), nullptr, p.moon, kMoonStones);
        for (const auto& stack : p.items) MarketReward017(ui, cell(position++), ItemOf(reply, stack), stack.count, -1);
    }
    ui.kit.Art018({r.x + 0.71f * w, r.y + 52, 0.18f * w, 65}, "qt-badge");
    StorePurchase018(ui, {r.x + 0.66f * w, r.y + 126, 0.29f * w, 43}, reply, p, true);
    // The count is shown only for products with a limit, and never for slots.
    if (p.limit > 0 && p.slotKind.empty())
        ui.kit.Label({r.x + 0.64f * w, r.y + 174, 0.32f * w, 19}, Locale020::F("{0} / {1} left", p.remaining, p.limit),
                     ui.kit.Label018(11, TextAlign::MiddleCenter));
}

void StoreScreen018::SupplyCardArt018(const Rect& r, int index) {
    // The sheet holds four cells; later products repeat its last cell.
    const int k = std::clamp(index, 0, 3);
    const auto sheet = world::LoadArt("Art/UI018/supply-cards");
    if (!sheet) return;
    const base::GridCell at = base::CellOf(k, 2);
    // Row 0 of the grid takes the upper half of the v range. Cell 0 starts at (0, 0.5) and cell 3
    // at (0.5, 0).
    gui::DrawPicture(r, *sheet, {.uv = {0.5f * at.column, 0.5f * (1 - at.row), 0.5f, 0.5f}});
}

// A header followed by one card per "Supplies" product, each with its rewards and a button that
// claims with an active pass or buys without one.
void StoreScreen018::StoreSupplies018(const CommerceReply& reply, float w) {
    const Rect head = gui::Reserve(w, 203);
    SupplyCardArt018(head, 0);
    ui.kit.Heading018({head.x + 14, head.y + 21, w - 28, 36}, "Seven-day Supplies", 23);
    ui.kit.Label({head.x + 16, head.y + 65, 0.54f * w, 44}, Locale020::T("Daily rewards\nOne-time passes"),
                 ui.kit.Label018(15, TextAlign::MiddleLeft));
    // Cell 0 of the sheet belongs to the header, so products start at 1. The index advances only
    // for products that pass the category filter.
    int index = 1;
    for (const auto& p : reply.products) {
        if (p.category != "Supplies") continue;
        const Rect r = gui::Reserve(w, 234);
        SupplyCardArt018(r, index++);
        ui.kit.Label({r.x + 16, r.y + 16, w - 32, 31}, Locale020::T(p.name), ui.kit.Label018(18, TextAlign::MiddleLeft));
        ui.kit.Label({r.x + 18, r.y + 44, w - 36, 16}, Locale020::F("{0} USD · One-time", StorePrice0191::Product(&p)),
                     ui.kit.Label018(11, TextAlign::MiddleLeft));
        ui.kit.Icon({r.x + 18, r.y + 60, 29, 30}, kMoonStones);
        const auto line = ui.kit.Label018(13, TextAlign::MiddleLeft);
        ui.kit.Label({r.x + 54, r.y + 59, 0.59f * w, 30}, Locale020::F("Instant: {0} Moon Stones", p.moon), line);
        if (p.dailyMoon > 0) {
            ui.kit.Icon({r.x + 18, r.y + 100, 29, 30}, kMoonStones);
            ui.kit.Label({r.x + 54, r.y + 97, 0.58f * w, 30}, Locale020::F("Daily: {0} Moon Stones", p.dailyMoon), line);
            ui.kit.Label({r.x + 20, r.y + 136, 0.59f * w, 26},
                         Locale020::F("Total: {0} Moon Stones", p.moon + p.days * p.dailyMoon),
                         ui.kit.Label018(12, TextAlign::MiddleLeft));
        }
        float y = r.y + 99;
        for (const auto& stack : p.dailyItems) {
            const auto* item = ItemOf(reply, stack);
            SupplyArt(ui, {r.x + 17, y, 31, 30}, item, stack.count);
            // An item with a duration is named by its timer and length. One without, or a stack
            // whose item was not found, takes the fixed label; the null test must come before
            // seconds is read.
            const std::string what = item && item->seconds > 0
                                         ? Locale020::T(item->timer) + " " + SupplyDuration016(item->seconds)
                                         : Locale020::T("Pact Charms");
            ui.kit.Label({r.x + 54, y, 0.56f * w, 30}, Locale020::F("Daily: {0} × {1}", stack.count, what), line);
            y += 37;
        }
        // Without a commerce client the time falls back to 0, so the lookup still gets a value and
        // the null pointer is not followed.
        if (const auto* pass = ActivePass(reply, p.id, Commerce(ui) ? Commerce(ui)->Now() : 0)) {
            ui.kit.Label({r.x + 18, r.y + 183, 0.42f * w, 30}, Locale020::F("Day {0} / {1}", pass->day, p.days), line);
            if (ui.kit.Action018({r.x + 0.52f * w, r.y + 181, 0.42f * w, 35}, pass->claimable ? "Claim daily" : "Claimed today",
                                 {}, pass->claimable && !ActionBusy(ui), true))
                Send(ui, "claim", {.product = p.id});
        } else {
            StorePurchase018(ui, {r.x + 0.57f * w, r.y + 182, 0.37f * w, 35}, reply, p, true);
        }
    }
}

// Moon Stone packs in two columns. Matching products are gathered first because the pairing needs
// their position among the packs, not in the whole product list. The pointers refer into the reply
// and are used only within this call.
void StoreScreen018::MoonPacks016(const CommerceReply& reply, float w) {
    std::vector<const ShopProduct*> packs;
    for (const auto& p : reply.products)
        if (p.category == "Moon Stones") packs.push_back(&p);
    const float cw = (w - 12) / 2;
    // Steps by pairs; the inner bound check leaves the right half empty for an odd count, so five
    // packs take three rows.
    for (std::size_t i = 0; i < packs.size(); i += 2) {
        // Test mode adds 46 to the row for the second button, which ends at 244 inside the 256
        // high card. Without it the card is 210 high and the price button ends at 194.
        const Rect row = gui::Reserve(w, TestPurchases(ui) ? 262 : 216);
        for (std::size_t k = 0; k < 2 && i + k < packs.size(); ++k) {
            const auto& p = *packs[i + k];
            const Rect c{row.x + static_cast<float>(k) * (cw + 12), row.y, cw, row.height - 6};
            ui.kit.Surface(c, TalloryUI::ink, TalloryUI::gold);
            StorePicture({c.x + cw / 2 - 45, c.y + 8, 90, 90}, "Art/Shop016/moon");
            // The bonus is included in the amount only while the first-pack flag is set: 500 with
            // a bonus of 500 shows as 1000, and as 500 afterwards.
            ui.kit.Label({c.x, c.y + 100, cw, 30}, Grouped(p.moon + (p.first ? p.firstBonus : 0)),
                         ui.kit.Label018(20, TextAlign::MiddleCenter));
            ui.kit.Label({c.x, c.y + 130, cw, 18}, Locale020::T(p.first ? "FIRST PACK · DOUBLE" : "MOON STONES"),
                         ui.kit.Label018(11, TextAlign::MiddleCenter));
            StoreBuy0191(ui, {c.x + 10, c.y + 152, cw - 20, 42}, StorePrice0191::Product(&p), false);
            if (TestPurchases(ui) && ui.kit.Action018({c.x + 10, c.y + 200, cw - 20, 44}, "TEST · FREE", {}, !ActionBusy(ui)))
                Send(ui, "test", {.product = p.id});
        }
    }
}

}  // namespace ui
