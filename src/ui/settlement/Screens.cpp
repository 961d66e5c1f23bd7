#include "ui/settlement/Screens.h"

#include "ui/frame/TalloryUI.h"
#include "ui/settlement/BuildingScreen018.h"
#include "ui/settlement/ConstructionScreen018.h"
#include "ui/settlement/GardenHudScreen.h"
#include "ui/settlement/HudScreen.h"
#include "ui/settlement/PlacementHudScreen.h"
#include "ui/settlement/WorldLabelsScreen.h"
#include "ui/settlement/InventoryScreen.h"
#include "ui/settlement/ObjectivesScreen.h"
#include "ui/settlement/ResidentScreen.h"

#include <memory>

namespace ui {

void AddSettlementScreens(TalloryUI& ui) {
    ui.router.Provide(Slot::Hud, std::make_unique<HudScreen>(ui));
    ui.router.Provide(Slot::WorldLabels, std::make_unique<WorldLabelsScreen>(ui));
    ui.router.Provide(Slot::Building, std::make_unique<BuildingScreen018>(ui));
    ui.router.Provide(Slot::Construction, std::make_unique<ConstructionScreen018>(ui));
    ui.router.Provide(Slot::PlacementHud, std::make_unique<PlacementHudScreen>(ui));
    ui.router.Provide(Slot::GardenHud, std::make_unique<GardenHudScreen>(ui));
    ui.router.Provide(Slot::Resident, std::make_unique<ResidentScreen>(ui));
    ui.router.Provide(Slot::Objectives, std::make_unique<ObjectivesScreen>(ui));
    ui.router.Provide(Slot::Bag, std::make_unique<InventoryScreen>(ui));
}

}  // namespace ui
