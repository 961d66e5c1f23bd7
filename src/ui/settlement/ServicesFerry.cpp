// The airship ferry body of the services page: one airship per built squad lodge, sent on a route with the lodge's
// squad and collected when it returns. The server owns the voyages; a voyage that an older save still holds
// locally can only be collected.

#include "ui/settlement/ServicesScreen018.h"

#include "base/Format.h"
#include "core/GameService.h"
#include "engine/core/Time.h"
#include "online/GameHost.h"
#include "online/commerce/CommerceClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/widgets/ServiceControls.h"
#include "ui/widgets/StoreItems.h"
#include "world/Art.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;
using protocol::AirshipReply;
using protocol::AirshipRoute;
using protocol::AirshipVoyage;

namespace {

constexpr std::size_t kCargoPerRow = 4;
// A resource's wallet slot number also serves as its icon number, which is why a slot can be
// passed straight to the kit's Icon.
constexpr int kMoonSlot = core::Slot(core::Resource::Gems), kPactCharmIcon = core::Slot(core::Resource::Charms);
constexpr int kSquadSize = 5;

std::string T(std::string_view key) { return Locale020::T(key); }
std::string N0(long long v) { return Grouped(v); }

Rect Row(float height) { return gui::Reserve(100, height, {.stretchWidth = true}); }

// Gives null without an app or a registered client, so callers check the result before using it.
online::CommerceClient* Commerce(TalloryUI& ui) { return ui.app ? ui.app->Find<online::CommerceClient>() : nullptr; }
// A missing client counts as idle: buttons can stay enabled then, and their click handlers check
// for the client themselves.
bool CommerceBusy(const online::CommerceClient* c) { return c && (c->Busy || c->ActionBusy()); }

// The result points into the caller's vector and is valid only while that vector lives unchanged.
// Null means that no airship of this lodge is away.
const AirshipVoyage* VoyageOf(const std::vector<AirshipVoyage>& voyages, int lodge) {
    const auto found = std::find_if(voyages.begin(), voyages.end(), [&](const auto& v) { return v.slot == lodge; });
    return found != voyages.end() ? &*found : nullptr;
}

}  // namespace

// ---- rules of the page ----------------------------------------------------------------------------------------

int ServicesScreen018::FerrySlot(int airshipSlot, int selectedFormation, int formationTotal) {
    // A negative airship slot means that no lodge was picked on this page, so the selected
    // formation is followed. The result is then held in range: with 3 formations, slot 5 becomes
    // 2, and with none it is 0.
    const int slot = airshipSlot < 0 ? selectedFormation : airshipSlot;
    return std::clamp(slot, 0, std::max(0, formationTotal - 1));
}

// A voyage outweighs the lodge's own state, and a finish time equal to now already counts as
// ready. The results are translation keys, which LodgeTabs translates when drawing.
std::string ServicesScreen018::LodgeState(const AirshipVoyage* voyage, double now, bool hasAirship) {
    if (voyage) return voyage->finish <= now ? "Ready" : "Flying";
    return hasAirship ? "Available" : "Build lodge";
}

std::vector<int> ServicesScreen018::AirshipLodges(const AirshipReply& airship, const std::vector<int>& lodgeLevels) {
    std::vector<int> lodges;
    // A server list, even an empty one, takes precedence over the local building levels. With free
    // lodges 0 and 2 and a voyage from lodge 1, the result is 0, 1, 2.
    if (airship.slots) {
        // The server lists the lodges free to sail; a lodge whose airship is away still has one.
        lodges = *airship.slots;
        for (const auto& voyage : airship.Voyages()) lodges.push_back(voyage.slot);
        // Sorting has to come first, because unique removes only neighbouring duplicates. A lodge
        // that is both listed and sailing would otherwise be counted twice.
        std::sort(lodges.begin(), lodges.end());
        lodges.erase(std::unique(lodges.begin(), lodges.end()), lodges.end());
        return lodges;
    }
    // Without a server list the lodges are judged by level: levels 3, 0, 1 give lodges 0 and 2.
    for (std::size_t i = 0; i < lodgeLevels.size(); ++i)
        if (lodgeLevels[i] > 0) lodges.push_back(static_cast<int>(i));
    return lodges;
}

