/*
 * Turns store items and products into pictures, reward tiles, labels and a details popup. The
 * popup works across calls through one shared gesture state: a target describes its item as text,
 * follows the pointer over its rectangle and, once hover, tap or hold is complete, leaves that
 * text as the shown one. ItemDetailsOverlay020 then draws it until it is closed or the page
 * changes. Pages call the overlay after their targets so that it lies on top. Lookups read the
 * reply passed in and keep nothing.
 */
#include "ui/widgets/StoreItems.h"

#include "base/Format.h"
#include "base/Grid.h"
#include "base/Rounding.h"
#include "core/Catalog.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/commerce/CommerceClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "world/Art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;
using engine::TextAlign;
using protocol::ShopItem;

namespace {

constexpr double kHoverSeconds = 0.45;
constexpr double kHoldSeconds = 0.5;
constexpr float kDragPixels = 12;

// The item-detail gesture of the one interface: which text is hovered, held or shown, and on which page.
struct DetailGesture {
    // The description text doubles as the identity of a target: a tile recognises its own hover or
    // press by comparing its text with these. An empty string means none.
    std::string shown, page, hover, held;
    double hoverAt = 0, heldAt = 0;
    glm::vec2 press{0, 0};
};

// One instance for the whole interface, because targets are plain calls without state of their own
// and the overlay must see what they left.
DetailGesture& Gesture() {
    static DetailGesture gesture;
    return gesture;
}

// An index outside the catalogue's names gives an empty string instead of a read past the array.
std::string ResourceName(int resource) {
    if (resource < 0 || resource >= static_cast<int>(core::Catalog::ResourceNames.size())) return {};
    return Locale020::T(core::Catalog::ResourceNames[static_cast<std::size_t>(resource)]);
}

// Shields have a picture for each item id; other items share one for their timer kind, with
// research mapped to a file of another name.
std::string ArtPath(const ShopItem& item) {
    if (item.timer == "shield") return "Art/Shield020/" + item.id;
    if (item.timer == "research") return "Art/Shop016/observatory";
    return "Art/Shop016/" + item.timer;
}

}  // namespace

// The order matters: a resource index from 0 to 7 wins over any timer, and a shield stays a shield
// even with no seconds. Only then does a missing duration make an item plain.
ItemKind KindOf(const ShopItem& item) {
    if (item.resource >= 0 && item.resource <= 7) return ItemKind::ResourcePack;
    if (item.timer == "shield") return ItemKind::Shield;
    if (item.seconds <= 0) return ItemKind::Plain;
    return ItemKind::Speedup;
}

// Rests are cut off, not rounded: 5400 seconds read as 1 hour, 3599 as 59 minutes and 59 as 0
// minutes. Negative input reads as 0 minutes.
std::string SupplyDuration016(int seconds) {
    if (seconds >= 3600) return UnitCount(seconds / 3600, TimeUnit::Hours);
    return UnitCount(std::max(0, seconds) / 60, TimeUnit::Minutes);
}

namespace {

struct TimerKind {
    std::string_view kind;
    std::string_view name;
    std::string_view title;
};
constexpr std::array<TimerKind, 5> kTimerKinds{{{"building", "building", "Building"},
                                                {"research", "research", "Research"},
                                                {"training", "training", "Training"},
                                                {"healing", "healing", "Healing"},
                                                {"shield", "shield", "Shield"}}};

// The result points into the constant table, so it stays valid for the whole run; null means an
// unknown kind.
const TimerKind* FindTimerKind(std::string_view kind) {
    const auto found = std::find_if(kTimerKinds.begin(), kTimerKinds.end(), [&](const auto& k) { return k.kind == kind; });
    return found != kTimerKinds.end() ? &*found : nullptr;
}

}  // namespace

std::string TimerName(std::string_view kind) {
    const TimerKind* known = FindTimerKind(kind);
    return known ? Locale020::T(known->name) : std::string(kind);
}

