#pragma once
// The settlement area's screens, handed to the interface's router.

namespace ui {

class TalloryUI;

void AddSettlementScreens(TalloryUI& ui);

}  // namespace ui
