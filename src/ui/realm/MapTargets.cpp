// The map's search tray (a kind of target and a minimum level, then the best match), the target card that shows the
// dispatch card for the chosen site or player, and the operations that open the legendary page.

#include "base/Rounding.h"
#include "engine/core/Input.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/frontier/FrontierClient.h"
#include "online/legend/LegendClient.h"
#include "online/raid/RaidClient.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/realm/Matchup.h"
#include "ui/realm/RealmArt.h"
#include "ui/realm/WorldMapScreen.h"
#include "ui/widgets/GuildWidgets.h"

#include <algorithm>
#include <array>
#include <vector>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;

namespace {

// Turns a kind and a minimum level into one selected target on the world map, and draws the card
// of whichever target is selected. The tray edits the search fields of the selection behind Sel();
// SearchMapTarget picks the match, centres the map on it and stores its kind and id. MapTargetCard
// looks up a frontier site or a legend again in every pass, so one that has gone clears the
// selection. OpenMapRaid018 selects a player, whose card waits for the raid client's inspection.
// The meaning of mapTargetId depends on mapTargetKind (a site, a creature or a player), so a new
// target must set both.
constexpr std::array<int, 7> kStrip{4, 5, 6, 0, 1, 2, 3};
// Seven cells at a pitch of 91 make 637. A kind added to kStrip needs another 91 here, or its cell
// lies outside the scrolled area.
constexpr float kStripWidth = 637;
constexpr int kLegendKind = 6;
// The creature pictured on the legend's cell while no featured site is loaded.
constexpr int kFallbackLegend = 170;

int TopLevel(int kind) { return kind < 4 ? 10 : 80; }

std::string StripLabel(int kind) {
    if (kind == 4) return Locale020::T("Solo");
    if (kind == 5) return Locale020::T("Guild raid");
    if (kind == kLegendKind) return Locale020::T("Legend");
    return Locale020::T(FrontierName(kind));
}

}  // namespace

// The target, the chosen player and the tile are cleared on closing as well as on opening, so the
// tray doesn't share the map with an older selection.
void WorldMapScreen::ToggleMapSearch() {
    Sel().mapTargetKind = NoTarget;
    Sel().realmPlayer = -1;
    Sel().realmMode = Browse;
    Sel().mapSearchOpen = !Sel().mapSearchOpen;
    Sel().realmTile = {-1, -1};
}

void WorldMapScreen::MapSearchTray() {
    const float y0 = H() - 304;
    GuildPanel018(ui, {0, y0, W(), 304});
    ui.kit.Heading018({18, y0 + 9, W() - 65, 28}, "Find on the world map", 18);
    if (ui.kit.Action018({W() - 49, y0 + 6, 36, 32}, "×")) {
        Sel().mapSearchOpen = false;
        return;
    }
    const Rect view{12, y0 + 48, W() - 24, 101};
    // The room for scrolling is the content less the view: a width of 400 leaves a view of 376 and
    // a most of 261. From a width of 661 on it is 0 and the strip stands still.
    const float most = std::max(0.0f, kStripWidth - (W() - 24));
    if (engine::Input::TouchCount() == 0) SteerSearchStrip(view, most);
    // Clamped outside the mouse handling too, because a wider window lowers the limit without any
    // GUI event.
    mapSearchScroll.x = std::clamp(mapSearchScroll.x, 0.0f, most);
    SearchKinds(view);
    // SearchKinds may just have changed the kind, so the lower half already matches the new choice
    // in the same pass.
    if (Sel().mapSearchKind == kLegendKind)
        LegendSearchNote(y0);
    else
        SearchLevel(y0);
    if (ui.kit.Action018({W() / 2 - 125, y0 + 245, 250, 47}, "Search", {}, true, true)) SearchMapTarget();
}

