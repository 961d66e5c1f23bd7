// The services frame and the training body; the infirmary and the ferry are in ServicesInfirmary.cpp and
// ServicesFerry.cpp.

#include "ui/settlement/ServicesScreen018.h"

#include "base/Format.h"
#include "base/Rounding.h"
#include "core/GameService.h"
#include "engine/core/Time.h"
#include "online/GameHost.h"
#include "online/commerce/CommerceClient.h"
#include "online/sentinel/SentinelClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/widgets/ServiceControls.h"
#include "ui/widgets/GuildWidgets.h"
#include "ui/widgets/ServiceWidgets.h"
#include "world/Art.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;
using engine::TextAlign;
using protocol::SentinelHut;
using protocol::SentinelReply;

namespace {

// Widest the page column gets. Frame centres it, so a layout 1000 wide leaves a margin of (1000 -
// 620) / 2 = 190 at both sides, and a layout of 620 or less leaves none.
constexpr float kColumn = 620;
// HutRow draws hut i with the art of building kFirstHut + i, so the four hut values must stay
// consecutive and in the order of kHutLabels.
constexpr int kFirstHut = core::Building::LanternHut;
constexpr Color kLockedTint{.56f, .64f, .78f, 1};

std::string T(std::string_view key) { return Locale020::T(key); }
std::string N0(long long v) { return Grouped(v); }
std::string OneDecimal(double v) { return base::FormatValue(v, "0.#"); }

Rect Row(float height) { return gui::Reserve(100, height, {.stretchWidth = true}); }

// Null without an app or when the lookup finds no client. The callers here test the result, so the
// page still draws without one.
online::SentinelClient* Sentinels(TalloryUI& ui) { return ui.app ? ui.app->Find<online::SentinelClient>() : nullptr; }

}  // namespace

// ---- rules of the page ----------------------------------------------------------------------------------------

int ServicesScreen018::ShownForm(int preview, int hutTier) {
    // Any negative preview counts as no preview. Both branches end within 0 to 4 for a
    // non-negative preview or any tier, which lets Stage index SentinelForms with the result: tier
    // 7 without a preview gives 4, and preview 6 gives 4 as well.
    return preview < 0 ? std::clamp(hutTier, 0, kForms - 1) : std::min(preview, kForms - 1);
}

// The exponent may be negative. Form 3 previewed on a tier 1 hut gives 2^2 = 4, form 0 on the same
// hut gives 0.5, and the hut's own form gives 1, which leaves the stats as they are.
float ServicesScreen018::PreviewFactor(int shown, int hutTier) {
    return std::pow(2.0f, static_cast<float>(shown - hutTier));
}

// For the training page the hut's own name wins, but it is read only after the index has been
// checked against the huts that really came. A missing reply, a short list or an empty name falls
// back to the fixed title. A page that is neither of the two named here gets the airship title,
// matching the last branch in Frame.
std::string ServicesScreen018::Heading(const std::string& page, const std::optional<SentinelReply>& reply, int hut) {
    if (page == "Sentinels") {
        if (reply && reply->huts && hut >= 0 && static_cast<std::size_t>(hut) < reply->huts->size()) {
            const auto& name = (*reply->huts)[static_cast<std::size_t>(hut)].name;
            if (!name.empty()) return name;
        }
        return "Durerovu Training";
    }
    return page == "Infirmary" ? "Durerovu Infirmary" : "Airship";
}

// TrainingBody018 indexes the hut list right after this check, so a reply with a shorter list must
// not pass.
bool ServicesScreen018::HutsLoaded(const std::optional<SentinelReply>& reply) {
    return reply && reply->huts && reply->huts->size() == kHuts;
}

// With an empty status, a reply that is present means its huts were absent or not four in number.
// The text comes back untranslated; the caller passes it through T.
std::string ServicesScreen018::NotLoadedText(const std::string& status, const std::optional<SentinelReply>& reply) {
    if (!status.empty()) return status;
    return reply ? "Your training huts could not be read. Retry to ask again." : "Connecting to your training huts…";
}

