/*
 * Draws the store page and keeps its selected tab, milestone toggle and tab offset between draws.
 * A draw first refreshes the client if the page was just opened and repairs the selected category,
 * then lays out header, tab strip, body and footer from the last reply. The strip runs before the
 * body, so a tab press changes the offers in the same draw. TakeScroll works on the strip
 * rectangle that the latest draw stored, and shares its offset with the arrows and the scroll
 * view.
 */
#include "ui/store/StoreScreen018.h"

#include "base/Format.h"
#include "core/AdminService.h"
#include "core/GameService.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/commerce/CommerceClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/LocalizedGUI020.h"
#include "ui/frame/PageLayout.h"
#include "ui/frame/TalloryUI.h"
#include "ui/widgets/StoreItems.h"

#include <algorithm>
#include <numeric>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

namespace {
constexpr float kCloseRoom = 52;  // the header's "×" and its gap
constexpr float kTabArrow = 30;   // the cell of each arrow at the ends of a tab strip that scrolls
constexpr float kTabCaption = 13;  // every tab's caption, the widest one's too
constexpr float kTabGap = 5;       // between two tabs of the strip
}  // namespace

// A milestone counts once its progress reaches its step, equality included, until it is claimed.
bool StoreScreen018::ClaimWaiting(const protocol::CommerceReply& reply) {
    for (const auto& m : reply.milestones)
        if (!m.claimed && m.progress >= m.step) return true;
    return std::any_of(reply.passes.begin(), reply.passes.end(), [](const auto& p) { return p.claimable; });
}

void StoreScreen018::Draw() {
    // Draw runs again and again while the page is open, so the refresh is tied to entry and not to
    // the draw itself.
    if (entry.Entered(ui))
        if (auto* commerce = Commerce(ui)) commerce->Refresh();
    // The category is a public string, so a value that names no tab falls back to Daily, with the
    // body scrolled to its top.
    if (std::none_of(StoreTabs018.begin(), StoreTabs018.end(), [&](const auto& t) { return t.tab == shopCategory; })) {
        shopCategory = "Daily";
        ui.nav.scroll = {0, 0};
    }
    const FullPage page{ui, "store-background", {.maxWidth = 650, .header = 0, .margin = 0}};
    // The column is centred and at most 650 wide: a layout 1000 wide gives w = 650 and x = 175.
    const float w = std::min(ui.layout.W, 650.0f), x = (ui.layout.W - w) / 2, H = ui.layout.H;
    ui.Modal = {0, 0, ui.layout.W, H};
    Header(x, w);
    StoreTabsRow018({x + 7, 91, w - 14, 55});
    // The body starts below the strip, which ends at 146, and stops at H - 81, clear of the footer
    // buttons that begin at H - 68.
    Body({x + 10, 157, w - 20, H - 238});
    Footer(x, w);
    ItemDetailsOverlay020(ui);
}

void StoreScreen018::Header(float x, float w) {
    // The balance and the milestone toggle stand left of the "×" that closes the store, as on every page.
    const float right = x + w - kCloseRoom;
    const auto* reply = Reply(ui);
    // Clear of the Moon Stone icon, which a heading aligned right (Arabic) would otherwise run into.
    ui.kit.Heading018({x + 19, 27, w - 235 - kCloseRoom, 46}, "Store", 31);
    ui.kit.Icon({right - 211, 30, 36, 36}, 5);
    ui.kit.Label({right - 173, 29, 103, 40}, Grouped(reply ? reply->moon : 0),
                 ui.kit.Label018(18, TextAlign::MiddleLeft));
    // The toggle ends at x + w - 64 and the "×" begins at x + w - 55, so the two never overlap.
    const Rect toggle{right - 63, 21, 51, 51};
    ui.kit.Art018(toggle, "qt-badge");
    if (reply && ClaimWaiting(*reply)) ui.kit.UpgradeDot({right - 21, 20, 12, 12});
    // The button has an empty style and lies over the badge already drawn; it only takes the
    // press.
    if (gui::PushButton(toggle, "", engine::gui::EmptyStyle())) storeMilestones018 = !storeMilestones018;
    if (ui.kit.Action018({x + w - 55, 25, 43, 43}, "×")) ui.nav.Back();
}

std::array<float, StoreTabs018.size()> StoreScreen018::TabWidths() const {
    std::array<float, StoreTabs018.size()> widths{};
    // The gap is part of the width: a caption needing 110 gives max(100, 115) = 115, of which the
    // button later takes 110.
    for (std::size_t i = 0; i < StoreTabs018.size(); ++i)
        widths[i] = std::max(StoreTabs018[i].width, ui.kit.CaptionRoom(StoreTabs018[i].label, kTabCaption) + kTabGap);
    return widths;
}

float StoreScreen018::TabsWidth() const {
    const auto widths = TabWidths();
    return std::accumulate(widths.begin(), widths.end(), 0.0f);
}

