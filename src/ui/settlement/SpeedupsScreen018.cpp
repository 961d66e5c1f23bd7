/*
 * Shows the running timers of one kind and lets the player shorten them with owned items or finish
 * them for Moon Stones. OpenSpeedups stores the kind, the item and the building filter, drops
 * earlier choices, asks for fresh data and opens the page. Draw then works on a copy of the
 * commerce client's state, from which Cards and Items pick what to show. At most one timer is the
 * target, and its card unfolds the quantity controls while the chosen item is owned. Selections
 * live in the screen's fields and the open question in ui.nav.confirm, so taps carry over between
 * passes; orders go out through the client's Act.
 */
#include "ui/settlement/SpeedupsScreen018.h"

#include "base/Format.h"
#include "core/Catalog.h"
#include "online/GameHost.h"
#include "online/commerce/CommerceClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/settlement/InventoryScreen018.h"
#include "ui/widgets/ServiceControls.h"
#include "ui/widgets/StoreItems.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;
using protocol::CommerceReply;
using protocol::ShopItem;
using protocol::ShopTimer;

namespace {

constexpr float kColumn = 620;
// Card reserves this height per item and ItemRows advances by it, so both must use the same value
// or the parts below the items would leave the card.
constexpr float kItemRow = 59;
constexpr int kMoonIcon = 5;
// Lower bound for the time one Moon Stone covers. It keeps MoonPrice from dividing by zero or by a
// negative rate.
constexpr long long kMinimumSecondsPerMoon = 60;

std::string T(std::string_view key) { return Locale020::T(key); }
std::string N0(long long v) { return Grouped(v); }

online::CommerceClient* Commerce(TalloryUI& ui) { return ui.app ? ui.app->Find<online::CommerceClient>() : nullptr; }
// A missing client counts as busy, which disables the buttons that would need it.
bool ActionBusy(TalloryUI& ui) {
    const auto* commerce = Commerce(ui);
    return !commerce || commerce->ActionBusy();
}

bool Contains(const std::vector<ShopItem>& items, const std::string& id) {
    return std::any_of(items.begin(), items.end(), [&](const auto& i) { return i.id == id; });
}

// The key ties an open question to one timer. Since ui.nav.confirm holds a single string, asking
// about another timer replaces the question before it.
std::string FinishKey(const ShopTimer& timer) { return "finish:" + timer.id; }

}  // namespace

// ---- rules of the page ----------------------------------------------------------------------------------------

int SpeedupsScreen018::SpeedupMaximum0181(int owned, int seconds, double remaining) {
    // The negated comparison also turns away a remaining time that is not a number.
    if (seconds < 1 || !(remaining > 0)) return 0;
    // Rounded up, because the last item may be used in part: 1000 seconds left with items of 300
    // need 4. Owning 3 would limit that to 3. The minimum is taken in double, so a huge need is
    // cut to kMaxItems before the conversion to int.
    const double needed = std::ceil(remaining / seconds);
    return static_cast<int>(
        std::min<double>({static_cast<double>(kMaxItems), static_cast<double>(std::max(0, owned)), needed}));
}

std::string SpeedupsScreen018::SpeedupTime0181(double seconds) {
    if (!(seconds > 0)) return UnitCount(0, TimeUnit::Seconds);
    // Part seconds are rounded up, so a timer that still runs doesn't read as zero. 90061.2
    // becomes 90062, which splits into 1 day, 1 hour, 1 minute and 2 seconds. Parts that are zero
    // are left out, so 3605 shows one hour and 5 seconds without minutes.
    const auto total = static_cast<long long>(std::ceil(seconds));
    const long long days = total / 86400, hours = total / 3600 % 24, minutes = total / 60 % 60, rest = total % 60;
    std::string text;
    const auto add = [&text](long long count, TimeUnit unit) {
        if (count > 0) text += UnitCount(count, unit) + (unit == TimeUnit::Seconds ? "" : " ");
    };
    add(days, TimeUnit::Days);
    add(hours, TimeUnit::Hours);
    add(minutes, TimeUnit::Minutes);
    add(rest, TimeUnit::Seconds);
    return text;
}