std::string TimerTitle(std::string_view kind) {
    const TimerKind* known = FindTimerKind(kind);
    return known ? Locale020::T(known->title) : std::string(kind);
}

int SupplyOwned(const protocol::CommerceReply* reply, std::string_view item) {
    if (!reply) return 0;
    for (const auto& stack : reply->inventory)
        if (stack.item == item) return stack.count;
    return 0;
}

// The pointer refers to an element inside the reply, so it may be used only while that reply's
// item list is alive and unchanged.
const ShopItem* FindItem(const protocol::CommerceReply* reply, std::string_view id) {
    if (!reply) return nullptr;
    for (const auto& item : reply->items)
        if (item.id == id) return &item;
    return nullptr;
}

void SupplyArt(TalloryUI& ui, const Rect& r, const ShopItem* item, int detailCount) {
    if (!item) return;
    // Registered before the picture is looked up, so the details open even for an item whose art
    // is missing.
    if (detailCount >= 0) ItemDetailTarget020(ui, r, item, detailCount, -1);
    if (item->resource >= 0 && item->resource <= 7) {
        ui.kit.Icon(r, item->resource);
        return;
    }
    if (const auto art = world::LoadArt(ArtPath(*item)))
        gui::DrawPicture(r, *art, {.mode = engine::ScaleMode::ScaleToFit});
}

void MarketReward017(TalloryUI& ui, const Rect& r, const ShopItem* item, int count, int resource) {
    ui.kit.Surface(r, {.25f, .45f, .85f, 1}, {.62f, .78f, 1, 1});
    const Rect picture{r.x + 3, r.y + 4, r.width - 6, r.height - 13};
    // The picture passes -1 as its detail count, which keeps it from becoming a second target
    // inside the tile; the whole tile is registered once at the end.
    if (resource >= 0)
        ui.kit.Icon(picture, resource);
    else
        SupplyArt(ui, picture, item, -1);
    // Only items with a duration get the ribbon, so plain items and bare resources show just
    // picture and count.
    if (item && item->seconds >= 1) {
        ui.kit.Ribbon({r.x + 2, r.y + 2, r.width - 4, 15}, {.06f, .13f, .29f, .95f});
        ui.kit.ShadowText({r.x, r.y + 1, r.width, 16}, SupplyDuration016(item->seconds), 10, Color::White());
    }
    ui.kit.ShadowText({r.x + 2, r.y + r.height - 21, r.width - 6, 19}, Grouped(count), 13,
                      Color::White(), TextAlign::MiddleRight);
    ItemDetailTarget020(ui, r, item, count, resource);
}

void ObjectiveReward018(TalloryUI& ui, const Rect& r, const ShopItem* item, int amount, int resource) {
    ui.kit.Tile018(r);
    const Rect picture{r.x + 3, r.y + 3, r.width - 6, r.height - 20};
    if (resource < 0) SupplyArt(ui, picture, item, -1);
    else ui.kit.Icon(FitCentred(picture, 1), resource);
    ui.kit.ShadowText({r.x + 2, r.y + r.height - 20, r.width - 4, 18}, Grouped(amount), 13,
                      Color::White());
}