// Names the first unmet condition in the order the player has to solve them: lodge, manor level,
// squad, resources. Requests in progress are not covered here; FreeLodge shows those in the
// button's caption.
std::string ServicesScreen018::LaunchHint(bool built, bool available, int manor, bool complete, bool affordable) {
    if (!built) return T("Build this lodge to unlock its airship.");
    if (!available) return Locale020::F("Requires Tallory Manor level {0}", manor);
    if (!complete) return T("Arrange five creatures in this squad first.");
    if (!affordable) return T("Collect more resources for this route.");
    return T("Your squad remains available for battles and other activities.");
}

std::vector<ServicesScreen018::CargoTile> ServicesScreen018::CargoTiles(const AirshipRoute& route) {
    std::vector<CargoTile> tiles;
    for (int slot = 0; slot < core::kResourceCount; ++slot) {
        const auto at = static_cast<std::size_t>(slot);
        // The route's list may be shorter than the number of resources; slots beyond its end count
        // as zero.
        long long amount = at < route.resources.size() ? route.resources[at] : 0;
        // Moon is paid into the gem slot, so both amounts share one tile: 20 in the list and 5
        // moon show as 25.
        if (slot == kMoonSlot) amount += route.moon;
        // The sum is formed in 64 bits and capped at 2,000,000,000 before the cast, which keeps it
        // within a 32-bit int. Zero and negative amounts get no tile.
        if (amount > 0) tiles.push_back({.resource = slot, .amount = static_cast<int>(std::min<long long>(amount, 2000000000))});
    }
    for (const auto& stack : route.items)
        if (stack.count > 0) tiles.push_back({.item = stack.ItemId(), .amount = stack.count});
    return tiles;
}

// ---- body -----------------------------------------------------------------------------------------------------

void ServicesScreen018::FerryBody018() {
    // Draws the ferry page from top to bottom and leaves early at each stage whose data is not
    // there yet. A locally saved voyage comes first, then the server's reply, the lodge tabs, the
    // routes, and finally the flying or the free lodge.
    const Rect picture = Row(209);
    // Loaded on the first pass and kept; while it is still empty, each pass tries again.
    if (!ferryArt) ferryArt = world::LoadArt("Art/Mobile/airship");
    if (const auto& art = ferryArt) {
        // The sine moves the picture by up to 3 units either way. With the 4 unit margin it keeps
        // between 1 and 7 units from the row's top and bottom edges.
        const float bob = 3 * std::sin(static_cast<float>(engine::Time::Unscaled()));
        const Rect inner{picture.x + 5, picture.y + 4 + bob, picture.width - 10, picture.height - 8};
        // The height is raised to at least 1 so that the aspect ratio cannot divide by zero.
        gui::DrawPicture(
            FitCentred(inner, static_cast<float>(art->Width()) / static_cast<float>(std::max(1, art->Height()))), *art);
    }
    // A voyage from the local save takes over the page until it is collected; no server lodge is
    // offered beside it.
    if (SavedVoyage()) return;
    auto* commerce = Commerce(ui);
    // Copied: an action's reply replaces the client's state in the middle of the pass.
    const std::optional<AirshipReply> airship = commerce && commerce->State ? commerce->State->airship : std::nullopt;
    if (!airship) {
        LoadingRow("Loading your saved airship…");
        return;
    }
    const auto& game = *ui.app->Game;
    const int total = game.FormationTotal();
    const int slot = FerrySlot(airshipSlot0181, game.S->selectedFormation, total);
    std::vector<int> levels;
    // Formation i belongs to lodge i. A lodge building that the save does not list counts as level
    // 0, that is, not built.
    for (int i = 0; i < total; ++i) {
        const auto at = static_cast<std::size_t>(core::GameService::FormationBuilding(i));
        levels.push_back(at < game.S->buildings.size() ? game.S->buildings[at].level : 0);
    }
    const auto lodges = AirshipLodges(*airship, levels);
    const auto voyages = airship->Voyages();
    // A click on a tab changes the member, not the local slot, so the rest of this pass still
    // draws the old lodge and the next pass draws the new one.
    LodgeTabs(voyages, lodges, slot);
    ui.kit.Text(Locale020::F("{0} / {1} airships · One per built lodge", voyages.size(), lodges.size()),
                ui.styles.small);
    // Points into the local copy of the voyages, which lasts until the end of this method.
    const AirshipVoyage* voyage = VoyageOf(voyages, slot);
    const auto& routes = airship->routes;
    // A voyage carries its own route, so only a free lodge has to wait for the route list.
    if (!voyage && routes.empty()) {
        LoadingRow("Routes are loading…");
        return;
    }
    // The list may have shrunk since the route was picked. With an empty list the index becomes 0,
    // but it is not used then, because a voyage must exist to get this far.
    ferryRoute018 = std::clamp(ferryRoute018, 0, std::max(0, static_cast<int>(routes.size()) - 1));
    const AirshipRoute* route = voyage ? &voyage->rewards : &routes[static_cast<std::size_t>(ferryRoute018)];
    // Stops before the collect button is drawn, so cargo that is not yet known cannot be collected
    // from here.
    if (voyage && RouteMissing(voyage->rewards)) {
        ui.kit.Text(T("Confirming your saved cargo…"), ui.styles.small);
        return;
    }
    const Rect header = Row(69);
    ui.kit.Heading018({header.x, header.y, header.width, 36}, T(route->name) + " · " + T(route->rarity), 22,
                      TextAlign::MiddleLeft);
    ui.kit.Label({header.x, header.y + 38, header.width, 28},
                 Locale020::F("Manor {0}     Time {1}", route->manor, Duration(route->seconds)),
                 ui.kit.Label018(15, TextAlign::MiddleLeft));
    // Checked against the same list that the tabs use, so a tab and the launch button agree on
    // whether the lodge is built.
    const bool built = std::find(lodges.begin(), lodges.end(), slot) != lodges.end();
    if (voyage)
        FlyingLodge(*voyage, *route, slot);
    else
        FreeLodge(routes, *route, slot, built);
    ui.kit.Text(Locale020::F("Voyages completed: {0}", airship->completed), ui.styles.small);
}