// A started interval is charged in full: 601 seconds at 300 per stone cost 3. The price doesn't
// drop below 1, even with no time left, and a rate under 60 seconds is treated as 60.
int SpeedupsScreen018::MoonPrice(double remaining, int secondsPerMoon) {
    const double rate = static_cast<double>(std::max<long long>(kMinimumSecondsPerMoon, secondsPerMoon));
    return std::max(1, static_cast<int>(std::ceil(std::max(0.0, remaining) / rate)));
}

// Keeps the timers of the kind that end strictly after now, so one that has just run out loses its
// card even before the client has a new reply. A negative building matches all buildings. Without
// a reply the list is empty, which Draw relies on.
std::vector<ShopTimer> SpeedupsScreen018::Cards(const CommerceReply* reply, const std::string& kind, int building,
                                                double now) {
    std::vector<ShopTimer> cards;
    if (!reply) return cards;
    for (const auto& timer : reply->timers)
        if (timer.kind == kind && timer.finish > now && (building < 0 || timer.building == building))
            cards.push_back(timer);
    return cards;
}

std::vector<ShopItem> SpeedupsScreen018::Items(const CommerceReply* reply, const std::string& kind) {
    std::vector<ShopItem> items;
    if (!reply) return items;
    for (const auto& item : reply->items)
        if (item.timer == kind && SupplyOwned(reply, item.id) > 0) items.push_back(item);
    // Shortest items first; the stable sort leaves items of equal length in the reply's order.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.seconds < b.seconds; });
    return items;
}

std::string SpeedupsScreen018::Title(const CommerceReply* reply, const ShopTimer& timer) {
    std::string title;
    // Research is named through two lookups: the running job whose number, written as text, equals
    // the timer's id, and then the node that job works on. If either is not found, the general
    // title stays.
    if (timer.kind == "research") {
        title = "Research";
        if (reply && reply->research)
            for (const auto& job : reply->research->RunningJobs())
                if (std::to_string(job.id) == timer.id)
                    for (const auto& node : reply->research->nodes)
                        if (node.id == job.node) title = node.name;
    } else {
        // The clamp keeps the index inside the catalogue for timers whose building number lies
        // outside it.
        const int building = std::clamp(timer.building, 0, static_cast<int>(core::Catalog::Buildings.size()) - 1);
        title = T(core::Catalog::Buildings[static_cast<std::size_t>(building)].name);
    }
    if (timer.level >= 1) title += " · " + Locale020::F("Level {0}", timer.level);
    return title;
}

// ---- entry ----------------------------------------------------------------------------------------------------

void SpeedupsScreen018::OpenSpeedups(const std::string& kind, const std::string& item, int building) {
    // The target and the question are cleared so that nothing chosen for an earlier timer carries
    // over. Draw picks the new target itself, once the item turns out to be owned. The count
    // starts from the inventory's chosen number, but at least at 1.
    speedupKind = kind;
    speedupItem = item;
    speedupBuilding018 = building;
    speedupTarget0181.clear();
    ui.nav.confirm.clear();
    speedupCount0181 = std::max(1, inventory.supplyCount);
    if (auto* commerce = Commerce(ui)) commerce->Refresh();
    ui.Open("Speed-ups");
}

bool SpeedupsScreen018::TakeScroll(const engine::Touch& touch) {
    return controls.ScrollServiceControls018(touch, ui.Page());
}

// ---- page -----------------------------------------------------------------------------------------------------

const CommerceReply* SpeedupsScreen018::Reply() const {
    // The pointer leads into the client's own state and is good only until that state is replaced.
    // Draw copies the reply for this reason before it handles buttons.
    const auto* commerce = ui.app ? ui.app->Find<online::CommerceClient>() : nullptr;
    return commerce && commerce->State ? &*commerce->State : nullptr;
}