// Free places in the hut, capped by the largest order. Capacity 500 with 480 housed leaves 20,
// capacity 5000 with 100 housed gives 2000, and an overfull hut gives 0 rather than a negative
// number.
int ServicesScreen018::TrainingLimit(const SentinelHut& hut) {
    return std::max(0, std::min(kMaxOrder, hut.capacity - hut.total));
}

// The smallest of three bounds: 30 injured with a healing capacity of 25 gives 25. A negative
// figure ends as 0.
int ServicesScreen018::HealingLimit(const SentinelReply& reply) {
    return std::max(0, std::min({kMaxOrder, reply.injured, reply.healingCapacity}));
}

// The two zeros hold the places of wallet slots 1 and 2, so that food lands in slot 3. Healing 10
// gives {50, 0, 0, 100}.
std::vector<int> ServicesScreen018::HealingCost(int quantity) {
    return {kHealCrowns * quantity, 0, 0, kHealFood * quantity};
}

std::vector<int> ServicesScreen018::Times(const std::vector<int>& cost, int quantity) {
    std::vector<int> total;
    total.reserve(cost.size());
    // The product is formed in 64 bits and clamped before it is narrowed, because the int product
    // could overflow: 2,000,000 times 2000 is 4,000,000,000 and is stored as 2,000,000,000. A
    // negative product becomes 0.
    for (const int part : cost)
        total.push_back(
            static_cast<int>(std::clamp<long long>(static_cast<long long>(part) * quantity, 0, 2000000000)));
    return total;
}

// The locked case is tested first, since it names the level still needed. At hut level 5, form 2
// needs level 6 and gets the unlock note, while form 1 needs level 4 and gets the note about the
// current form. The tier is clamped before it indexes the form names.
std::string ServicesScreen018::PreviewNote(int shown, const SentinelHut& hut) {
    if (shown == hut.tier) return "";
    if (hut.level < FormLevel(shown))
        return Locale020::F("Preview · unlocks at hut level {0}. Training uses your current form.", FormLevel(shown));
    const int current = std::clamp(hut.tier, 0, kForms - 1);
    return Locale020::F("Preview · training uses your current {0} form.",
                        T(SentinelForms[static_cast<std::size_t>(current)]));
}

// The checks run by priority: an order in flight hides the other two captions, and a full hut
// hides the duration. The seconds are widened to double before the multiplication, so a long order
// can't overflow int. At 30 seconds per sentinel, 10 of them show the duration of 300 seconds.
std::string ServicesScreen018::TrainCaption(bool ordering, int limit, int seconds, int quantity) {
    if (ordering) return T("Saving…");
    if (limit <= 0) return T("Hut full");
    return Locale020::F("Train · {0}", Duration(static_cast<double>(seconds) * quantity));
}

// A weighted sum scaled by the preview factor. Attack 10, defense 5 and health 40 give 100 + 40 +
// 20 = 160 at factor 1, and 320 for a preview one form higher.
float ServicesScreen018::Power(float factor, const SentinelHut& hut) {
    return factor * (10 * hut.attack + 8 * hut.defense + 0.5f * hut.hp);
}

// ---- entries --------------------------------------------------------------------------------------------------

void ServicesScreen018::OpenSentinelHut(int hut) {
    // A preview left from an earlier hut would otherwise stay on the stage. The page opens without
    // waiting for the refresh, so until the answer comes it draws from whatever state the client
    // holds.
    previewSentinelTier = -1;
    sentinelHut = std::clamp(hut, 0, kHuts - 1);
    if (auto* client = Sentinels(ui)) client->Refresh();
    ui.Open("Sentinels");
}

void ServicesScreen018::OpenAirship() {
    // When a pointer on the way is null, the slot chosen before stays. Unlike OpenSentinelHut,
    // this does not open the page itself; it only sets the slot and asks for fresh voyages.
    if (ui.app && ui.app->Game && ui.app->Game->S) airshipSlot0181 = ui.app->Game->S->selectedFormation;
    if (auto* commerce = ui.app ? ui.app->Find<online::CommerceClient>() : nullptr) commerce->Refresh();
}