// With the mouse (no touch down) the GUI events steer the strip: a drag of more than 6 units scrolls it and
// chooses nothing.
void WorldMapScreen::SteerSearchStrip(const Rect& view, float most) {
    const auto type = gui::EventType();
    const glm::vec2 pointer = gui::PointerPosition();
    const bool inView = pointer.x >= view.x && pointer.x < view.x + view.width && pointer.y >= view.y &&
                        pointer.y < view.y + view.height;
    if (type == engine::GuiEventType::MouseDown) {
        // A press counts only if it began inside the strip, so a drag that starts elsewhere and
        // crosses it doesn't scroll.
        mapSearchPointer018 = inView;
        mapSearchDragged018 = false;
        mapSearchStart018 = pointer;
    } else if (type == engine::GuiEventType::MouseDrag && mapSearchPointer018) {
        // Once past the threshold the gesture stays a drag, even if the pointer comes back to its
        // start. Releasing the pointer and using up the event here, before SearchKinds draws the
        // cells, keeps the cell underneath from taking the drag as a press.
        if (mapSearchDragged018 || std::abs(pointer.x - mapSearchStart018.x) > 6) {
            mapSearchDragged018 = true;
            mapSearchScroll.x = std::clamp(mapSearchScroll.x - gui::PointerDelta().x, 0.0f, most);
            gui::ReleasePointer();
            gui::UseEvent();
        }
    } else if (type == engine::GuiEventType::MouseUp && mapSearchPointer018) {
        mapSearchPointer018 = false;
        // Only a release that ends a drag is used up; a plain click has to go on to the cell's
        // button.
        if (mapSearchDragged018) {
            gui::ReleasePointer();
            gui::UseEvent();
        }
        mapSearchDragged018 = false;
    } else if (type == engine::GuiEventType::ScrollWheel && inView) {
        const glm::vec2 delta = gui::CurrentEvent().delta;
        // Both axes are added together, so an ordinary vertical wheel moves this horizontal strip
        // too.
        mapSearchScroll.x = std::clamp(mapSearchScroll.x + (delta.x + delta.y) * 30, 0.0f, most);
        gui::UseEvent();
    }
}

// The strip of target kinds; the legend's card shows the featured creature.
void WorldMapScreen::SearchKinds(const Rect& view) {
    gui::OpenScrollView(view, mapSearchScroll, {0, 0, kStripWidth, 83},
                        {.horizontalBar = gui::BarMode::Never, .verticalBar = gui::BarMode::Never});
    const auto* legends = Legends();
    const int featured = legends && legends->State && !legends->State->sites.empty()
                             ? legends->State->sites.front().creature
                             : kFallbackLegend;
    for (std::size_t i = 0; i < kStrip.size(); ++i) {
        const int kind = kStrip[i];
        const float left = 91 * static_cast<float>(i);
        ui.kit.ServicePanel018({left, 0, 85, 79});
        if (kind == Sel().mapSearchKind) RealmOutline({left + 2, 2, 81, 75}, TalloryUI::gold, 2);
        if (kind == kLegendKind) ui.kit.CreaturePicture({left + 7, 4, 71, 52}, featured);
        else FrontierArt(ui, {left + 7, 4, 71, 52}, kind);
        ui.kit.ShadowText({left + 1, 56, 83, 20}, StripLabel(kind), 11, Color::White());
        // An unseen button over the whole cell takes the press; the picture and label beneath it
        // are only drawn.
        if (gui::PushButton({left, 0, 85, 79}, {}, gui::EmptyStyle())) {
            Sel().mapSearchKind = kind;
            // A level of 50 drops to 10 on changing to one of kinds 0 to 3, and isn't raised again
            // on changing back.
            Sel().mapSearchLevel = std::min(Sel().mapSearchLevel, TopLevel(kind));
        }
    }
    gui::CloseScrollView();
}

// The tray's panel is dark, so its texts are light.
gui::Style WorldMapScreen::SearchInk() const {
    gui::Style ink = ui.styles.subtitle;
    ink.size = 17;
    ink.align = engine::TextAlign::MiddleCenter;
    ink.SetTextColor(TalloryUI::cream);
    return ink;
}

void WorldMapScreen::LegendSearchNote(float y0) {
    gui::Style note = SearchInk();
    note.size = 16;
    note.wrap = true;
    ui.kit.Label({24, y0 + 158, W() - 48, 61},
                 Locale020::T("One featured legend at a time. Saved capture progress stays with each creature."), note);
}

