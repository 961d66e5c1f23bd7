// The infirmary body of the services page: the injured sentinels per hut, the treatment beds and one healing job
// at a time. The price per sentinel is fixed here; the figures come from the sentinel client's last reply.

#include "ui/settlement/ServicesScreen018.h"

#include "base/Format.h"
#include "core/GameService.h"
#include "online/GameHost.h"
#include "online/sentinel/SentinelClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/widgets/ServiceControls.h"
#include "ui/widgets/GuildWidgets.h"
#include "world/Art.h"

#include <algorithm>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;
using protocol::SentinelReply;

namespace {

std::string T(std::string_view key) { return Locale020::T(key); }
std::string N0(long long v) { return Grouped(v); }

Rect Row(float height) { return gui::Reserve(100, height, {.stretchWidth = true}); }

// Gives null without an app or a registered client; the callers test for that before each use.
online::SentinelClient* Sentinels(TalloryUI& ui) { return ui.app ? ui.app->Find<online::SentinelClient>() : nullptr; }

}  // namespace

// Shows the figures of the last reply, then exactly one of three panels: the running job, a new
// order, or the healthy notice. Without a reply, or without an infirmary, it ends earlier with a
// single button.
void ServicesScreen018::InfirmaryBody018() {
    InfirmaryBanner();
    const auto* client = Sentinels(ui);
    // Copied: an order's reply replaces the client's state in the middle of the pass.
    const std::optional<SentinelReply> reply = client ? client->State : std::nullopt;
    if (!reply) {
        ui.kit.Text(T("Connecting to your infirmary…"), ui.styles.small);
        if (RowButton(48, 60, "Retry", true, false, 44))
            if (auto* sentinels = Sentinels(ui)) sentinels->Refresh();
        return;
    }
    // No job means no occupied beds.
    const int beds = reply->healing ? reply->healing->quantity : 0;
    const Rect bedsRow = Row(68);
    ui.kit.Label({bedsRow.x, bedsRow.y, bedsRow.width, 40},
                 Locale020::F("Treatment beds   {0} / {1}", N0(beds), N0(reply->healingCapacity)),
                 ui.kit.Label018(18, TextAlign::MiddleLeft));
    // The capacity is raised to at least 1 to avoid dividing by zero when it is 0. With 30 of 120
    // beds taken, the bar is a quarter full.
    ui.kit.Bar({bedsRow.x, bedsRow.y + 44, bedsRow.width, 17},
               static_cast<float>(beds) / static_cast<float>(std::max(1, reply->healingCapacity)), TalloryUI::teal);
    const Rect heading = Row(41);
    ui.kit.Heading018(heading, Locale020::F("Injured Sentinels · {0}", N0(reply->injured)), 21, TextAlign::MiddleLeft);
    if (reply->injured > 0) InjuredHuts(*reply);  // the reply's total decides: huts may still list treated troops
    // Returns before any order can be placed or an upgrade offered. The injured have been listed
    // above by then, so the player sees who is waiting.
    if (reply->hospitalLevel == 0) {
        ui.kit.Text(T("Build an Infirmary to care for injured Sentinels. Your injured troops are kept safely."),
                    ui.styles.small);
        if (RowButton(56, 0, "Build Infirmary", true, true)) OpenHutBuilding(core::Building::Infirmary);
        return;
    }
    // A running job comes before the injured count, so the order form stays hidden until it ends,
    // even if more sentinels are waiting.
    if (reply->healing)
        HealingJob(*reply);
    else if (reply->injured != 0)
        HealingOrder(*reply);
    else {
        const Rect r = Row(137);
        ui.kit.Tile018(r);
        ui.kit.Heading018({r.x, r.y + 28, r.width, 34}, "Your Guard Is Healthy", 22, TextAlign::MiddleCenter);
        ui.kit.Label({r.x + 10, r.y + 68, r.width - 20, 40}, T("No Sentinels need treatment right now."),
                     ui.kit.Label018(16, TextAlign::MiddleCenter));
    }
    gui::Gap(6);
    if (RowButton(44, 8, Locale020::F("Upgrade Infirmary · Lv. {0}", reply->hospitalLevel), true, false))
        OpenHutBuilding(core::Building::Infirmary);
    if (RowButton(43, 38, "Back to Training", true, false)) ui.Open("Sentinels");
}

void ServicesScreen018::InfirmaryBanner() {
    const Rect r = Row(164);
    GuildPanel018(ui, r);
    // The picture takes 62% of the width starting at 37%, which leaves the left 37% to the motto.
    world::MobileArt::Draw({r.x + 0.37f * r.width, r.y + 6, 0.62f * r.width, r.height - 12},
                           world::DurerovuArt::Building(core::Building::Infirmary));
    auto style = ui.kit.Label018(18, TextAlign::MiddleCenter);
    style.wrap = true;
    ui.kit.Label({r.x + 8, r.y + 8, 0.37f * r.width - 8, r.height - 16}, T("Care today\nfor a stronger\ntomorrow."),
                 style);
}