bool ServicesScreen018::TakeScroll(const engine::Touch& touch) {
    return controls.ScrollServiceControls018(touch, ui.Page());
}

// ---- frame ----------------------------------------------------------------------------------------------------

void ServicesScreen018::Draw() {
    // Code further down relies on this test: Status uses the app and TrainingOrder reads the
    // wallet without checking these pointers again.
    if (!ui.app || !ui.app->Game || !ui.app->Game->S) return;
    Frame();
}

void ServicesScreen018::Frame() {
    const float W = ui.layout.W, H = ui.layout.H;
    const float w = std::min(W, kColumn), a = (W - w) / 2;
    const std::string page = ui.Page();
    ui.Modal = {0, 0, W, H};
    controls.BeginPass();
    ui.kit.Art018(ui.Modal, "research-background", engine::ScaleMode::ScaleAndCrop);
    ResearchWallet018(ui, {a + 13, 15, w - 26, 35});
    ui.kit.ServicePanel018({a + 5, 60, w - 10, H - 137});
    const auto* sentinels = Sentinels(ui);
    ui.kit.Heading018({a + 25, 85, w - 95, 44}, Heading(page, sentinels ? sentinels->State : std::nullopt, sentinelHut),
                      page == "Infirmary" ? 24.0f : 29.0f, TextAlign::MiddleLeft);
    if (ui.kit.Action018({a + w - 65, 84, 43, 43}, "×")) ui.nav.Back();
    {
        // The inner block bounds the scopes: the area, the scroll view and the column close at its
        // end, so the back button and the status line below are drawn at fixed places and don't
        // scroll. The column is 15 units narrower than the area.
        const gui::AreaScope area({a + 23, 143, w - 46, H - 239});
        const gui::LayoutScrollScope scroll(ui.nav.scroll, {.horizontalBar = gui::BarMode::Never});
        const gui::ColumnScope column(gui::EmptyStyle(), {.width = w - 61});
        if (page == "Sentinels")
            TrainingBody018();
        else if (page == "Infirmary")
            InfirmaryBody018();
        else
            FerryBody018();
        gui::Gap(16);
    }
    if (ui.kit.Action018({a + 15, H - 67, 82, 47}, "‹ Back")) ui.nav.Back();
    Status({a + 108, H - 69, w - 125, 51});
}

void ServicesScreen018::Status(const Rect& r) {
    std::string text;
    if (ui.Page() == "Airship") {
        if (const auto* commerce = ui.app->Find<online::CommerceClient>()) text = commerce->Status;
    } else if (const auto* sentinels = Sentinels(ui)) {
        // A failed order's message takes the place of the general status for as long as the client
        // keeps it.
        text = sentinels->LastOrderError.empty() ? sentinels->Status : sentinels->LastOrderError;
    }
    auto style = ui.kit.Label018(12, TextAlign::MiddleLeft);
    style.wrap = true;
    ui.kit.Label(r, T(text), style);
}

bool ServicesScreen018::RowButton(float height, float inset, std::string_view caption, bool enabled, bool gold,
                                  float buttonHeight) {
    // The row takes up its full height in the layout, and the button is centred in it. Height 48
    // with a button height of 44 leaves 2 units above and below; a button height of 0 fills the
    // row.
    const Rect row = Row(height);
    const float h = buttonHeight > 0 ? buttonHeight : height;
    const Rect r{row.x + inset, row.y + (height - h) / 2, row.width - 2 * inset, h};
    return gold ? ui.kit.GoldAction018(r, caption, {}, enabled) : ui.kit.Action018(r, caption, {}, enabled);
}

void ServicesScreen018::SentinelPicture(const Rect& r, int form) {
    world::MobileArt::Draw(r, world::DurerovuArt::Soldier(std::clamp(form, 0, kForms - 1), false));
}

void ServicesScreen018::OpenHutBuilding(int building) { ui.OpenBuilding(building); }

// ---- training -------------------------------------------------------------------------------------------------

