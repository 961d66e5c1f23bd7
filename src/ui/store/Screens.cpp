#include "ui/store/Screens.h"

#include "ui/frame/TalloryUI.h"
#include "ui/store/NightMarketScreen018.h"
#include "ui/store/ResearchScreen018.h"
#include "ui/store/StoreScreen018.h"
#include "ui/store/VipScreen018.h"

#include <memory>

namespace ui {

void AddStoreScreens(TalloryUI& ui) {
    auto store = std::make_unique<StoreScreen018>(ui);
    auto research = std::make_unique<ResearchScreen018>(ui);
    ui.review.Bind("shopCategory", store->shopCategory);
    ui.review.Bind("researchCategory", research->researchCategory);
    ui.review.Bind("researchNode", research->researchNode);
    ui.router.Provide(Slot::Store, std::move(store));
    ui.router.Provide(Slot::Shop, std::make_unique<NightMarketScreen018>(ui));
    ui.router.Provide(Slot::Research, std::move(research));
    ui.router.Provide(Slot::Vip, std::make_unique<VipScreen018>(ui));
}

}  // namespace ui
