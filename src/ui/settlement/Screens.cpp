#include "ui/settlement/Screens.h"

#include "ui/frame/TalloryUI.h"
#include "ui/settlement/HudScreen.h"

#include <memory>

namespace ui {

void AddSettlementScreens(TalloryUI& ui) { ui.router.Provide(Slot::Hud, std::make_unique<HudScreen>(ui)); }

}  // namespace ui