void SpeedupsScreen018::Draw() {
    if (!ui.app) return;
    const float W = ui.layout.W, H = ui.layout.H;
    const float a = std::min(W, kColumn), c = (W - a) / 2;
    controls.BeginPass();
    ui.Modal = {0, 0, W, H};
    ui.kit.Art018(ui.Modal, "research-background", engine::ScaleMode::ScaleAndCrop);
    Header(c, a);
    // Copied: an action's reply replaces the client's state in the middle of the pass.
    const std::optional<CommerceReply> reply = Reply() ? std::optional(*Reply()) : std::nullopt;
    const CommerceReply* shown = reply ? &*reply : nullptr;
    const auto* commerce = Commerce(ui);
    // Read once per pass, so the filter in Cards and the remaining times on the cards agree on the
    // same moment.
    const double now = commerce ? commerce->Now() : 0;
    {
        const gui::AreaScope area({c + 19, 157, a - 38, H - 261});
        const gui::LayoutScrollScope scroll(ui.nav.scroll, {.horizontalBar = gui::BarMode::Never});
        const gui::ColumnScope column(gui::EmptyStyle(), {.width = a - 54});
        const auto cards = Cards(shown, speedupKind, speedupBuilding018, now);
        const auto items = Items(shown, speedupKind);
        if (cards.empty()) Empty(shown);
        for (const auto& timer : cards) {
            // Without a target, the first card takes it, provided the item asked for is owned.
            // Later cards find the field filled and stay folded. This runs before Card, so the
            // chosen card is already unfolded in the same pass.
            if (speedupTarget0181.empty() && Contains(items, speedupItem)) speedupTarget0181 = timer.id;
            // The reply can be dereferenced here because Cards returns nothing without one.
            Card(*reply, timer, items, now);
        }
        if (commerce && !commerce->Status.empty()) ui.kit.Text(T(commerce->Status), ui.styles.small);
        gui::Gap(15);
    }
    Footer(c, a, shown);
}

void SpeedupsScreen018::Header(float c, float a) {
    ui.kit.Heading018({c + 20, 32, a - 92, 47}, Locale020::F("Speed Up {0}", TimerTitle(speedupKind)), 26,
                      TextAlign::MiddleLeft);
    if (ui.kit.Action018({c + a - 62, 34, 43, 43}, "×")) ui.nav.Back();
    auto style = ui.kit.Label018(15, TextAlign::UpperLeft);
    style.wrap = true;
    ui.kit.Label({c + 23, 85, a - 46, 61},
                 T("Choose an item, adjust the quantity, then confirm how much time to remove."), style);
}

// Two situations share this tile: a reply without a matching timer, and no reply yet.
void SpeedupsScreen018::Empty(const CommerceReply* reply) {
    const Rect r = gui::Reserve(100, 189, {.stretchWidth = true});
    ui.kit.Tile018(r);
    auto style = ui.kit.Label018(20, TextAlign::MiddleCenter);
    style.wrap = true;
    const std::string text =
        reply ? Locale020::F("No active {0} timer. Finished orders update automatically.", TimerName(speedupKind))
              : T("Loading your active timers…");
    ui.kit.Label({r.x + 25, r.y + 30, r.width - 50, 86}, text, style);
    if (ui.kit.Action018({r.x + 40, r.y + 130, r.width - 80, 42}, "Refresh", {}, !ActionBusy(ui)))
        if (auto* commerce = Commerce(ui)) commerce->Refresh();
}

