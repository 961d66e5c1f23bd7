/*
 * Builds the settlement area's screens into the router's slots and wires them to the interface
 * object. AddSettlementScreens creates the screens and keeps references to those that others
 * depend on. BindEntries then stores callbacks in the interface, so a request such as opening a
 * sentinel hut or the speed-ups reaches the right screen without the caller knowing it. The
 * callbacks hold references, so the screens must stay alive and in place for as long as the
 * interface can call them.
 */
#include "ui/settlement/Screens.h"

#include "online/GameHost.h"
#include "online/sentinel/SentinelClient.h"
#include "ui/frame/MakeScreen.h"
#include "ui/frame/TalloryUI.h"
#include "ui/settlement/BuildingScreen018.h"
#include "ui/settlement/ConstructionScreen018.h"
#include "ui/settlement/GardenHudScreen.h"
#include "ui/settlement/HudScreen.h"
#include "ui/settlement/InventoryScreen018.h"
#include "ui/settlement/ObjectivesScreen018.h"
#include "ui/settlement/PlacementHudScreen.h"
#include "ui/settlement/ResidentScreen018.h"
#include "ui/settlement/ServicesScreen018.h"
#include "ui/settlement/SpeedupsScreen018.h"
#include "ui/settlement/TalloryLayouts021.h"
#include "ui/settlement/WorldLabelsScreen.h"

namespace ui {

namespace {

// The entries into the troop services and the speed-ups, and the members the review tours set.
void BindEntries(TalloryUI& ui, ServicesScreen018& services, SpeedupsScreen018& speedups, GardenHudScreen& garden) {
    // The hut opens inside the shared services screen, which also serves the airship entry below.
    ui.entries.sentinelHut = [&services](int hut) { services.OpenSentinelHut(hut); };
    ui.entries.speedups = [&speedups](const std::string& kind, const std::string& item, int building) {
        speedups.OpenSpeedups(kind, item, building);
    };
    // Sets only the timer that the speed-ups screen works on; it does not open the screen.
    ui.entries.speedupTarget = [&speedups](const std::string& timer) { speedups.speedupTarget0181 = timer; };
    ui.WhenOpened("Airship", [&services] { services.OpenAirship(); });
    // A page opened by name (an update's route, the guide) shows fresh troops and the hut's own form.
    ui.WhenOpened("Sentinels", [&services] { services.previewSentinelTier = -1; });
    // Showing the page asks for fresh troop figures, while the hook above resets the previewed
    // tier on opening. Without an app or a sentinel client nothing is requested.
    ui.WhenShown("Sentinels", [&ui] {
        if (auto* sentinels = ui.app ? ui.app->Find<online::SentinelClient>() : nullptr) sentinels->Refresh();
    });
    ui.WhenShown("Infirmary", [&ui] {
        if (auto* sentinels = ui.app ? ui.app->Find<online::SentinelClient>() : nullptr) sentinels->Refresh();
    });
    REVIEW_FIELDS(ui.review, services.sentinelHut, services.previewSentinelTier, services.trainSentinels,
                  services.healSentinels, services.airshipSlot0181, services.ferryRoute018, speedups.speedupKind,
                  speedups.speedupItem, speedups.speedupTarget0181, garden.gardenCategory);
    ui.review.BindMethod("ReviewGarden015", [&garden](std::span<const ReviewValue> arguments) {
        garden.ChooseCategory(ReviewMembers::Argument<int>(arguments, 0));
    });
}

}  // namespace

void AddSettlementScreens(TalloryUI& ui) {
    auto& hud = MakeScreen<HudScreen>(ui.router, Slot::Hud, ui);
    // The lambda refers to the screen object itself, not to the local name, so it stays usable
    // after this function returns.
    ui.compactHudHeader = [&hud](const std::optional<engine::Rect>& helpAll) { hud.CompactHudHeader(helpAll); };
    ui.compactChatPreview = [&hud](const engine::Rect& r) { hud.CompactChatPreview(r); };
    MakeScreen<WorldLabelsScreen>(ui.router, Slot::WorldLabels, ui);
    MakeScreen<BuildingScreen018>(ui.router, Slot::Building, ui);
    MakeScreen<ConstructionScreen018>(ui.router, Slot::Construction, ui);
    MakeScreen<PlacementHudScreen>(ui.router, Slot::PlacementHud, ui);
    MakeScreen<ResidentScreen018>(ui.router, Slot::Resident, ui);
    MakeScreen<ObjectivesScreen018>(ui.router, Slot::Objectives, ui);
    MakeScreen<TalloryLayouts021>(ui.router, Slot::Layouts, ui);
    auto& garden = MakeScreen<GardenHudScreen>(ui.router, Slot::GardenHud, ui);
    auto& inventory = MakeScreen<InventoryScreen018>(ui.router, Slot::Bag, ui);
    auto& services = MakeScreen<ServicesScreen018>(ui.router, Slot::Services, ui);
    // The speed-ups screen borrows the controls of the services screen and the inventory screen,
    // so both have to be created before it.
    auto& speedups = MakeScreen<SpeedupsScreen018>(ui.router, Slot::Speedups, ui, services.Controls(), inventory);
    REVIEW_FIELDS(ui.review, inventory.supplyTab, inventory.selectedSupply);
    BindEntries(ui, services, speedups, garden);
}

}  // namespace ui