// Runs once per target in each GUI event and moves the shared gesture forward. Hovering needs
// repaint events, while a press is remembered on mouse down and resolved by a later event of the
// target with the same text. A disabled GUI or another page leaves the gesture untouched.
void ItemDetailTarget020(TalloryUI& ui, const Rect& r, const ShopItem* item, int count, int resource) {
    if (!gui::Enabled()) return;
    const std::string& page = ui.Page();
    if (page != "Store" && page != "Shop") return;
    auto& g = Gesture();
    // Moving between the two pages drops a hover, press or popup that belongs to the other one.
    if (g.page != page) {
        g.page = page;
        g.held.clear();
        g.hover.clear();
        g.shown.clear();
    }
    const std::string text = ShopDetails020::Describe(item, count, resource);
    const auto pointer = gui::PointerPosition();
    const bool inside = r.Contains(pointer);
    const double now = engine::Time::Unscaled();
    const auto type = gui::EventType();
    // Hover counts only while no finger is down. The first repaint over a new text starts the
    // clock, and a later one shows it once more than 0.45 seconds have passed.
    if (type == engine::GuiEventType::Repaint && inside && engine::Input::TouchCount() == 0) {
        if (g.hover != text) {
            g.hover = text;
            g.hoverAt = now;
        } else if (now - g.hoverAt > kHoverSeconds) {
            g.shown = text;
        }
    }
    if (type == engine::GuiEventType::MouseDown && inside) {
        g.held = text;
        g.heldAt = now;
        g.press = gui::ToScreen(pointer);
    }
    // From here on only the target that took the press continues.
    if (g.held != text) return;
    const glm::vec2 at = gui::ToScreen(pointer);
    // Both points are in screen space, so the distance does not depend on the layout around the
    // target. A move of 10 across and 8 down is about 12.8 pixels, over the limit of 12, and ends
    // the press as a drag.
    if (std::hypot(at.x - g.press.x, at.y - g.press.y) > kDragPixels) {
        g.held.clear();
        return;
    }
    if (!inside) return;
    const bool released = gui::EventType() == engine::GuiEventType::MouseUp;
    // A tap shows the details on release, a resting pointer after half a second, whichever comes
    // first. Clearing the press makes this happen once, and the release is consumed here.
    if (released || now - g.heldAt >= kHoldSeconds) {
        g.shown = text;
        g.held.clear();
        if (released) gui::UseEvent();
    }
}

void ItemDetailsOverlay020(TalloryUI& ui) {
    auto& g = Gesture();
    if (g.shown.empty()) return;
    // Needed besides the reset in ItemDetailTarget020, which does nothing on pages other than
    // Store and Shop; without it the popup would follow the player there.
    if (g.page != ui.Page()) {
        g.shown.clear();
        return;
    }
    const float w = std::min(ui.layout.W - 40, 420.0f);
    const auto style = ui.kit.Label018(15, TextAlign::UpperLeft);
    const float h = gui::MeasureHeight(g.shown, style, w - 40) + 40;
    // Centred across, with its middle at 38% of the height: a panel 200 high on a layout of 1000
    // starts at 380 - 100 = 280.
    const Rect panel{(ui.layout.W - w) / 2, ui.layout.H * 0.38f - h / 2, w, h};
    ui.kit.Surface(panel, {.12f, .16f, .38f, .97f}, {.62f, .78f, 1, 1});
    ui.kit.Label({panel.x + 18, panel.y + 18, w - 60, h - 30}, g.shown, style);
    if (gui::PushButton({panel.XMax() - 40, panel.y + 6, 34, 34}, "×", ui.styles.button)) g.shown.clear();
}