void SpeedupsScreen018::Card(const CommerceReply& reply, const ShopTimer& timer, const std::vector<ShopItem>& items,
                             double now) {
    // Both conditions are needed. When the last piece of the chosen item is used up, Contains
    // fails and the card folds, although the target still names this timer.
    const bool expanded = speedupTarget0181 == timer.id && Contains(items, speedupItem);
    const float k = static_cast<float>(items.size());
    // The reserved height must match what is drawn inside. The 203 units between the two bases are
    // what Quantity adds to the row. With three items a folded card takes 213 + 177 = 390 and an
    // unfolded one 593.
    const Rect r = gui::Reserve(100, (expanded ? 416.0f : 213.0f) + kItemRow * k, {.stretchWidth = true});
    ui.kit.Tile018(r);
    const double remaining = std::max(0.0, timer.finish - now);
    ui.kit.Label({r.x + 22, r.y + 18, r.width - 44, 36}, T(Title(&reply, timer)),
                 ui.kit.Label018(21, TextAlign::MiddleLeft));
    ui.kit.Label({r.x + 23, r.y + 57, r.width - 46, 32}, Locale020::F("{0} remaining", SpeedupTime0181(remaining)),
                 ui.kit.Label018(19, TextAlign::MiddleLeft));
    float row = ItemRows(r, timer, items, expanded);
    if (expanded) {
        // The search can't come up empty, since expanded already required the item to be in the
        // list.
        const auto chosen =
            std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.id == speedupItem; });
        row = Quantity(r, row, timer, *chosen, SupplyOwned(&reply, chosen->id), remaining);
    }
    // The price is worked out again on each pass and so falls as the timer runs down.
    Finish(r, row, timer, MoonPrice(remaining, reply.secondsPerMoon), reply.moon);
}

// Returns the height just below the last item, where the quantity controls or the finish button
// continue.
float SpeedupsScreen018::ItemRows(const Rect& card, const ShopTimer& timer, const std::vector<ShopItem>& items,
                                  bool expanded) {
    const auto* reply = Reply();
    float row = card.y + 101;
    for (const auto& item : items) {
        SupplyArt(ui, {card.x + 23, row, 46, 46}, &item, -1);
        const std::string label =
            Locale020::F("{0} · {1} owned", SupplyDuration016(item.seconds), N0(SupplyOwned(reply, item.id)));
        const bool chosen = expanded && item.id == speedupItem;
        // A tap selects both the item and this timer, so another card's selection is given up. The
        // count returns to 1 because the earlier one belonged to the previous choice, and an open
        // finish question is withdrawn. The card's size was settled before this call, so it
        // unfolds on the next pass.
        if (ui.kit.Action018({card.x + 77, row + 2, card.width - 100, 43}, label, {}, !ActionBusy(ui), chosen)) {
            speedupItem = item.id;
            speedupTarget0181 = timer.id;
            speedupCount0181 = 1;
            ui.nav.confirm.clear();
        }
        row += kItemRow;
    }
    return row;
}

float SpeedupsScreen018::Quantity(const Rect& card, float row, const ShopTimer& timer, const ShopItem& item, int owned,
                                  double remaining) {
    const int maximum = SpeedupMaximum0181(owned, item.seconds, remaining);
    // The upper bound is held at 1 or more, as std::clamp requires; with a maximum of 0 the count
    // shows 1 and the use button stays disabled.
    speedupCount0181 = std::clamp(speedupCount0181, 1, std::max(1, maximum));
    controls.ServiceQuantity018({card.x + 23, row + 2, card.width - 46, 43}, speedupCount0181, maximum);
    // Read after the stepper, which may have changed the count, so the texts and the order use the
    // same number.
    const int n = speedupCount0181;
    // Worked out in double, as count times seconds could exceed int. Four items of 300 seconds
    // against 1000 remaining are worth 1200: 1000 is removed, nothing remains and 200 is reported
    // as lost.
    const double worth = static_cast<double>(n) * item.seconds;
    const double removed = std::min(remaining, worth), after = std::max(0.0, remaining - removed);
    const double wasted = std::max(0.0, worth - remaining);
    const float x = card.x + 23, w = card.width - 46;
    ui.kit.Label({x, row + 54, w, 27}, Locale020::F("Time removed: {0}", SpeedupTime0181(removed)),
                 ui.kit.Label018(16, TextAlign::MiddleLeft));
    ui.kit.Label(
        {x, row + 83, w, 27},
        after > 0 ? Locale020::F("Remaining afterward: {0}", SpeedupTime0181(after)) : T("This will finish the timer."),
        ui.kit.Label018(15, TextAlign::MiddleLeft));
    ui.kit.Label({x, row + 113, w, 27},
                 wasted > 0 ? Locale020::F("{0} extra item time will be lost.", SpeedupTime0181(wasted))
                            : T("Only the selected items will be used."),
                 ui.kit.Label018(12, TextAlign::MiddleLeft));
    const std::string label = Locale020::F("Use {0} × {1}", N0(n), SupplyDuration016(item.seconds));
    if (ui.kit.GoldAction018({card.x + 24, row + 151, card.width - 48, 44}, label, {}, !ActionBusy(ui) && maximum > 0))
        if (auto* commerce = Commerce(ui))
            commerce->Act("speedup", {.item = item.id, .target = timer.id, .kind = timer.kind, .count = n});
    // Must equal the extra height that Card reserves for an unfolded card.
    return row + 203;
}

