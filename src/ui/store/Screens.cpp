#include "ui/store/Screens.h"

#include "ui/frame/TalloryUI.h"
#include "ui/store/NightMarketScreen018.h"
#include "ui/store/ResearchScreen018.h"
#include "ui/store/StoreScreen018.h"
#include "ui/store/VipScreen018.h"

#include <memory>

namespace ui {

void AddStoreScreens(TalloryUI& ui) {
    ui.router.Provide(Slot::Store, std::make_unique<StoreScreen018>(ui));
    ui.router.Provide(Slot::Shop, std::make_unique<NightMarketScreen018>(ui));
    ui.router.Provide(Slot::Research, std::make_unique<ResearchScreen018>(ui));
    ui.router.Provide(Slot::Vip, std::make_unique<VipScreen018>(ui));
}

}  // namespace ui