// Returns true if it has drawn the page. That holds even in the pass where the cargo is collected,
// so the server's lodges appear in a later pass at the earliest.
bool ServicesScreen018::SavedVoyage() {
    const auto game = ui.app->Game;  // kept alive: collecting replaces nothing, but the root may
    if (game->S->voyageFinish <= 0) return false;
    ui.kit.Text(T("Your existing voyage"), ui.styles.subtitle);
    ui.kit.Text(core::GameService::VoyageRewardText(game->S->voyageTier), ui.styles.small);
    // Held at zero so that a finished voyage does not show a negative time.
    ui.kit.Text(Locale020::F("{0} remaining",
                             Duration(std::max(0.0, game->S->voyageFinish - game->Now))),
                ui.styles.small);
    if (RowButton(57, 0, "Collect Saved Cargo", game->Now >= game->S->voyageFinish, true)) game->CollectVoyage();
    return true;
}

void ServicesScreen018::LoadingRow(std::string_view text) {
    ui.kit.Text(T(text), ui.styles.small);
    auto* commerce = Commerce(ui);
    // Retry is disabled while the client is already fetching or acting. The click looks the client
    // up again and does nothing if there is none.
    if (RowButton(48, 60, "Retry", !CommerceBusy(commerce), false, 44))
        if (auto* c = Commerce(ui)) c->Refresh();
}

void ServicesScreen018::LodgeTabs(const std::vector<AirshipVoyage>& voyages, const std::vector<int>& lodges, int slot) {
    const int total = std::max(1, ui.app->Game->FormationTotal());
    const Rect row = Row(61);
    // The row is split evenly, with at least one share so that the division is valid. A row 400
    // wide with 4 lodges gives steps of 100, each a tab 96 wide and a gap of 4.
    const float step = row.width / static_cast<float>(total);
    auto* commerce = Commerce(ui);
    // Voyages are timed by the commerce client's clock, as in FlyingLodge, so a tab and the
    // collect button turn ready together.
    const double now = commerce ? commerce->Now() : 0;
    // The tabs are locked while a formation or commerce request is under way, so the lodge cannot
    // be switched in the middle of it.
    const bool enabled = !ui.FormationRequestBusy() && !CommerceBusy(commerce);
    for (int i = 0; i < total; ++i) {
        const bool built = std::find(lodges.begin(), lodges.end(), i) != lodges.end();
        const std::string label =
            Locale020::F("Lodge {0}", i + 1) + "\n" + T(LodgeState(VoyageOf(voyages, i), now, built));
        if (ui.kit.Action018({row.x + step * static_cast<float>(i), row.y + 3, step - 4, 55}, label, {}, enabled,
                             i == slot))
            airshipSlot0181 = i;
    }
}

