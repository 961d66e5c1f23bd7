/*
 * Draws the VIP page: the player's tier, the benefits of a tier being browsed, the daily gift,
 * that tier's bundle and a prompt that spends Moon Stones on points. All figures come from the
 * client's last reply; the page itself keeps just the browsed tier, the chosen amount and whether
 * the prompt is open. Presses send an action through the client, and nothing is deducted or
 * granted here. The prompt is drawn last, over a page whose controls were disabled for that draw.
 */
#include "ui/store/VipScreen018.h"

#include "base/Format.h"
#include "base/Rounding.h"
#include "core/GameService.h"
#include "engine/gui/Gui.h"
#include "online/commerce/CommerceClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/PageLayout.h"
#include "ui/frame/TalloryUI.h"
#include "ui/widgets/GuildWidgets.h"
#include "ui/widgets/StoreItems.h"

#include <algorithm>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;
using engine::TextAlign;
using protocol::VipState018;
using protocol::VipTier018;

namespace {

// Null when the reply has no such tier, so callers need a fallback.
const VipTier018* TierOf(const VipState018& vip, int level) {
    for (const auto& tier : vip.tiers)
        if (tier.level == level) return &tier;
    return nullptr;
}

// Without a client the action is dropped without a message.
void Send(TalloryUI& ui, const std::string& kind, protocol::CommerceAction action) {
    if (auto* commerce = Commerce(ui)) commerce->Act(kind, std::move(action));
}

}  // namespace

// The most that can be spent: the balance, or the points still missing to the last tier if that is
// less. With 1,000 Moon Stones, 4,800 points and a last tier at 5,000 it is 200. This relies on
// the tiers being listed in rising order; an empty list gives 0.
int VipScreen018::SpendCap(const VipState018& vip, int moon) {
    const int top = vip.tiers.empty() ? vip.points : vip.tiers.back().points;
    return std::max(0, std::min(moon, top - vip.points));
}

// Shares the width among n tiles with gaps of 5, up to 64 a tile. A width of 300 gives 56 for five
// tiles, and 64 for three, where 96 would fit. Zero tiles are treated as one, which avoids a
// division by zero.
float VipScreen018::GiftTile(float w, int n) {
    return std::min(64.0f, (w - 5.0f * static_cast<float>(std::max(0, n - 1))) / static_cast<float>(std::max(1, n)));
}

void VipScreen018::Draw() {
    // Opening the page closes a prompt left open and forgets the browsed tier; -1 means it is
    // chosen once VIP data is there.
    if (entry.Entered(ui)) {
        vipSpending018 = false;
        vipView018 = -1;
        if (auto* commerce = Commerce(ui)) commerce->Refresh();
    }
    const float W = ui.layout.W, H = ui.layout.H, P = std::min(W, 620.0f), X = (W - P) / 2;
    const FullPage page{ui, "research-background", {.header = 0, .margin = 0}};
    ui.Modal = {0, 0, W, H};
    const auto* reply = Reply(ui);
    const VipState018* vip = reply && reply->vip ? &*reply->vip : nullptr;
    auto* commerce = Commerce(ui);
    // With the prompt open the page is drawn disabled, so presses meant for the prompt do not
    // reach it. The old state must return before the prompt is drawn, or its own buttons would be
    // dead.
    const bool was = gui::Enabled();
    if (vipSpending018) gui::SetEnabled(false);
    ui.kit.FrameBand018({X + 12, 20, P - 24, 63});
    ui.kit.Heading018({X + 42, 27, P - 104, 49}, "VIP", 33, TextAlign::MiddleCenter);
    if (ui.kit.Action018({X + P - 59, 28, 41, 43}, "×")) ui.nav.Back();
    {
        // The block ends the column's lifetime before the Back button below it is drawn.
        const ScrollColumn column{ui, {X + 12, 99, P - 24, H - 193}};
        const float G = P - 42;
        if (!vip) {
            ui.kit.Text(Locale020::T("Opening your VIP benefits…"), ui.styles.subtitle);
            if (commerce) ui.kit.Text(Locale020::T(commerce->Status), ui.styles.small);
            if (ui.kit.Btn("Retry", {}, !ActionBusy(ui)) && commerce) commerce->Refresh();
        } else {
            // Browsing starts at the player's own tier, or at 1 for level 0. The clamp repeats at
            // each draw because a new reply may bring another maximum.
            if (vipView018 < 0) vipView018 = std::max(1, vip->level);
            vipView018 = std::clamp(vipView018, 1, std::max(1, vip->maximum));
            Summary(*vip, G);
            Benefits(*vip, G);
            AddPoints(*vip, G);
            DailyGift(*reply, *vip, G);
            TierBundle(*reply, *vip, G);
            if (commerce) ui.kit.Text(Locale020::T(commerce->Status), ui.styles.small);
        }
        gui::Gap(12);
    }
    if (ui.kit.Action018({X + 17, H - 73, 112, 47}, "Back")) ui.nav.Back();
    gui::SetEnabled(was);
    // A non-null `vip` implies a non-null `reply`, so the balance can be read here.
    if (vipSpending018 && vip) VipSpendPrompt018(*vip, reply->moon);
}