// The minimum level: minus, a slider and plus, between 1 and the kind's top level.
void WorldMapScreen::SearchLevel(float y0) {
    const int top = TopLevel(Sel().mapSearchKind);
    ui.kit.Label({20, y0 + 158, W() - 40, 25}, Locale020::F("MINIMUM LEVEL {0}", std::to_string(Sel().mapSearchLevel)),
                 SearchInk());
    gui::Style plain = ui.styles.button;
    plain.padding = {0, 0, 0, 0};
    if (gui::PushButton({20, y0 + 192, 42, 37}, gui::Content("−"), plain))
        Sel().mapSearchLevel = std::max(1, Sel().mapSearchLevel - 1);
    // The slider starts from the level the minus button may just have lowered, so writing its
    // value back keeps that step.
    const float value =
        gui::Slider({76, y0 + 204, W() - 152, 24}, static_cast<float>(Sel().mapSearchLevel), 1, static_cast<float>(top));
    // The slider works in floats, so its value is rounded to a whole level. The clamp also brings
    // a stored level above this kind's top back into range.
    Sel().mapSearchLevel = std::clamp(static_cast<int>(base::RoundEven(value)), 1, top);
    if (gui::PushButton({W() - 62, y0 + 192, 42, 37}, gui::Content("+"), plain))
        Sel().mapSearchLevel = std::min(top, Sel().mapSearchLevel + 1);
}

// Chooses the lowest tier that meets the minimum, and among equals the site nearest to the map's
// centre. With a minimum of 5, a distant level 5 site wins over a level 6 site beside the centre.
// When nothing matches, a notice is given and the tray and selection stay as they were.
void WorldMapScreen::SearchMapTarget() {
    int id = 0;
    glm::vec2 at{0, 0};
    if (Sel().mapSearchKind == kLegendKind) {
        const auto* legends = Legends();
        if (!legends || !legends->State || legends->State->sites.empty()) {
            if (ui.app) ui.app->Notice("No featured legendary is available yet.");
            return;
        }
        const auto& L = legends->State->sites.front();
        at = {static_cast<float>(L.x), static_cast<float>(L.y)};
        id = L.creature;
        Sel().mapTargetKind = LegendTarget;
    } else {
        const auto* frontier = Frontier();
        // These point into the client's site list, so they hold only as long as that state isn't
        // replaced, and none is kept after this call.
        std::vector<const protocol::FrontierSite*> hits;
        if (frontier && frontier->State)
            for (const auto& f : frontier->State->sites)
                if (f.kind == Sel().mapSearchKind && f.tier >= Sel().mapSearchLevel && f.stock > 0 && !f.occupied) hits.push_back(&f);
        if (hits.empty()) {
            if (ui.app) ui.app->Notice("No available targets at this level. Lower the level and search again.");
            return;
        }
        // The centre is read before the lines further down move it to the match; the distances are
        // measured from where the player was looking.
        const glm::vec2 centre = Sel().realmCenter;
        const auto distance = [centre](const protocol::FrontierSite* f) {
            const glm::vec2 d = glm::vec2(f->x, f->y) - centre;
            // The square is enough for comparing: an offset of (3, 4) gives 25, and no root is
            // needed.
            return d.x * d.x + d.y * d.y;
        };
        // Being stable, the sort leaves sites with equal tier and distance in the order of the
        // client's list.
        std::stable_sort(hits.begin(), hits.end(), [&](const auto* l, const auto* r) {
            if (l->tier != r->tier) return l->tier < r->tier;
            return distance(l) < distance(r);
        });
        at = {static_cast<float>(hits.front()->x), static_cast<float>(hits.front()->y)};
        id = hits.front()->id;
        Sel().mapTargetKind = FrontierTarget;
    }
    Sel().realmCentered = true;
    Sel().realmCenter = at;
    // Raises a far zoom to 1 and leaves a closer one alone: 0.6 becomes 1, 2 stays 2.
    Sel().realmZoom = std::max(Sel().realmZoom, 1.0f);
    Sel().realmTile = {-1, -1};
    Sel().mapSearchOpen = false;
    Sel().realmPlayer = -1;
    mapTargetId = id;
    Sel().realmDragging = false;
}