void ServicesScreen018::FlyingLodge(const AirshipVoyage& voyage, const AirshipRoute& route, int slot) {
    FerryCargo018(route);
    // The team comes from the voyage, not from the saved formation, so later changes to the squad
    // do not alter who is shown aboard.
    FerryTeam018(voyage.team, slot);
    auto* commerce = Commerce(ui);
    // Collecting opens when this reaches zero or less, the same limit that LodgeState uses for its
    // ready state.
    const double left = voyage.finish - (commerce ? commerce->Now() : 0);
    const Rect line = Row(44);
    ui.kit.Label(
        line, left > 0 ? Locale020::F("{0} remaining", Duration(left)) : T("Cargo has arrived"),
        ui.kit.Label018(21, TextAlign::MiddleCenter));
    const bool busy = CommerceBusy(commerce);
    const int id = voyage.id;
    // The reward is not added here: the client is only asked to collect the voyage by its id.
    if (RowButton(60, 18, busy ? "Confirming…" : "Collect Cargo", !busy && left <= 0, true, 54))
        if (auto* c = Commerce(ui)) c->Act("cargo", {.voyage = id});
}

void ServicesScreen018::FreeLodge(const std::vector<AirshipRoute>& routes, const AirshipRoute& route, int slot,
                                  bool built) {
    const Rect tabs = Row(47);
    const float step = tabs.width / static_cast<float>(std::max<std::size_t>(1, routes.size()));
    // Picking a rarity changes the stored index while the route parameter still refers to the
    // previous choice. Cargo, cost and launch below therefore stay consistent with each other, and
    // the new route shows in the next pass.
    for (std::size_t i = 0; i < routes.size(); ++i)
        if (ui.kit.Action018({tabs.x + step * static_cast<float>(i), tabs.y + 4, step - 3, 39}, routes[i].rarity, {},
                             true, static_cast<int>(i) == ferryRoute018))
            ferryRoute018 = static_cast<int>(i);
    FerryCargo018(route);
    const auto& game = *ui.app->Game;
    std::vector<core::ArenaCreature> team;
    // A save without formations, or without this one, leaves the team empty, and FerryTeam018 then
    // draws five empty places.
    if (game.S->formations && static_cast<std::size_t>(slot) < game.S->formations->size())
        for (const int id : (*game.S->formations)[static_cast<std::size_t>(slot)].team) {
            int level = 0;
            // The id doubles as the index into the saved monsters. A negative id marks an empty
            // place, and an id beyond the list is kept with level 0.
            if (id >= 0 && game.S->monsters && static_cast<std::size_t>(id) < game.S->monsters->size())
                level = (*game.S->monsters)[static_cast<std::size_t>(id)].level;
            team.push_back({.id = id, .level = id >= 0 ? level : 0});
        }
    FerryTeam018(team, slot);
    const Rect cost = Row(55);
    controls.ServiceCost018({cost.x, cost.y + 4, cost.width, 47}, route.cost);
    const bool complete = game.FormationComplete(slot);
    // The factor is 1 because one launch pays the route's cost once.
    const bool affordable = ServiceControls018::ServiceCanPay018(route.cost, game.S->wallet, 1);
    auto* commerce = Commerce(ui);
    const bool busy = CommerceBusy(commerce), requesting = ui.FormationRequestBusy();
    const Rect launch = Row(67);
    // LaunchHint explains the last four conditions; the first two pass by themselves when the
    // pending request ends.
    const bool enabled = !requesting && !busy && route.available && complete && built && affordable;
    // The order names the route by its own tier, not by its position among the tabs.
    const int tier = route.tier;
    if (ui.kit.GoldAction018({launch.x + 18, launch.y + 7, launch.width - 36, 55}, busy ? "Saving…" : "Launch Airship",
                             {}, enabled))
        if (auto* c = Commerce(ui)) c->Act("voyage", {.tier = tier, .slot = slot});
    ui.kit.Text(LaunchHint(built, route.available, route.manor, complete, affordable), ui.styles.small);
    // Offered only once the lodge is built, since a full squad alone would not allow a launch
    // before that.
    if (built && !complete && RowButton(48, 40, "Arrange Squad", !requesting, false, 44)) ui.OpenFormation(slot);
}