std::string ShopDetails020::Describe(const ShopItem* item, int count, int resource) {
    // A negative count reads as zero, and 64 bits give the products below room beyond an int.
    const long long n = std::max(0, count);
    if (!item) {
        // Without an item the resource index alone decides the text; with an item, `resource` is
        // ignored.
        if (resource >= 0 && resource <= 7) return Locale020::F("{0}: {1:N0} total", ResourceName(resource), Grouped(n));
        return Locale020::T("Item details unavailable. Refresh the Store.");
    }
    std::string title = Locale020::T(item->name);
    switch (KindOf(*item)) {
        case ItemKind::ResourcePack: {
            const std::string name = ResourceName(item->resource);
            return title + "\n" + Locale020::F("Each pack: {0:N0} {1}", Grouped(item->amount), name) + "\n" +
                   Locale020::F("{0:N0} packs × {1:N0} = {2:N0} {3} total", Grouped(n), Grouped(item->amount),
                                Grouped(n * static_cast<long long>(item->amount)), name) +
                   "\n" + Locale020::T("Added to inventory. Use the packs to receive their contents.");
        }
        case ItemKind::Shield:
            return title + "\n" +
                   Locale020::F("Protects your Tallory from player attacks for {0} hours.", item->seconds / 3600) +
                   "\n" +
                   Locale020::T("Activate one from Inventory. Starting or joining a player attack removes "
                                "protection. Shields do not stack.");
        case ItemKind::Plain:
            return title + "\n" + Locale020::F("Quantity: {0:N0}", Grouped(n));
        case ItemKind::Speedup:
            // The total multiplies before it divides, so it can exceed the count times the minutes
            // shown per item: three items of 90 seconds read as 1 minute each but 270 / 60 = 4
            // minutes in total.
            return title + "\n" +
                   Locale020::F("Each item removes {0:N0} minutes from {1}.", Grouped(item->seconds / 60),
                                TimerName(item->timer)) +
                   "\n" +
                   Locale020::F("{0:N0} items = {1:N0} minutes total", Grouped(n),
                                Grouped(n * static_cast<long long>(item->seconds) / 60)) +
                   "\n" + Locale020::T("Use on the matching active timer. Does not speed up other job types.");
    }
    return title;
}

std::string StorePrice0191::Money(int cents) {
    if (cents <= 0) return "Unavailable";
    // Integer arithmetic keeps the cents exact, and a single digit is padded: 1205 gives 12 and
    // "5", shown as $12.05.
    const std::string fraction = std::to_string(cents % 100);
    return "$" + std::to_string(cents / 100) + "." + (fraction.size() < 2 ? "0" : "") + fraction;
}

std::string StorePrice0191::Product(const protocol::ShopProduct* product) {
    // Money always writes a dollar sign, so other currencies are turned away here. Testing the
    // price here too keeps a period from being added to "Unavailable".
    if (!product || product->currency != "USD" || product->priceCents <= 0) return "Unavailable";
    std::string text = Money(product->priceCents);
    // A monthly subscription at 999 cents reads "$9.99 / month"; a period other than month or week
    // adds nothing.
    if (product->subscription) {
        if (product->billingPeriod == "month") text += " / month";
        if (product->billingPeriod == "week") text += " / week";
    }
    return text;
}

void VipCrest018(TalloryUI& ui, const engine::Rect& r, int level) {
    ui.kit.Art018(r, "vip-crest");
    // The text scales with the crest: a height of 100 gives size 22, in a box from 39% to 62% of
    // the height.
    const float size = static_cast<float>(base::RoundEven(0.22 * static_cast<double>(r.height)));
    ui.kit.Heading018({r.x + 0.28f * r.width, r.y + 0.39f * r.height, 0.44f * r.width, 0.23f * r.height},
                      std::to_string(level), size, engine::TextAlign::MiddleCenter);
}

// The app, the client, its reply and the VIP part of the reply can each be absent, and each is
// tested before the next is read.
int VipLevel(const TalloryUI& ui) {
    const auto* commerce = ui.app ? ui.app->Find<online::CommerceClient>() : nullptr;
    return commerce && commerce->State && commerce->State->vip ? commerce->State->vip->level : 0;
}

void ResearchIcon017(const Rect& r, int icon) {
    const auto atlas = world::LoadArt("Art/UI017/research-icons");
    if (!atlas || icon < 0) return;
    const base::GridCell at = base::CellOf(icon, 6);
    // Rows count down from the top while v runs up from the bottom edge, so a cell starts at its
    // lower edge: row 0 at 2/3, row 2 at 0.
    const float u = at.column / 6, v = 1 - (at.row + 1) / 3;
    engine::gui::DrawPicture(r, *atlas, {.uv = {u, v, 1.0f / 6, 1.0f / 3}});
}

}  // namespace ui