// A strip of 350 that cannot hold its tabs leaves 290 for them, starting 30 from its left edge.
Rect StoreScreen018::TabsView(const Rect& strip) const {
    if (TabsWidth() <= strip.width) return strip;
    return {strip.x + kTabArrow, strip.y, strip.width - 2 * kTabArrow, strip.height};
}

// The least widths add up to 958. A strip of 636, the widest Draw gives, has a view of 576, so the
// tabs can scroll by at least 382.
float StoreScreen018::TabsLimit(const Rect& strip) const { return std::max(0.0f, TabsWidth() - TabsView(strip).width); }

void StoreScreen018::StoreTabsRow018(const Rect& r) {
    shopTabsHit017 = r;
    const Rect view = TabsView(r);
    const float limit = TabsLimit(r);
    // The limit changes with the layout and the language, so an offset kept from an earlier draw
    // is brought back into range first.
    shopTabs017.x = std::clamp(shopTabs017.x, 0.0f, limit);
    // Arrows are handled before the scroll view opens, so their new offset already applies to this
    // draw.
    if (limit > 0) TabArrows(r, view.width, limit);
    const auto widths = TabWidths();
    shopTabs017 =
        gui::OpenScrollView(view, shopTabs017, {0, 0, TabsWidth(), 50},
                            {.horizontalBar = gui::BarMode::Never, .verticalBar = gui::BarMode::Never, .drag = true});
    float at = 0;
    for (std::size_t i = 0; i < StoreTabs018.size(); ++i) {
        const auto& tab = StoreTabs018[i];
        const bool selected = tab.tab == shopCategory;
        // The button leaves the gap free on its right, while `at` advances by the whole width.
        if (ui.kit.TabAction018({at, 2, widths[i] - kTabGap, 46}, tab.label, selected, kTabCaption)) {
            shopCategory = std::string(tab.tab);
            storeMilestones018 = false;
            ui.nav.scroll = {0, 0};
            // A tab that stood partly outside the strip comes wholly into it.
            shopTabs017.x = std::min(std::max(shopTabs017.x, at + widths[i] - kTabGap - view.width), at);
        }
        at += widths[i];
    }
    gui::CloseScrollView();
    // Both the scroll view and a tab press may have written the offset since the first clamp.
    shopTabs017.x = std::clamp(shopTabs017.x, 0.0f, limit);
}

void StoreScreen018::TabArrows(const Rect& r, float visible, float limit) {
    // Where the strip cannot show every tab, "‹" and "›" at its ends bring in the next tab on that side, so a
    // player sees that there are more and reaches them without dragging.
    const float offset = shopTabs017.x;
    const auto widths = TabWidths();
    // The last tab's right margin may stay out of sight.
    const bool lastShown = offset + visible >= TabsWidth() - kTabGap - 0.5f;
    // Finds the last tab that starts left of the offset and aligns the view to it. With tabs 100
    // wide and an offset of 250, the walk stops at 300 and the offset becomes 200. The half unit
    // keeps rounding from counting an aligned tab as hidden.
    if (ui.kit.Action018({r.x, r.y + 2, kTabArrow - 4, 46}, "‹", {}, offset > 0.5f)) {
        float at = 0, start = 0;
        for (const float width : widths) {
            if (at >= offset - 0.5f) break;
            start = at;
            at += width;
        }
        shopTabs017.x = start;
    }
    // Finds the first tab whose right edge is out of view and scrolls just far enough to show it.
    // With tabs 100 wide, offset 0 and 290 visible, the third ends at 295, so the offset becomes
    // 5.
    if (ui.kit.Action018({r.XMax() - kTabArrow + 4, r.y + 2, kTabArrow - 4, 46}, "›", {}, !lastShown)) {
        float at = 0;
        for (const float width : widths) {
            const float end = at + width - kTabGap;
            at += width;
            if (end > offset + visible + 0.5f) {
                shopTabs017.x = std::min(limit, end - visible);
                break;
            }
        }
    }
}

bool StoreScreen018::TakeScroll(const engine::Touch& touch) {
    // The floor keeps the divisions below from dividing by zero.
    const float scale = std::max(ui.layout.scale, 0.01f);
    // Turns the touch into layout units and flips its y, since the layout counts down from the
    // top.
    const glm::vec2 point{(touch.position.x - ui.layout.safeX) / scale,
                          (ui.layout.H * scale - touch.position.y - ui.layout.safeY) / scale};
    // Takes the drag only if it lies on the strip and is more sideways than vertical; an exact
    // diagonal is refused.
    if (!shopTabsHit017.Contains(point) || std::abs(touch.deltaPosition.x) <= std::abs(touch.deltaPosition.y))
        return false;
    // The tabs follow the finger, so a move to the left raises the offset: -40 at scale 2 adds 20.
    shopTabs017.x = std::clamp(shopTabs017.x - touch.deltaPosition.x / scale, 0.0f, TabsLimit(shopTabsHit017));
    gui::ReleasePointer();
    return true;
}