void ServicesScreen018::TrainingBody018() {
    // Drawn before the hut is looked up, so a tap on another hut already counts for the rest of
    // this pass. It also comes before the loaded check, which keeps the huts selectable while
    // figures are awaited.
    HutRow();
    const auto* client = Sentinels(ui);
    // Copied: an order's reply replaces the client's state in the middle of the pass.
    const std::optional<SentinelReply> reply = client ? client->State : std::nullopt;
    if (!HutsLoaded(reply)) {
        ui.kit.Text(T(NotLoadedText(client ? client->Status : std::string(), reply)), ui.styles.small);
        if (RowButton(48, 60, "Retry", true, false, 44))
            if (auto* sentinels = Sentinels(ui)) sentinels->Refresh();
        return;
    }
    // sentinelHut is a public field and can be set from outside, so it is brought into range
    // before it indexes the list. HutsLoaded has just ensured that the list holds kHuts entries.
    sentinelHut = std::clamp(sentinelHut, 0, kHuts - 1);
    const SentinelHut h = (*reply->huts)[static_cast<std::size_t>(sentinelHut)];
    Summary(h);
    Stage(h);
    Forms(h);
    // The shown form is worked out again here because a tap inside Forms may have changed the
    // preview. Stage has already been drawn with the earlier form and follows on the next pass.
    const std::string note = PreviewNote(ShownForm(previewSentinelTier, h.tier), h);
    if (!note.empty()) ui.kit.Text(note, ui.styles.small);
    TrainingActions(*reply, h);
}

void ServicesScreen018::HutRow() {
    const Rect row = Row(74);
    const float step = row.width / kHuts;
    for (int i = 0; i < kHuts; ++i) {
        const Rect t{row.x + step * static_cast<float>(i), row.y, step - 4, 69};
        ui.kit.Tile018(t);
        if (i == sentinelHut) GuildPanel018(ui, t);
        world::MobileArt::Draw({t.x + 5, t.y + 5, t.width - 10, 40}, world::DurerovuArt::Building(kFirstHut + i));
        ui.kit.Label({t.x + 2, t.y + 46, t.width - 4, 20}, T(kHutLabels[static_cast<std::size_t>(i)]),
                     ui.kit.Label018(13, TextAlign::MiddleCenter));
        // The button has no content or style of its own; it lies over the finished tile as its tap
        // target. Selecting a hut drops the preview and sets the quantity back to 10, since both
        // belonged to the hut shown before. Tapping the selected hut resets them too.
        if (gui::PushButton(t, gui::Content(), gui::EmptyStyle())) {
            sentinelHut = i;
            previewSentinelTier = -1;
            trainSentinels = 10;
        }
    }
}

void ServicesScreen018::Summary(const SentinelHut& h) {
    const Rect row = Row(52);
    ui.kit.Label({row.x, row.y, row.width, 32},
                 Locale020::F("Hut Lv. {0} / 10       Housed {1} / {2}", h.level, N0(h.total), N0(h.capacity)),
                 ui.kit.Label018(15, TextAlign::MiddleLeft));
    // The lower bound of 1 keeps a hut without capacity from dividing by zero. With 50 housed of
    // 200 the bar gets 0.25.
    ui.kit.Bar({row.x, row.y + 35, row.width, 13},
               static_cast<float>(h.total) / static_cast<float>(std::max(1, h.capacity)), TalloryUI::gold);
}

