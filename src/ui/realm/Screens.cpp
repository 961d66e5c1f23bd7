#include "ui/realm/Screens.h"

#include "ui/frame/TalloryUI.h"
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
    ui.review.BindMethod("OpenLegend", [&map](std::span<const ReviewValue> arguments) {
        map.OpenLegend(ReviewMembers::Argument<int>(arguments, 0));
    });
}

}  // namespace

void AddRealmScreens(TalloryUI& ui) {
    auto map = std::make_unique<WorldMapScreen>(ui);
    WorldMapScreen& mapRef = *map;
    BindReview(ui, mapRef);
    ui.realmQuery = [&mapRef] { return mapRef.RealmQuery018(); };
    ui.router.Provide(Slot::WorldMap, std::move(map));
}

}  // namespace ui