void VipScreen018::Summary(const VipState018& vip, float G) {
    const Rect r = gui::Reserve(G, 206);
    VipCrest018(ui, {r.x, r.y, 192, 198}, vip.level);
    ui.kit.Heading018({r.x + 200, r.y + 14, G - 202, 42}, Locale020::F("VIP {0}", vip.level), 29);
    ui.kit.Label({r.x + 204, r.y + 62, G - 210, 39},
                 Locale020::T(vip.level == vip.maximum ? "All VIP tiers unlocked" : "Permanent Tallory benefits"),
                 ui.kit.Label018(14, TextAlign::MiddleLeft));
    const Rect band{r.x + 201, r.y + 117, G - 208, 32};
    ui.kit.FrameBand018(band);
    const Rect bar{band.x + 7, band.y + 6, band.width - 14, 20};
    // The bar measures total points, not progress since the last tier: 300 of 1,000 fills 0.3. The
    // lower bound of 1 guards the division.
    ui.kit.Bar(bar, static_cast<float>(vip.points) / static_cast<float>(std::max(1, vip.nextPoints)), TalloryUI::teal);
    ui.kit.Label(bar, Grouped(vip.points) + " / " + Grouped(vip.nextPoints),
                 ui.kit.Label018(14, TextAlign::MiddleCenter));
    if (ui.kit.Action018({r.x + 201, r.y + 159, G - 208, 36}, "Store")) ui.Open("Store");
}

void VipScreen018::Benefits(const VipState018& vip, float G) {
    const Rect r = gui::Reserve(G, 337);
    ui.kit.ServicePanel018(r);
    ui.kit.FrameBand018({r.x + 9, r.y + 12, G - 18, 48});
    ui.kit.Heading018({r.x + 57, r.y + 18, G - 114, 33}, Locale020::F("VIP {0} Benefits", vipView018), 22, TextAlign::MiddleCenter);
    // The arrows keep the tier between 1 and the maximum. They act before the lookup, so the rows
    // below and the bundle further down use the new tier in this same draw.
    if (ui.kit.Action018({r.x + 16, r.y + 18, 35, 35}, "<", {}, vipView018 > 1)) --vipView018;
    if (ui.kit.Action018({r.x + G - 51, r.y + 18, 35, 35}, ">", {}, vipView018 < vip.maximum)) ++vipView018;
    const auto* tier = TierOf(vip, vipView018);
    // A tier absent from the reply shows default benefits instead of following a null pointer.
    const protocol::VipBenefits018 b = tier ? tier->benefits : protocol::VipBenefits018{};
    const std::pair<const char*, int> rows[] = {{"Resource production", b.production}, {"Building speed", b.buildTime},
                                                {"Research speed", b.researchTime},    {"Training speed", b.trainingTime},
                                                {"Creature health", b.health},         {"Creature attack", b.attack}};
    for (int i = 0; i < 6; ++i) {
        // Rows are 38 apart from 70 down, so the sixth ends at 294, just above the foot line at
        // 305. Another row would need a taller panel.
        const Rect t{r.x + 18, r.y + 70 + 38.0f * static_cast<float>(i), G - 36, 34};
        ui.kit.Tile018(t);
        const Rect icon{t.x + 5, t.y + 2, 29, 29};
        if (i == 0) ui.kit.Icon(icon, core::Slot(core::Resource::Wood));
        if (i == 1) ui.kit.NavigationArt(icon, 0);
        if (i == 2) ResearchIcon017(icon, 0);
        if (i == 3) GuildIcon018(icon, GuildIcon::Hunt);
        if (i >= 4) GuildIcon018(icon, GuildIcon::Battles);
        ui.kit.Label({t.x + 41, t.y, t.width - 110, 34}, rows[i].first, ui.kit.Label018(15, TextAlign::MiddleLeft));
        auto value = ui.kit.Label018(18, TextAlign::MiddleRight);
        value.normal.text = TalloryUI::teal;
        ui.kit.Label({t.XMax() - 69, t.y, 60, 34}, "+" + std::to_string(rows[i].second) + "%", value);
    }
    // The foot compares the player's level with the browsed tier, so lower tiers also read as
    // unlocked.
    const std::string foot = vip.level < vipView018
                                 ? Locale020::F("Unlock at {0} total VIP points", Grouped(tier ? tier->points : 0))
                                 : Locale020::T("Unlocked · Benefits are active");
    ui.kit.Label({r.x + 20, r.y + 305, G - 40, 22}, foot, ui.kit.Label018(13, TextAlign::MiddleCenter));
}

