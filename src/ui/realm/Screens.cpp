/*
 * Builds the realm's screens into the router's slots and connects the rest of the interface to
 * them through callbacks stored on TalloryUI. Screens that depend on others are built after them,
 * so the order of the MakeScreen calls matters. The callbacks and the review methods hold
 * references to the screens and to the interface, so both must outlive them. Online clients are
 * looked up at each call, so a callback that needs an absent client does nothing or gives default
 * facts.
 */
#include "ui/realm/Screens.h"

#include "online/GameHost.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "ui/frame/MakeScreen.h"
#include "ui/frame/TalloryUI.h"
#include "ui/realm/ArenaScreen.h"
#include "ui/realm/EncounterScreen.h"
#include "ui/realm/GuildActivitiesScreen.h"
#include "ui/realm/MarchesScreen.h"
#include "ui/realm/Matchup.h"
#include "ui/realm/PlayerTalloryScreen.h"
#include "ui/realm/RealmArt.h"
#include "ui/realm/WorldMapScreen.h"

namespace ui {

namespace {

// Binds the realm map's members that the review tours reach by name.
void BindReview(TalloryUI& ui, WorldMapScreen& map) {
    RealmSelection& realm = ui.nav.realm;
    REVIEW_FIELDS(ui.review, realm.realmCenter, realm.realmZoom, realm.realmCentered, realm.realmMode, realm.realmTile,
                  realm.realmPlayer, realm.legendSelected, realm.mapSearchOpen, realm.mapTargetKind, map.mapTargetId,
                  realm.mapSearchKind, realm.mapSearchLevel);
    ui.review.BindMethod("FocusGuildBase", [&map](std::span<const ReviewValue> arguments) {
        map.FocusGuildBase(ReviewMembers::Argument<bool>(arguments, 0));
    });
    ui.review.BindMethod("CancelRealmPlacement", [&map](std::span<const ReviewValue>) { map.CancelRealmPlacement(); });
    ui.review.BindMethod("RealmTap", [&map](std::span<const ReviewValue> arguments) {
        map.RealmTap(ReviewMembers::Argument<glm::vec2>(arguments, 0));
    });
    ui.review.BindMethod("OpenPlayerTallory", [&ui](std::span<const ReviewValue> arguments) {
        OpenPlayerTallory(ui, ReviewMembers::Argument<int>(arguments, 0));
    });
    ui.review.BindMethod("OpenLegend", [&map](std::span<const ReviewValue> arguments) {
        map.OpenLegend(ReviewMembers::Argument<int>(arguments, 0));
    });
}

// What a march notification is about: rallies of the player's guild that can still be joined, and whether the
// player is in a march or its target.
TalloryUI::MarchFacts Facts(const TalloryUI& ui) {
    TalloryUI::MarchFacts facts;
    const auto* raid = ui.app ? ui.app->Find<online::RaidClient>() : nullptr;
    // Without an app, a raid client or a reply from it, the facts keep their defaults, and callers
    // need no check of their own.
    if (!raid || !raid->State) return facts;
    const int self = raid->State->self, guild = PlayerGuild(ui);
    const double now = raid->Now();
    for (const auto& m : raid->State->marches) {
        // Involvement is tested first, so a rally that the player has joined already never counts
        // as joinable. The guild must be above zero, or a guildless player would match marches
        // whose rallyGuild is zero as well. A rally with four members still counts, one with five
        // does not.
        if (InRaidParty(m, self) || m.defender == self) facts.playerInvolved = true;
        else if (guild > 0 && m.rallyGuild == guild && m.created > now && m.members.size() < 5) ++facts.joinableRallies;
    }
    return facts;
}

}  // namespace

void AddRealmScreens(TalloryUI& ui) {
    auto& map = MakeScreen<WorldMapScreen>(ui.router, Slot::WorldMap, ui);
    auto& join = MakeScreen<JoinRallyScreen>(ui.router, Slot::JoinRaid, ui);
    // Takes the rally page, as the guild activities do further down, so that page has to be built
    // by now.
    auto& marches = MakeScreen<MarchesScreen>(ui.router, Slot::Marches, ui, join);
    auto& encounter = MakeScreen<EncounterScreen>(ui.router, Slot::Encounter, ui, map.frontierChoice);
    MakeScreen<GuildActivitiesScreen>(ui.router, Slot::GuildActivities, ui, marches, join);
    MakeScreen<ArenaScreen>(ui.router, Slot::Arena, ui);
    MakeScreen<PlayerTalloryScreen>(ui.router, Slot::PlayerTallory, ui);
    BindReview(ui, map);
    ui.realmQuery = [&map] { return map.RealmQuery018(); };
    ui.entries.guildBase = [&map](bool teleport) { map.FocusGuildBase(teleport); };
    ui.entries.joinHunt = [&join](const protocol::RealmRally& rally) { join.JoinHunt018(rally); };
    ui.entries.frontierFilter = [&encounter](int kind) { encounter.FilterFrontier(kind); };
    ui.entries.inspectPlayer = [&ui](int player) {
        if (auto* raid = ui.app ? ui.app->Find<online::RaidClient>() : nullptr) raid->Inspect(player);
    };
    ui.marchFacts = [&ui] { return Facts(ui); };
    ui.formationRequestBusy = [&ui] { return FormationRequestBusy(ui); };
    ui.refreshMarches = [&ui] {
        if (auto* raid = ui.app ? ui.app->Find<online::RaidClient>() : nullptr) raid->Refresh();
    };
    // Either page asks for a fresh realm reply when it is shown; the client is looked up then, not
    // at this registration.
    for (const char* page : {Navigation::kWorld, "Guild activities"})
        ui.WhenShown(page, [&ui] {
            if (auto* realm = ui.app ? ui.app->Find<online::RealmClient>() : nullptr) realm->Refresh();
        });
}

}  // namespace ui