void ServicesScreen018::FerryCargo018(const AirshipRoute& route) {
    const Rect heading = Row(35);
    ui.kit.Heading018(heading, "Rewards", 21, TextAlign::MiddleLeft);
    const auto tiles = CargoTiles(route);
    // Four tiles share the width left by three gaps of 5: a width of 415 gives (415 - 15) / 4 =
    // 100 each.
    const float tileWidth = (heading.width - 5 * (kCargoPerRow - 1)) / kCargoPerRow;
    // The last row takes what is left, so 6 tiles make rows of 4 and 2. Without cargo only the
    // heading is drawn.
    for (std::size_t first = 0; first < tiles.size(); first += kCargoPerRow)
        CargoRow(tiles, first, std::min(kCargoPerRow, tiles.size() - first), tileWidth);
}

// One row of reward tiles, centred as a group.
void ServicesScreen018::CargoRow(const std::vector<CargoTile>& tiles, std::size_t first, std::size_t count,
                                 float tileWidth) {
    const Rect row = Row(81);
    const auto n = static_cast<float>(count);
    // Half of the unused width goes to the left. Two tiles of 100 with their gap fill 205 of 415,
    // so the first starts 105 in.
    float x = row.x + (row.width - (tileWidth * n + 5 * (n - 1))) / 2;
    for (std::size_t i = first; i < first + count; ++i) {
        const Rect t{x, row.y + 3, tileWidth, 75};
        x += tileWidth + 5;
        ui.kit.Tile018(t);
        CargoTileContent(t, tiles[i]);
    }
}

void ServicesScreen018::CargoTileContent(const Rect& t, const CargoTile& tile) {
    const Rect picture{t.x + 8, t.y + 4, t.width - 16, 45};
    const Rect caption{t.x + 2, t.y + 50, t.width - 4, 22};
    const auto style = ui.kit.Label018(14, TextAlign::MiddleCenter);
    // A slot number of zero or more marks a resource tile; anything else is handled as an item
    // below.
    if (tile.resource >= 0) {
        ui.kit.Icon(FitCentred(picture, 1), tile.resource);
        ui.kit.Label(caption, N0(tile.amount), style);
        return;
    }
    auto* commerce = Commerce(ui);
    const std::string count = "×" + N0(tile.amount);
    // An item found through the client's state is drawn with its own picture, and a timed one
    // shows its duration before the count.
    if (const auto* item = FindItem(commerce && commerce->State ? &*commerce->State : nullptr, tile.item)) {
        SupplyArt(ui, picture, item, -1);
        ui.kit.Label(caption, item->seconds > 0 ? SupplyDuration016(item->seconds) + " " + count : count, style);
        return;
    }
    // This item has a matching resource icon to fall back on. Other items that are not found show
    // just their count.
    if (tile.item == "summon_1") ui.kit.Icon(FitCentred(picture, 1), kPactCharmIcon);
    ui.kit.Label(caption, count, style);
}

// Draws five places whatever the team's size, so a free and a flying lodge keep the same layout.
// The lodge index counts from 0 and is shown from 1.
void ServicesScreen018::FerryTeam018(const std::vector<core::ArenaCreature>& team, int lodge) {
    const Rect heading = Row(38);
    ui.kit.Heading018(heading, Locale020::F("Airship Squad {0}", lodge + 1), 21, TextAlign::MiddleLeft);
    const Rect row = Row(98);
    const float step = row.width / kSquadSize;
    for (int k = 0; k < kSquadSize; ++k) {
        const Rect t{row.x + step * static_cast<float>(k), row.y + 5, step - 3, 88};
        ui.kit.Tile018(t);
        const auto at = static_cast<std::size_t>(k);
        // The length test has to come first, as a short team has no entry to read at this place.
        if (at >= team.size() || team[at].id < 0) {
            ui.kit.Label(t, T("Empty"), ui.kit.Label018(12, TextAlign::MiddleCenter));
            continue;
        }
        ui.kit.CreaturePicture({t.x + 4, t.y + 3, t.width - 8, 65}, team[at].id);
        ui.kit.Label({t.x + 2, t.y + 68, t.width - 4, 18}, Locale020::F("Lv. {0}", team[at].level),
                     ui.kit.Label018(13, TextAlign::MiddleCenter));
    }
}

}  // namespace ui