void ServicesScreen018::InjuredHuts(const SentinelReply& reply) {
    // The reply may come without a hut list; the total in the heading is then all that is shown.
    if (!reply.huts) return;
    for (const auto& hut : *reply.huts) {
        // Huts without injured sentinels take up no row.
        if (hut.injured <= 0) continue;
        const Rect r = Row(67);
        ui.kit.Tile018({r.x, r.y, r.width, 63});
        SentinelPicture({r.x + 2, r.y, 65, 63}, hut.tier);
        // The text starts at 72 and ends 68 before the right edge, which leaves 6 units before the
        // count tile.
        ui.kit.Label({r.x + 72, r.y + 8, r.width - 140, 26}, T(hut.form), ui.kit.Label018(15, TextAlign::MiddleLeft));
        ui.kit.Label({r.x + 72, r.y + 34, r.width - 140, 20}, T(hut.name), ui.kit.Label018(12, TextAlign::MiddleLeft));
        const Rect count{r.x + r.width - 62, r.y + 6, 58, 50};
        ui.kit.Tile018(count);
        ui.kit.Label(count, N0(hut.injured), ui.kit.Label018(22, TextAlign::MiddleCenter));
    }
}

// Needs a reply with a running job, which it reads without a check; InfirmaryBody018 calls it only
// in that case.
void ServicesScreen018::HealingJob(const SentinelReply& reply) {
    const Rect r = Row(164);
    GuildPanel018(ui, r);
    ui.kit.Heading018({r.x, r.y + 14, r.width, 34}, Locale020::F("Healing {0}", N0(reply.healing->quantity)), 23,
                      TextAlign::MiddleCenter);
    const auto* client = Sentinels(ui);
    ui.kit.Label({r.x, r.y + 52, r.width, 40}, client ? T(client->Countdown(reply.healing, &Duration)) : std::string(),
                 ui.kit.Label018(25, TextAlign::MiddleCenter));
    // Three margins of 14 make up the 42: in a panel 342 wide each button is 150, and the second
    // starts at 28 + 150 = 178.
    const float bw = (r.width - 42) / 2;
    if (ui.kit.Action018({r.x + 14, r.y + r.height - 56, bw, 42}, "Speed-ups")) ui.OpenSpeedups("healing", "", -1);
    // Blocks the token button while an order is on its way, so one click cannot be followed by a
    // second before the reply.
    const bool ordering = client && client->ActionBusy();
    if (ui.kit.Action018({r.x + 28 + bw, r.y + r.height - 56, bw, 42}, Locale020::F("30m token · {0}", N0(reply.healingTokens)), {},
                         !ordering && reply.healingTokens > 0))
        if (auto* sentinels = Sentinels(ui)) sentinels->Speedup(0, "healing");
}

void ServicesScreen018::HealingOrder(const SentinelReply& reply) {
    const int limit = HealingLimit(reply);
    // The injured count or the free beds may have changed since the last pass: with a limit of 40,
    // a stored 75 becomes 40. With a limit of 0 the quantity still shows 1, and the heal button
    // below is disabled instead.
    healSentinels = std::clamp(healSentinels, 1, std::max(1, limit));
    ui.kit.Text(T("Treat quantity"), ui.styles.subtitle);
    const Rect stepper = Row(55);
    controls.ServiceQuantity018({stepper.x, stepper.y + 6, stepper.width, 43}, healSentinels, limit);
    // Read after the stepper, so that price, duration and order all use the quantity it leaves
    // behind.
    const auto cost = HealingCost(healSentinels);
    const Rect costRow = Row(61);
    controls.ServiceCost018({costRow.x, costRow.y + 7, costRow.width, 47}, cost);
    const Rect duration = Row(55);
    // The reply gives the seconds for one sentinel. They are widened to double before multiplying,
    // so a large order cannot overflow an int: 30 seconds for 40 sentinels make 1200.
    ui.kit.Label(duration,
                 Locale020::F("Duration   {0}", Duration(
                                                    static_cast<double>(reply.healingSeconds) * healSentinels)),
                 ui.kit.Label018(22, TextAlign::MiddleCenter));
    const auto* client = Sentinels(ui);
    const bool ordering = client && client->ActionBusy();
    // The cost already covers the whole quantity, hence the factor 1.
    const bool canPay = ServiceControls018::ServiceCanPay018(cost, ui.app->Game->S->wallet, 1);
    const int quantity = healSentinels;
    const std::string caption = ordering ? T("Saving…") : Locale020::F("Heal {0}", N0(healSentinels));
    // The limit is tested here because the clamp above keeps the quantity at 1 or more even when
    // nobody can be treated.
    if (RowButton(54, 12, caption, limit >= 1 && !ordering && canPay, true))
        if (auto* sentinels = Sentinels(ui)) sentinels->Heal(quantity);
    if (!canPay) ui.kit.Text(T("Collect more Crowns and Food to begin treatment."), ui.styles.small);
}

}  // namespace ui
