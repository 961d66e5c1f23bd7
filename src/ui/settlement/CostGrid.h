#pragma once
// The cost tile grid of the settlement pages: the parts of a price above zero, three to a row, each with its icon,
// the amount and what the wallet holds, red where the wallet is short.

#include "core/Balance.h"
#include "engine/gui/Gui.h"

#include <vector>

namespace ui {

class TalloryUI;

// The cost parts (wallet slots 0-5) above zero, in part order.
std::vector<int> CostParts(const core::Cost& cost);
// The height of the grid: 64 a row of three, 0 for a free price.
float CreatureCostHeight018(const core::Cost& cost);
void CreatureCost018(TalloryUI& ui, const engine::Rect& r, const core::Cost& cost);

}  // namespace ui