void ServicesScreen018::Stage(const SentinelHut& h) {
    const Rect r = Row(255);
    ui.kit.Art018(r, "training-stage", engine::ScaleMode::ScaleAndCrop);
    const int shown = ShownForm(previewSentinelTier, h.tier);
    // Applied to the fighting stats alone. Deployed and injured are head counts and stay the same
    // whatever form is previewed.
    const float f = PreviewFactor(shown, h.tier);
    // A slow sway of 2 units up and down, with one cycle taking 2π / 1.6, about 3.9 on the
    // unscaled clock.
    const float bob = 2 * std::sin(1.6f * static_cast<float>(engine::Time::Unscaled()));
    SentinelPicture({r.x + 0.23f * r.width, r.y + 17 + bob, 0.54f * r.width, 215}, shown);
    const float tw = 0.23f * r.width;
    // Column 0 sits at the left edge and any other column at the right, with the figure between
    // them. Rows are 62 apart and tiles 55 high, so 7 units stay free between them.
    const auto tile = [&](int column, int row) {
        const float x = column == 0 ? r.x + 5 : r.x + r.width - 5 - tw;
        return Rect{x, r.y + 20 + 62 * static_cast<float>(row), tw, 55};
    };
    ServiceStat018(ui, tile(0, 0), T("Power"), OneDecimal(Power(f, h)));
    ServiceStat018(ui, tile(0, 1), T("Deployed"), N0(h.deployed));
    ServiceStat018(ui, tile(0, 2), T("Injured"), N0(h.injured));
    ServiceStat018(ui, tile(1, 0), T("Attack"), OneDecimal(f * h.attack));
    ServiceStat018(ui, tile(1, 1), T("Defense"), OneDecimal(f * h.defense));
    ServiceStat018(ui, tile(1, 2), T("Health"), N0(static_cast<long long>(base::RoundEven(f * h.hp))));
    ui.kit.Heading018({r.x, r.y + r.height - 30 - 27, r.width, 27}, SentinelForms[static_cast<std::size_t>(shown)], 20,
                      TextAlign::MiddleCenter);
}

void ServicesScreen018::Forms(const SentinelHut& h) {
    const Rect row = Row(96);
    const float step = row.width / kForms;
    const int shown = ShownForm(previewSentinelTier, h.tier);
    for (int k = 0; k < kForms; ++k) {
        const Rect t{row.x + step * static_cast<float>(k), row.y, step - 3, 86};
        // At hut level 5, forms 0 and 1 (levels 2 and 4) are open and form 2 (level 6) is locked.
        const bool locked = h.level < FormLevel(k);
        ui.kit.Tile018(t);
        if (k == shown) GuildPanel018(ui, t);
        {
            // The tint is shared drawing state. It is put back after the picture so that the
            // caption and the following tiles keep their own colours.
            const Color was = gui::Tint();
            if (locked) gui::SetTint(kLockedTint);
            SentinelPicture({t.x + 4, t.y + 4, t.width - 8, t.height - 26}, k);
            gui::SetTint(was);
        }
        ui.kit.Label({t.x + 2, t.y + t.height - 22, t.width - 4, 20},
                     Locale020::F("Hut {0}{1}", FormLevel(k), locked ? T(" · Locked") : std::string()),
                     ui.kit.Label018(10, TextAlign::MiddleCenter));
        // Locked forms can be tapped as well. This sets the preview and nothing else: a training
        // order carries the hut and the quantity, not a form.
        if (gui::PushButton(t, gui::Content(), gui::EmptyStyle())) previewSentinelTier = k;
    }
}

void ServicesScreen018::TrainingActions(const SentinelReply& reply, const SentinelHut& h) {
    // Exactly one of four states is drawn, and their order matters: an unplaced hut is told to be
    // placed before its level is considered, and the level is checked before a job or an order
    // form appears. Level 2 is FormLevel(0), where the first form opens.
    if (!h.placed) {
        ui.kit.Text(T("Place this hut to train. Your existing soldiers are preserved."), ui.styles.small);
        if (RowButton(53, 0, "Place Hut", true, true)) OpenHutBuilding(h.building);
    } else if (h.level < 2) {
        ui.kit.Text(T("Upgrade this hut to level 2 to begin training."), ui.styles.small);
        if (RowButton(53, 0, "Upgrade Hut", true, true)) OpenHutBuilding(h.building);
    } else if (h.training) {
        TrainingJob(reply, h);
    } else {
        TrainingOrder(reply, h);
    }
    gui::Gap(6);
    if (RowButton(43, 30, "Upgrade Hut  ›", true, false)) OpenHutBuilding(h.building);
    // Shown here during a job alone, because TrainingOrder draws its own infirmary button beside
    // the training button. The job test stands first so that no row is reserved otherwise.
    if (h.training && RowButton(49, 0, Locale020::F("Infirmary · {0}", N0(reply.injured)), true, false)) ui.Open("Infirmary");
    ui.kit.Text(Locale020::F("{0} ready · Up to {1} per march. Supports raids, hunts and tallory defense; never Climb.",
                             N0(h.available), h.marchCapacity),
                ui.styles.small);
}

