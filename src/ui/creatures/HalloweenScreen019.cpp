/*
 * Draws the seasonal event from the event client's latest reply and sends claims and the summon
 * back through that client. Draw stops early if the game service or the client is null, then hands
 * a copy of the reply to the section functions; those look the client up again and dereference it
 * unchecked, so they must be reached through Draw. The reply's owned flag chooses between the task
 * sections and the star offers, and changes the title and footer with them. The chosen task group
 * is the one thing the page remembers itself; progress, stars and prices come from the reply,
 * level and masteries from the game state.
 */
#include "ui/creatures/HalloweenScreen019.h"

#include "base/Grid.h"
#include "base/Rounding.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "online/GameHost.h"
#include "online/commerce/CommerceClient.h"
#include "online/event/HalloweenClient019.h"
#include "ui/creatures/CreatureWidgets.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"

#include <algorithm>
#include <cstdio>

namespace ui::creatures {

namespace gui = engine::gui;
using core::MonsterCatalog;
using online::HalloweenClient019;

namespace {

// Serves as an index into both the catalogue and the player's monster list. Draw checks it against
// the catalogue; the monster list needs its own size check.
constexpr int kWrenna = MonsterCatalog::WrennaId;
// Cents for stars one to five, used when the reply does not carry exactly five prices.
constexpr std::array<int, 5> kDefaultPrices{299, 499, 799, 999, 1999};

// Sort rank of a task: 0 when its shard can be claimed now, 1 while it is unfinished, 2 once
// claimed, so finished work sinks to the end of the list.
int Order(const protocol::HalloweenTask019& task) { return task.Claimable() ? 0 : task.claimed ? 2 : 1; }

// Cents to dollars with two decimals: 299 gives "$2.99", 1999 gives "$19.99".
std::string Price(int cents) {
    char text[32];
    std::snprintf(text, sizeof text, "$%.2f", cents / 100.0);
    return text;
}

}  // namespace

void HalloweenScreen019::Draw() {
    auto* event = Halloween019(ui);
    if (!Game(ui) || !event) return;
    Backdrop(ui, "store-background");
    const auto [g, d] = PageColumn(ui);
    const bool owned = event->Event && event->Event->owned;
    ui.kit.FrameBand018({g + 6, 17, d - 12, 64});
    ui.kit.Heading018({g + 23, 26, d - 98, 42}, owned ? "Wrenna · Ascension" : "Wrenna's Halloween", 28);
    if (ui.kit.Action018({g + d - 64, 28, 44, 43}, "×")) ui.nav.Back();
    // Content width inside the scroll region, 16 less than the region itself: a 620 column gives a
    // region of 590 and rows of 574.
    const float w = d - 46;
    {
        // The braces end the region before Footer draws, which keeps the footer fixed while the
        // content scrolls. The region stops at H - 91, eight units above the footer band at H -
        // 83.
        const ScrollRegion region(ui, {g + 15, 92, d - 30, ui.layout.H - 183}, w);
        // The event shows Wrenna from the catalogue; a catalogue without her has no event to draw.
        if (!event->Event || kWrenna >= MonsterCatalog::Count()) {
            Connecting();
        } else {
            const auto reply = *event->Event;  // a copy: a reply may replace the client's during a button
            Hero(reply, w);
            if (!reply.owned) {
                ShardBand(reply, w);
                Text(ui,
                     T("Tasks share cumulative progress for the whole event. No daily task reset or paid entry. Each "
                       "claim grants 1 Wrenna Shard."),
                     ui.styles.small);
                GroupFilter(w);
                Tasks(reply, w);
            } else {
                Ascension(reply, w);
            }
            if (!event->Status.empty()) Text(ui, T(event->Status), ui.styles.small);
            if (const auto* commerce = ui.app->Find<online::CommerceClient>(); commerce && !commerce->Status.empty())
                Text(ui, T(commerce->Status), ui.styles.small);
        }
        gui::Gap(10);
    }
    Footer(g, d);
}

// Stands in for the whole content until a first reply exists; the client's status line tells the
// player why it is taking long or has failed.
void HalloweenScreen019::Connecting() {
    auto* event = Halloween019(ui);
    Text(ui, T("Connecting to your Halloween progress…"), ui.styles.subtitle);
    Text(ui, T(event->Status), ui.styles.small);
    if (ui.kit.Btn("Retry")) event->RefreshSoon();
}

void HalloweenScreen019::Hero(const protocol::CreatureEventReply019& event, float w) {
    const auto* client = Halloween019(ui);
    const Rect r = Row(w, 273);
    const float x = r.x, y = r.y;
    ui.kit.ServicePanel018(r);
    Creature(ui, {x + 3, y + 2, 0.47f * w, 252}, kWrenna);
    // The text column starts at 46% of the width and ends at 97%, slightly overlapping the
    // picture's rectangle, which reaches to about 47%.
    const float tx = x + 0.46f * w, tw = 0.51f * w;
    ui.kit.Heading018({tx, y + 19, tw, 34}, "Wrenna · FaQuib", 24);
    Label(ui, {tx, y + 56, tw, 26}, T("ULTRA · ARCANE"), 15);
    auto wrapped = ui.kit.Label018(16, TextAlign::MiddleLeft);
    wrapped.wrap = true;
    ui.kit.Label({tx, y + 91, tw, 87},
                 T(event.owned ? "QuibSlap\nTwo enemies lose a turn. Upgrade her special to stun all five."
                               : "Fifty tasks. Fifty shards.\nEarn the realm's most opinionated night elf."),
                 wrapped);
    // The client decides whether the event is open; the countdown is the server's end time less
    // the client's idea of now, and is replaced by a plain notice once closed.
    const bool available = client->Available();
    Label(ui, {tx, y + 181, tw, 48},
          available ? Locale020::F("Ends in {0}", Duration(event.ends - client->Now()))
                    : T("Event ended"),
          17);
    // The moment the event closes, from the server's own window, in the player's time and way of writing dates.
    if (event.ends > 0) Label(ui, {tx, y + 231, tw, 26}, MonthDayTime(event.ends), 11);
}

// The heading counts shards, while the bar and the summon go by claimed tasks: 20 claimed fill the
// bar to 0.4, and the button needs all 50 claimed, an open event and no action still running.
void HalloweenScreen019::ShardBand(const protocol::CreatureEventReply019& event, float w) {
    auto* client = Halloween019(ui);
    const Rect r = Row(w, 113);
    const float x = r.x, y = r.y;
    ui.kit.FrameBand018(r);
    Label(ui, {x + 15, y + 8, w - 30, 29}, Locale020::F("WRENNA SHARDS  {0} / 50", event.shards), 21,
          TextAlign::MiddleCenter);
    ui.kit.Bar({x + 20, y + 43, w - 40, 8}, static_cast<float>(event.claimed) / 50, TalloryUI::teal);
    const bool all = event.claimed == 50;
    if (ui.kit.GoldAction018({x + 17, y + 61, w - 34, 43}, all ? "Summon Wrenna" : "Complete & claim all 50 tasks", {},
                             client->Available() && all && !client->ActionBusy()))
        client->Act(std::string(HalloweenClient019::kSummonPath), kWrenna, "", 0);
}

// Eight pills, four to a row with gaps of 4, hence the 12 taken off the width. The index of a pill
// is also its index in eventGroups019, so the order of that array is the order on screen.
void HalloweenScreen019::GroupFilter(float w) {
    const Rect r = Row(w, 84);
    const float b = (w - 12) / 4;
    for (int i = 0; i < 8; ++i) {
        const base::GridCell at = base::CellOf(i, 4);
        if (ui.kit.Action018({r.x + (b + 4) * at.column, r.y + 42.0f * at.row, b, 37},
                             eventGroups019[static_cast<std::size_t>(i)], {}, true, i == eventGroup019))
            eventGroup019 = i;
    }
}

void HalloweenScreen019::Tasks(const protocol::CreatureEventReply019& event, float w) {
    auto* client = Halloween019(ui);
    std::vector<protocol::HalloweenTask019> tasks;
    // The clamp keeps the array access in range whatever the public eventGroup019 holds. Index 0
    // is "All" and skips the comparison below; other groups must match the task's group text
    // exactly.
    const std::string_view group = eventGroups019[static_cast<std::size_t>(std::clamp(eventGroup019, 0, 7))];
    for (const auto& task : event.tasks)
        if (eventGroup019 == 0 || task.group == group) tasks.push_back(task);
    // Ranks by Order first and by id within a rank, so a task moves when its state changes but
    // tasks in the same state keep a steady order between frames.
    std::stable_sort(tasks.begin(), tasks.end(), [](const auto& a, const auto& b) {
        if (Order(a) != Order(b)) return Order(a) < Order(b);
        return a.id < b.id;
    });
    const bool available = client->Available();
    for (const auto& task : tasks) {
        const Rect r = Row(w, 149);
        const float x = r.x, y = r.y;
        ui.kit.ServicePanel018({x, y, w, 141});
        Creature(ui, {x + 10, y + 18, 56, 67}, kWrenna);
        auto title = ui.kit.Label018(17, TextAlign::MiddleLeft);
        title.wrap = true;
        ui.kit.Label({x + 76, y + 12, w - 91, 47}, task.title, title);
        Label(ui, {x + 77, y + 62, w - 91, 25},
              Locale020::F("{0} / {1}    Reward: 1 Wrenna Shard", task.progress, task.target), 13);
        // A task without a positive target shows an empty bar instead of dividing by zero.
        ui.kit.Bar({x + 77, y + 92, w - 94, 5},
                   task.target > 0 ? static_cast<float>(task.progress) / static_cast<float>(task.target) : 0,
                   TalloryUI::teal);
        if (ui.kit.Action018({x + 12, y + 104, 90, 29}, "Go", {}, available && !task.claimed)) {
            // Frontier tasks go through a filter callback that receives the task's kind; for other
            // tasks the page name in the task is opened directly.
            if (task.page == "Frontier") ui.frontierFilter019(task.kind);
            else ui.nav.Open(task.page);
        }
        // A running action disables the claim buttons of all tasks, not just the one pressed, so a
        // second claim cannot be sent from here until the first is settled.
        if (ui.kit.GoldAction018({x + 111, y + 104, w - 124, 29}, task.claimed ? "Claimed" : "Claim Shard", {},
                                 available && !client->ActionBusy() && task.Claimable()))
            client->Act(std::string(HalloweenClient019::kClaimPath), task.id, "", 0);
    }
}

void HalloweenScreen019::Ascension(const protocol::CreatureEventReply019& event, float w) {
    Text(ui, T("HALLOWEEN ASCENSION"), ui.styles.subtitle);
    Text(ui,
         T("Own Wrenna first, then unlock each star in order. Every evolution adds 30% of her level-scaled base stats. "
           "Your creature and purchased stars stay yours after the event ends."),
         ui.styles.small);
    for (int star = 1; star <= 5; ++star) WrennaOffer019(star, event, w);
    if (ui.kit.Btn("View Wrenna & upgrade talents")) {
        // Selected is written after Open, so nothing Open does to the selection can replace
        // Wrenna.
        ui.nav.Open("Creature");
        ui.nav.Selected = kWrenna;
    }
}

// One offer card for star s, from 1 to 5. It compares her stats at s - 1 stars with those at s,
// whatever number of stars she has now, so each card shows the gain of its own step.
void HalloweenScreen019::WrennaOffer019(int s, const protocol::CreatureEventReply019& event, float w) {
    const auto& game = *Game(ui);
    const bool available = Halloween019(ui)->Available();
    const Rect r = Row(w, 270);
    const float x = r.x, y = r.y;
    ui.kit.ServicePanel018({x, y, w, 259});
    ui.kit.Heading018({x + 16, y + 15, w - 32, 34}, Locale020::F("{0} STAR ASCENSION", s), 24);
    EvolutionStars(ui, {x + 16, y + 54, w - 32, 26}, s, true);
    const auto& def = MonsterCatalog::Definition(kWrenna);
    // Without a monster list, or with one too short to hold her, the card falls back to level 1
    // and no mastery.
    const auto* monsters = game.S->monsters ? &*game.S->monsters : nullptr;
    const auto* wrenna = monsters && kWrenna < static_cast<int>(monsters->size())
                             ? &(*monsters)[static_cast<std::size_t>(kWrenna)]
                             : nullptr;
    // Level factor: 12% of the base per level above the first, so level 1 gives 1.0 and level 11
    // gives 2.2.
    const float L = 1 + 0.12f * static_cast<float>((wrenna ? wrenna->level : 1) - 1);
    const std::array<std::pair<const char*, std::pair<int, float>>, 3> stats{{
        {"Attack", {def.attack, 1.0f}},
        {"Defense", {def.defense, 1 + 0.02f * static_cast<float>(wrenna ? wrenna->defenseMastery : 0)}},
        {"Health", {def.health, 1 + 0.02f * static_cast<float>(wrenna ? wrenna->healthMastery : 0)}},
    }};
    // Stars and level are applied and rounded first, then mastery is applied and rounded again;
    // merging the two roundings could shift a result by one. Base 100 at level 11 with 2 stars
    // gives 1.6 × 2.2 × 100 = 352, and a mastery of 5 makes that 387.2, shown as 387.
    const auto value = [&](int base, float m, int stars) {
        const float inner = (1 + 0.3f * static_cast<float>(stars)) * L * static_cast<float>(base);
        return base::RoundToInt(static_cast<double>(m * static_cast<float>(base::RoundToInt(inner))));
    };
    for (std::size_t i = 0; i < stats.size(); ++i) {
        const auto [base, m] = stats[i].second;
        Label(ui, {x + 18, y + 88 + 27.0f * static_cast<float>(i), w - 36, 26},
              std::string(stats[i].first) + "   " + N0(value(base, m, s - 1)) + "  →  " + N0(value(base, m, s)), 16);
    }
    const int cents = event.prices.size() == 5 ? event.prices[static_cast<std::size_t>(s - 1)]
                                               : kDefaultPrices[static_cast<std::size_t>(s - 1)];
    // The order of the tests matters: an owned star says so even after the event closes. With 2
    // stars in an open event, cards 1 and 2 are owned, 3 shows its price, and 4 asks for 3 stars
    // first.
    const std::string label = event.stars >= s ? T("Owned")
                              : !available     ? T("Offer expired")
                              : s == event.stars + 1
                                  ? Locale020::F("Buy · {0} USD", Price(cents))
                                  : Locale020::F("Unlock {0} stars first", s - 1);
    // Drawn disabled with its result ignored, so here it only displays the state or price.
    ui.kit.GoldAction018({x + 17, y + 177, w - 34, 38}, label, {}, false);
    auto* commerce = ui.app->Find<online::CommerceClient>();
    if (!commerce || !commerce->State || !commerce->State->adminTest) {
        Label(ui, {x + 14, y + 219, w - 28, 30}, T("Purchases will open when Play billing is ready."), 12,
              TextAlign::MiddleCenter);
        return;
    }
    // An administrator's test account takes the star without payment, through the store's test action.
    const bool next = s == event.stars + 1 && available;
    const std::string test =
        event.stars < s ? Locale020::F("Admin · Test free · {0}", Price(cents)) : T("Test purchase fulfilled");
    // Enabled for the next star alone, while the event is open and neither the store nor the event
    // client is busy. The product name carries the star, such as wrenna_star_3.
    if (ui.kit.Action018({x + 17, y + 220, w - 34, 30}, test, {},
                         next && !commerce->ActionBusy() && !Halloween019(ui)->ActionBusy()))
        commerce->Act("test", {.product = "wrenna_star_" + std::to_string(s)});
}

void HalloweenScreen019::Footer(float g, float d) {
    auto* event = Halloween019(ui);
    const float H = ui.layout.H;
    ui.kit.FrameBand018({g + 5, H - 83, d - 10, 78});
    if (ui.kit.Action018({g + 19, H - 65, 99, 46}, "Back")) ui.nav.Back();
    // With no reply yet, or once she is owned, there is nothing to collect, so the wide button
    // gives way to a refresh of event and store.
    if (!event->Event || event->Event->owned) {
        if (ui.kit.Action018({g + d - 170, H - 65, 151, 46}, "Refresh")) RefreshEvent(ui);
        return;
    }
    const bool claimable = event->AnyClaimable();
    const bool busy = event->ActionBusy();
    // The claim for everything names no single task and passes -1 as the id.
    if (ui.kit.GoldAction018({g + 131, H - 65, d - 150, 46}, busy ? "Collecting…" : "Collect All", {},
                             event->Available() && !busy && claimable))
        event->Act(std::string(HalloweenClient019::kClaimAllPath), -1, "", 0);
}

}  // namespace ui::creatures