void VipScreen018::AddPoints(const VipState018& vip, float G) {
    const Rect r = gui::Reserve(G, 63);
    const bool top = vip.level >= vip.maximum;
    if (ui.kit.GoldAction018({r.x + 15, r.y + 7, G - 30, 47}, top ? "VIP 8 Complete" : "Add VIP Points", {},
                             !ActionBusy(ui) && !top)) {
        vipSpending018 = true;
        // Starts with 100 points or what the next tier still needs, if less: at 950 of 1,000 it is
        // 50. The balance is not considered yet; the prompt clamps the amount to it.
        vipSpend018 = std::min(100, std::max(1, vip.nextPoints - vip.points));
    }
}

void VipScreen018::DailyGift(const protocol::CommerceReply& reply, const VipState018& vip, float G) {
    const Rect r = gui::Reserve(G, 203);
    ui.kit.ServicePanel018(r);
    ui.kit.Heading018({r.x + 17, r.y + 12, G - 34, 35}, "VIP Daily Gift", 23);
    ui.kit.Art018({r.x + 15, r.y + 54, 77, 86}, "quest-chest");
    // At level 0 the gift of VIP 1 is shown as a preview, while the button below stays disabled.
    const auto* own = TierOf(vip, std::max(1, vip.level));
    VipRewards018({r.x + 104, r.y + 60, G - 124, 67}, reply, own ? own->daily : std::vector<protocol::ShopStack>{});
    const auto* commerce = Commerce(ui);
    // Counts down on the commerce client's clock, not the game's, and stops at zero.
    const double left = std::max(0.0, vip.reset - (commerce ? commerce->Now() : 0));
    ui.kit.Label({r.x + 17, r.y + 145, 0.6f * G, 42},
                 Locale020::F("Resets in {0}\nCentral Time", Duration(left)),
                 ui.kit.Label018(12, TextAlign::MiddleLeft));
    // Level 0 is tested first, so such a player reads what is needed whatever `claimed` says.
    const char* label = vip.level == 0 ? "VIP 1 needed" : vip.claimed ? "Claimed" : "Claim";
    if (ui.kit.GoldAction018({r.x + G - 129, r.y + 146, 111, 39}, label, {},
                             vip.level >= 1 && !vip.claimed && !ActionBusy(ui)))
        Send(ui, "vip-daily", {});
}

void VipScreen018::TierBundle(const protocol::CommerceReply& reply, const VipState018& vip, float G) {
    // The bundle follows the browsed tier, not the player's: browsing tier 3 looks for "vip_3". If
    // the reply has no such product, the section takes no room.
    const std::string id = "vip_" + std::to_string(vipView018);
    const auto product = std::find_if(reply.products.begin(), reply.products.end(), [&](const auto& p) { return p.id == id; });
    if (product == reply.products.end()) return;
    const Rect r = gui::Reserve(G, 215);
    ui.kit.ServicePanel018(r);
    ui.kit.Heading018({r.x + 17, r.y + 12, G - 34, 35}, Locale020::F("VIP {0} Keeper Bundle", vipView018), 23);
    ui.kit.Art018({r.x + 14, r.y + 62, 65, 79}, "quest-chest");
    MarketReward017(ui, {r.x + 84, r.y + 64, 52, 71}, nullptr, product->moon, 5);
    VipRewards018({r.x + 145, r.y + 64, G - 165, 71}, reply, product->items);
    ui.kit.Label({r.x + 18, r.y + 151, 0.56f * G, 47}, Locale020::T("One-time supplies\nNo creature included"),
                 ui.kit.Label018(12, TextAlign::MiddleLeft));
    // The player must have reached the browsed tier and stock must be above zero; StorePurchase018
    // alone refuses just a count of exactly 0. Its own checks, such as the test rule, still apply
    // on top.
    StorePurchase018(ui, {r.x + G - 135, r.y + 158, 115, 39}, reply, *product,
                     vip.level >= vipView018 && product->remaining > 0);
}

