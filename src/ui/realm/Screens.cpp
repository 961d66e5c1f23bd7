#include "ui/realm/Screens.h"

#include "online/GameHost.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "ui/frame/TalloryUI.h"
#include "ui/realm/ArenaScreen.h"
#include "ui/realm/EncounterScreen.h"
#include "ui/realm/GuildActivitiesScreen.h"
#include "ui/realm/MarchesScreen.h"
#include "ui/realm/Matchup.h"
#include "ui/realm/PlayerTalloryScreen.h"
#include "ui/realm/RealmArt.h"
#include "ui/realm/WorldMapScreen.h"

#include <memory>

namespace ui {

namespace {

// Binds the realm map's members that the review tours reach by name.
void BindReview(TalloryUI& ui, WorldMapScreen& map) {
    RealmSelection& realm = ui.nav.realm;
    ui.review.Bind("realmCenter", realm.realmCenter);
    ui.review.Bind("realmZoom", realm.realmZoom);
    ui.review.Bind("realmCentered", realm.realmCentered);
    ui.review.Bind("realmMode", realm.realmMode);
    ui.review.Bind("realmTile", realm.realmTile);
    ui.review.Bind("realmPlayer", realm.realmPlayer);
    ui.review.Bind("legendSelected", realm.legendSelected);
    ui.review.Bind("mapSearchOpen", realm.mapSearchOpen);
    ui.review.Bind("mapTargetKind", realm.mapTargetKind);
    ui.review.Bind("mapTargetId", map.mapTargetId);
    ui.review.Bind("mapSearchKind", map.mapSearchKind);
    ui.review.Bind("mapSearchLevel", map.mapSearchLevel);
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
    if (!raid || !raid->State) return facts;
    const int self = raid->State->self, guild = PlayerGuild(ui);
    const double now = raid->Now();
    for (const auto& m : raid->State->marches) {
        if (InRaidParty(m, self) || m.defender == self) facts.playerInvolved = true;
        else if (guild > 0 && m.rallyGuild == guild && m.created > now && m.members.size() < 5) ++facts.joinableRallies;
    }
    return facts;
}

}  // namespace

void AddRealmScreens(TalloryUI& ui) {
    auto map = std::make_unique<WorldMapScreen>(ui);
    WorldMapScreen& mapRef = *map;
    BindReview(ui, mapRef);
    ui.realmQuery = [&mapRef] { return mapRef.RealmQuery018(); };
    auto join = std::make_unique<JoinRallyScreen>(ui);
    JoinRallyScreen& joinRef = *join;
    ui.entries.guildBase = [&mapRef](bool teleport) { mapRef.FocusGuildBase(teleport); };
    ui.entries.joinHunt = [&joinRef](const protocol::RealmRally& rally) { joinRef.JoinHunt018(rally); };
    auto marches = std::make_unique<MarchesScreen>(ui, *join);
    auto encounter = std::make_unique<EncounterScreen>(ui, mapRef.frontierChoice);
    ui.entries.frontierFilter = [&encounterRef = *encounter](int kind) { encounterRef.FilterFrontier(kind); };
    ui.router.Provide(Slot::Encounter, std::move(encounter));
    ui.router.Provide(Slot::WorldMap, std::move(map));
    ui.router.Provide(Slot::GuildActivities, std::make_unique<GuildActivitiesScreen>(ui, *marches, *join));
    ui.router.Provide(Slot::JoinRaid, std::move(join));
    ui.router.Provide(Slot::Marches, std::move(marches));
    ui.router.Provide(Slot::Arena, std::make_unique<ArenaScreen>(ui));
    ui.router.Provide(Slot::PlayerTallory, std::make_unique<PlayerTalloryScreen>(ui));
    ui.entries.inspectPlayer = [&ui](int player) {
        if (auto* raid = ui.app ? ui.app->Find<online::RaidClient>() : nullptr) raid->Inspect(player);
    };
    ui.marchFacts = [&ui] { return Facts(ui); };
    ui.formationRequestBusy = [&ui] { return FormationRequestBusy(ui); };
    ui.refreshMarches = [&ui] {
        if (auto* raid = ui.app ? ui.app->Find<online::RaidClient>() : nullptr) raid->Refresh();
    };
    for (const char* page : {Navigation::kWorld, "Guild activities"})
        ui.WhenOpened(page, [&ui] {
            if (auto* realm = ui.app ? ui.app->Find<online::RealmClient>() : nullptr) realm->Refresh();
        });
}

}  // namespace ui