// Must be called with a job in h.training, which is read without a test; TrainingActions checks
// it.
void ServicesScreen018::TrainingJob(const SentinelReply& reply, const SentinelHut& h) {
    const Rect r = Row(133);
    ui.kit.Tile018(r);
    ui.kit.Heading018({r.x, r.y + 8, r.width, 30}, Locale020::F("Training {0}", N0(h.training->quantity)), 21,
                      TextAlign::MiddleCenter);
    const auto* client = Sentinels(ui);
    ui.kit.Label({r.x, r.y + 40, r.width, 34}, client ? T(client->Countdown(h.training, &Duration)) : std::string(),
                 ui.kit.Label018(23, TextAlign::MiddleCenter));
    const float bw = (r.width - 30) / 2;
    // Building -1 names no particular hut; the speed-ups page reads a negative building as a match
    // for timers of any building.
    if (ui.kit.Action018({r.x + 10, r.y + r.height - 52, bw, 42}, "Speed-ups")) ui.OpenSpeedups("training", "", -1);
    const bool ordering = client && client->ActionBusy();
    if (ui.kit.Action018({r.x + 20 + bw, r.y + r.height - 52, bw, 42}, Locale020::F("30m token · {0}", N0(reply.trainingTokens)), {},
                         !ordering && reply.trainingTokens > 0))
        if (auto* sentinels = Sentinels(ui)) sentinels->Speedup(sentinelHut, "training");
}

void ServicesScreen018::TrainingOrder(const SentinelReply& reply, const SentinelHut& h) {
    const int limit = TrainingLimit(h);
    // std::clamp needs an upper bound no smaller than the lower one, hence at least 1 even when
    // the hut is full. The quantity then rests at 1 and the cost row prices one sentinel, while
    // the button below stays disabled by its own limit check.
    trainSentinels = std::clamp(trainSentinels, 1, std::max(1, limit));
    const Rect stepper = Row(53);
    // The stepper can change the quantity, so it comes before the cost row, the wallet check and
    // the caption, which then agree on the new number.
    controls.ServiceQuantity018({stepper.x, stepper.y + 5, stepper.width, 43}, trainSentinels, limit);
    const Rect cost = Row(49);
    controls.ServiceCost018({cost.x, cost.y + 3, cost.width, 43}, Times(h.cost, trainSentinels));
    const auto* client = Sentinels(ui);
    const bool ordering = client && client->ActionBusy();
    // Takes the price of one sentinel and the quantity instead of the result of Times, whose parts
    // are capped.
    const bool canPay = ServiceControls018::ServiceCanPay018(h.cost, ui.app->Game->S->wallet, trainSentinels);
    const Rect row = Row(66);
    const float bw = (row.width - 9) / 2;
    const int hut = sentinelHut, quantity = trainSentinels;
    if (ui.kit.GoldAction018({row.x, row.y + 7, bw, 52}, TrainCaption(ordering, limit, h.seconds, trainSentinels), {},
                             limit >= 1 && !ordering && canPay))
        if (auto* sentinels = Sentinels(ui)) sentinels->Train(hut, quantity);
    if (ui.kit.Action018({row.x + bw + 9, row.y + 7, bw, 52}, Locale020::F("Infirmary · {0}", N0(reply.injured))))
        ui.Open("Infirmary");
    // A full hut is already explained by the button's caption, so this hint is kept for the case
    // where places are free but the wallet falls short.
    if (limit > 0 && !canPay) ui.kit.Text(T("Collect more resources to train this many Sentinels."), ui.styles.small);
}

}  // namespace ui