void VipScreen018::VipRewards018(const Rect& r, const protocol::CommerceReply& reply,
                                 const std::vector<protocol::ShopStack>& stacks) {
    const int n = static_cast<int>(stacks.size());
    const float t = GiftTile(r.width, n);
    for (int i = 0; i < n; ++i) {
        const auto& stack = stacks[static_cast<std::size_t>(i)];
        // An item can be unknown to the reply, so `item` may be null and is tested before its
        // duration is read.
        const auto* item = FindItem(&reply, stack.ItemId());
        const Rect tile{r.x + (t + 5) * static_cast<float>(i), r.y, t, r.height};
        MarketReward017(ui, tile, item, stack.count, -1);
        if (item && item->seconds > 0)
            ui.kit.ShadowText({tile.x, tile.y, t, 15}, SupplyDuration016(item->seconds), 10, Color::White(), TextAlign::MiddleLeft);
    }
}

// Edits the amount kept in vipSpend018 and sends it on confirmation. It works from the balance and
// points of the current reply, so the limit is worked out anew in each draw.
void VipScreen018::VipSpendPrompt018(const VipState018& vip, int moon) {
    const float W = ui.layout.W, H = ui.layout.H;
    gui::FillRect({0, 0, W, H}, {0, 0, 0, .72f});
    const float px = W / 2 - 208, py = H / 2 - 192;
    ui.kit.ServicePanel018({px, py, 416, 384});
    ui.kit.Heading018({px + 20, py + 18, 376, 40}, "Add VIP Points", 27, TextAlign::MiddleCenter);
    ui.kit.Label({px + 26, py + 74, 364, 61},
                 Locale020::F("1 Moon Stone = 1 VIP point\nAvailable: {0} Moon Stones", Grouped(moon)),
                 ui.kit.Label018(17, TextAlign::MiddleCenter));
    const int cap = SpendCap(vip, moon);
    // The lower bound is 1, or 0 when nothing can be spent; a fixed 1 would exceed a cap of 0 and
    // break the clamp. An amount of 0 also disables the spend button.
    vipSpend018 = std::clamp(vipSpend018, std::min(1, cap), cap);
    // Steps are 100 but stop at the ends, so 50 drops to 1, and a following "+" gives 101, or the
    // cap if that is less.
    if (ui.kit.Action018({px + 24, py + 151, 43, 40}, "−", {}, cap > 0)) vipSpend018 = std::max(1, vipSpend018 - 100);
    ui.kit.Label({px + 76, py + 151, 264, 40}, Locale020::F("{0} points", Grouped(vipSpend018)),
                 ui.kit.Label018(24, TextAlign::MiddleCenter));
    if (ui.kit.Action018({px + 349, py + 151, 43, 40}, "+", {}, cap > 0)) vipSpend018 = std::min(cap, vipSpend018 + 100);
    if (ui.kit.Action018({px + 24, py + 205, 368, 35}, "To next tier", {}, cap > 0))
        vipSpend018 = std::min(cap, vip.nextPoints - vip.points);
    // The buttons may have changed the amount, so it is clamped again before it is shown as the
    // cost and sent.
    vipSpend018 = std::clamp(vipSpend018, std::min(1, cap), cap);
    ui.kit.Icon({px + 89, py + 257, 32, 32}, 5);
    ui.kit.Label({px + 129, py + 254, 246, 38}, Locale020::F("Cost: {0}", Grouped(vipSpend018)),
                 ui.kit.Label018(20, TextAlign::MiddleLeft));
    if (ui.kit.Action018({px + 24, py + 320, 137, 43}, "Cancel")) vipSpending018 = false;
    if (ui.kit.GoldAction018({px + 174, py + 320, 218, 43}, "Spend Moon Stones", {}, vipSpend018 > 0 && !ActionBusy(ui))) {
        Send(ui, "vip-points", {.count = vipSpend018});
        // The prompt closes at once, without waiting for the reply; the client's status line on
        // the page is where messages appear.
        vipSpending018 = false;
    }
}

}  // namespace ui