// The price note stands on a dark band of its own: the lanterns of the backdrop would otherwise show through it.
void StoreScreen018::PreviewNote() {
    const std::string note = Locale020::T("USD preview prices. Purchases are disabled during beta.");
    gui::Style style = ui.styles.small;
    style.padding = {8, 8, 4, 4};
    // The band's height comes from the measured translation, so a longer note gets a taller band.
    const Rect r = gui::ReserveFor(gui::Content(note), LocalizedGUI020::Style(note, style), {.stretchWidth = true});
    gui::FillRect(r, {.03f, .05f, .13f, .82f}, 8);
    ui.kit.Label(r, note, style);
}

void StoreScreen018::Body(const Rect& r) {
    const ScrollColumn column{ui, r};
    const float w = column.width - 20;
    const auto* reply = Reply(ui);
    if (!reply) {
        Loading();
    } else {
        PreviewNote();
        if (reply->adminTest) OwnerSwitch();
        if (storeMilestones018) {
            StoreMilestones018(*reply, w);
            // The toggle's dot also counts claimable passes, so running ones that can be claimed
            // are listed below the milestones.
            for (const auto& product : reply->products) {
                const auto* pass = ActivePass(*reply, product.id, GameNow(ui));
                if (pass && pass->claimable) StorePass018(*reply, product, w);
            }
        } else {
            TabBody(*reply, w);
        }
        if (const auto* commerce = Commerce(ui); commerce && !commerce->Status.empty())
            ui.kit.Text(Locale020::T(commerce->Status), ui.styles.small);
    }
    gui::Gap(18);
}

void StoreScreen018::Loading() {
    ui.kit.Text(Locale020::T("Opening the Store…"), ui.styles.subtitle);
    auto* commerce = Commerce(ui);
    if (commerce && !commerce->Status.empty()) ui.kit.Text(Locale020::T(commerce->Status), ui.styles.small);
    // ActionBusy is also true without a client, so the button is then disabled as well.
    if (ui.kit.Btn("RETRY", {}, !ActionBusy(ui)) && commerce) commerce->Refresh();
}

// The switch shows FreeShop and does not change it here: a press runs the admin command, and the
// caption follows whatever FreeShop holds at a later draw.
void StoreScreen018::OwnerSwitch() {
    gui::OpenRow();
    auto small = ui.styles.small;
    small.size = 10;
    ui.kit.Text(Locale020::T("OWNER TEST PURCHASES"), small);
    const bool on = ui.app && ui.app->Game && ui.app->Game->FreeShop;
    const Rect r = gui::Reserve(65, 24);
    if (ui.kit.Action018(r, on ? "ON" : "OFF", {}, true, on) && ui.app && ui.app->Admin)
        ui.app->Admin->Run("free", 0, "");
    gui::CloseRow();
}

// Compares tab keys, not captions: the tab captioned "Daily Deals" has the key "Daily". Tabs
// choose products by different fields, such as category, id or lifetime, so a new product must
// carry the one its tab looks at.
void StoreScreen018::TabBody(const protocol::CommerceReply& reply, float w) {
    const std::string& tab = shopCategory;
    if (tab == "Daily") return StoreDaily018(reply, w);
    if (tab == "Weekly") {
        ui.kit.Text(Locale020::T("Weekly Wonders"), ui.styles.title);
        ui.kit.Text(Locale020::T("Offers reset each Monday at 00:00 UTC."), ui.styles.small);
        for (const auto& p : reply.products)
            if (p.category == "Weekly") StoreBundle018(reply, p, w);
        return;
    }
    if (tab == "Passes") {
        for (const auto& p : reply.products)
            if (p.category == "Passes" && p.subscription) StorePass018(reply, p, w);
        return;
    }
    if (tab == "Handbook") {
        for (const auto& p : reply.products)
            if (p.id == "keeper_handbook") return StoreHandbook018(reply, p, w);
        return;
    }
    if (tab == "Explorer") {
        for (const auto& p : reply.products)
            if (p.lifetime) StorePass018(reply, p, w);
        return;
    }
    if (tab == "Supplies") return StoreSupplies018(reply, w);
    if (tab == "Moon Stones") return MoonPacks016(reply, w);
    // Speed-ups and Builders & Squads arrive here, so their keys must equal the product category
    // exactly. Products lasting less than a day count as bundles, the rest as passes.
    ui.kit.Text(Locale020::T(tab), ui.styles.title);
    for (const auto& p : reply.products) {
        if (p.category != tab) continue;
        if (p.days < 1)
            StoreBundle018(reply, p, w);
        else
            StorePass018(reply, p, w);
    }
}

void StoreScreen018::Footer(float x, float w) {
    const float H = ui.layout.H, right = x + w;
    if (ui.kit.Action018({x + 14, H - 68, 61, 51}, "‹")) ui.nav.Back();
    if (ui.kit.Action018({x + 90, H - 64, 91, 44}, "VIP")) ui.Open("VIP");
    if (ui.kit.Action018({right - 149, H - 64, 132, 44}, "Night Market")) ui.Open("Shop");
}

}  // namespace ui