// One stone has a text of its own, because the plural form takes the number as a parameter.
std::string SpeedupsScreen018::FinishCaption(int price) {
    return price == 1 ? T("Finish · 1 Moon Stone") : Locale020::F("Finish · {0} Moon Stones", N0(price));
}

std::string SpeedupsScreen018::FinishQuestion(int price) {
    return price == 1 ? T("Spend 1 Moon Stone?") : Locale020::F("Spend {0} Moon Stones?", N0(price));
}

// Spending takes two steps. The first press merely stores this timer's key in ui.nav.confirm;
// while the key matches, the card shows the question with Confirm and Cancel in place of the
// button. Both gold buttons are disabled while an action runs or when the stones don't cover the
// price.
void SpeedupsScreen018::Finish(const Rect& card, float row, const ShopTimer& timer, int price, int moon) {
    const bool affordable = !ActionBusy(ui) && moon >= price;
    if (ui.nav.confirm == FinishKey(timer)) {
        // Two equal buttons share the card's width less 51: margins of 19 at both sides and a gap
        // of 13 between them.
        const float h2 = (card.width - 51) / 2;
        ui.kit.Label({card.x + 20, row - 3, card.width - 40, 27}, FinishQuestion(price),
                     ui.kit.Label018(17, TextAlign::MiddleCenter));
        if (ui.kit.GoldAction018({card.x + 19, row + 30, h2, 42}, "Confirm", {}, affordable)) {
            // Cleared before the order is sent, so the question is closed whether or not a client
            // takes it. The quote is the price shown in this pass, which may be lower than the one
            // on the first button if time has passed since.
            ui.nav.confirm.clear();
            if (auto* commerce = Commerce(ui))
                commerce->Act("finish", {.target = timer.id, .kind = timer.kind, .quote = price});
        }
        if (ui.kit.Action018({card.x + 32 + h2, row + 30, h2, 42}, "Cancel")) ui.nav.confirm.clear();
        return;
    }
    ui.kit.Icon({card.x + 23, row + 7, 47, 48}, kMoonIcon);
    if (ui.kit.GoldAction018({card.x + 77, row + 10, card.width - 100, 46}, FinishCaption(price), {}, affordable))
        ui.nav.confirm = FinishKey(timer);
}

void SpeedupsScreen018::Footer(float c, float a, const CommerceReply* reply) {
    const float H = ui.layout.H;
    if (ui.kit.Action018({c + 16, H - 73, 91, 50}, "Back")) ui.nav.Back();
    // Whole minutes per stone, at least 1, in line with the 60 second floor in MoonPrice. A rate
    // of 300 seconds shows 5, and without a reply the text says 1.
    const long long minutes = reply ? std::max<long long>(1, reply->secondsPerMoon / 60) : 1;
    auto style = ui.kit.Label018(13, TextAlign::MiddleLeft);
    style.wrap = true;
    ui.kit.Label({c + 121, H - 73, a - 138, 50},
                 Locale020::F("1 Moon Stone per {0} remaining minutes, rounded up.", minutes), style);
}

}  // namespace ui
