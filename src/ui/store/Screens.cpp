/*
 * Builds the store area's four screens into the router, each in its own slot, and lists three of
 * their fields, such as the open shop category, for the UI's review hook.
 */
#include "ui/store/Screens.h"

#include "ui/frame/MakeScreen.h"
#include "ui/frame/TalloryUI.h"
#include "ui/store/NightMarketScreen018.h"
#include "ui/store/ResearchScreen018.h"
#include "ui/store/StoreScreen018.h"
#include "ui/store/VipScreen018.h"

namespace ui {

void AddStoreScreens(TalloryUI& ui) {
    // The references are kept because REVIEW_FIELDS names these two screens' own fields below.
    auto& store = MakeScreen<StoreScreen018>(ui.router, Slot::Store, ui);
    auto& research = MakeScreen<ResearchScreen018>(ui.router, Slot::Research, ui);
    MakeScreen<NightMarketScreen018>(ui.router, Slot::Shop, ui);
    MakeScreen<VipScreen018>(ui.router, Slot::Vip, ui);
    REVIEW_FIELDS(ui.review, store.shopCategory, research.researchCategory, research.researchNode);
}

}  // namespace ui