// Draws the card for the selected kind. A frontier site or legend that can't be found falls
// through to the last line and closes the card; a player is handled by the picker, which waits
// instead.
void WorldMapScreen::MapTargetCard() {
    if (Sel().mapTargetKind == PlayerTarget) {
        MapRaidPicker018();
        return;
    }
    if (Sel().mapTargetKind == FrontierTarget) {
        const auto* frontier = Frontier();
        if (const auto* site = frontier ? frontier->FindSite(mapTargetId) : nullptr) {
            const protocol::FrontierSite copy = *site;  // a send may replace the client's state
            dispatch_->DispatchCard018(&copy, nullptr, nullptr, false, Sel().mapTargetKind);
            // The kind is tested again because the card just drawn may have closed the selection,
            // and then the page button must not appear.
            if (Sel().mapTargetKind == FrontierTarget && TargetPageButton("Explore the Realm")) {
                frontierChoice.frontierKind = copy.kind;
                frontierChoice.frontierLevel = copy.tier;
                frontierChoice.frontierSelected = copy.id;
                ui.Open("Frontier");
            }
            return;
        }
    } else if (Sel().mapTargetKind == LegendTarget) {
        const auto* legends = Legends();
        if (legends && legends->State)
            for (const auto& L : legends->State->sites)
                if (L.creature == mapTargetId) {
                    // Copied for the same reason as the site above: the card may start a request
                    // that changes the list being walked.
                    const protocol::LegendarySite copy = L;
                    dispatch_->DispatchCard018(nullptr, &copy, nullptr, false, Sel().mapTargetKind);
                    if (Sel().mapTargetKind == LegendTarget && TargetPageButton("Legendary Encounters"))
                        OpenLegend(copy.creature);
                    return;
                }
    }
    Sel().mapTargetKind = NoTarget;
}

// The page that tells the whole of a site's or a legend's story (every site of its kind, the shards, the rotation,
// the past encounters and their replays), one tap from its card, in the band under the send buttons.
bool WorldMapScreen::TargetPageButton(std::string_view label) {
    const Rect card = MapTargetRect();
    // The band is measured against 81% of the card's height. A card of 400 by 500 gives ch 405, so
    // the button is 300 wide, starts 362.5 below the card's top and is about 34.4 high.
    const float ch = 0.81f * card.height, width = std::min(card.width - 50, 300.0f);
    return ui.kit.Action018({card.x + (card.width - width) / 2, card.y + 0.895f * ch, width, 0.085f * ch}, label, {},
                            true, false, 13);
}

// Shows the dispatch card only when the loaded profile is that of the chosen player. A profile
// left from an earlier inspection has another id, so the waiting panel with "Retry" is drawn
// instead.
void WorldMapScreen::MapRaidPicker018() {
    auto* raid = Raid();
    if (raid && raid->Profile && raid->Profile->id == mapTargetId) {
        const protocol::RaidProfile copy = *raid->Profile;
        dispatch_->DispatchCard018(nullptr, nullptr, &copy, mapRaidRally018, Sel().mapTargetKind);
        return;
    }
    const Rect r = MapTargetRect();
    ui.kit.Art018(r, "dispatch-frame", engine::ScaleMode::StretchToFill);
    gui::Style text = ui.kit.Label018(18, engine::TextAlign::MiddleCenter);
    text.wrap = true;
    ui.kit.Label({r.x + 25, r.y + 120, r.width - 50, 90}, Locale020::T("Inspecting the tallory and its defense…"), text);
    // The press uses raid directly, so it relies on a disabled button never reporting a press when
    // there is no client.
    if (ui.kit.Action018({r.x + 30, r.y + 235, r.width - 60, 44}, "Retry", {}, raid && !raid->Busy)) raid->Inspect(mapTargetId);
    if (ui.kit.Action018({r.x + r.width - 52, r.y + 35, 34, 34}, "×")) Sel().mapTargetKind = NoTarget;
}

void WorldMapScreen::OpenMapRaid018(int player, bool rally) {
    Sel().mapTargetKind = PlayerTarget;
    Sel().realmPlayer = -1;
    mapRaidRally018 = rally;
    mapTargetId = player;
    Sel().mapSearchOpen = false;
    Sel().realmTile = {-1, -1};
    Sel().realmDragging = false;
    // Asked for last, once mapTargetId names the player, because the picker compares the arriving
    // profile with that id.
    if (auto* raid = Raid()) raid->Inspect(player);
}

void WorldMapScreen::OpenLegend(int creature) {
    Sel().legendSelected = creature;
    Sel().legendArchive = false;
    ui.Open("Legends");
    // Reset after the page is opened, so that the legend's page starts at its top whatever the
    // earlier scroll position was.
    ui.nav.scroll = {0, 0};
}

void WorldMapScreen::OpenFeaturedLegend() {
    const auto* legends = Legends();
    // Passes -1 in place of a creature when no site is featured; the page is opened all the same.
    OpenLegend(legends && legends->State && !legends->State->sites.empty() ? legends->State->sites.front().creature : -1);
}

}  // namespace ui
