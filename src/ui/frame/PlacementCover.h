#pragma once
// What the building placement HUD covers, in GUI units: the title band across the top and, at the foot, the band of
// the placement panel. On a tall screen that band is drawn across the width; on a wide one the world shows beside
// the panel down to the bottom, so only the panel itself covers it there.

#include "ui/frame/TalloryUI.h"

#include <algorithm>
#include <cmath>

namespace ui {

// The placement panel's width on a screen `W` units wide; it stands centred.
inline float PlacementPanelWidth(float W) { return std::min(W - 20, 620.0f); }

inline bool PlacementHudCovers(const LayoutMeasures& m, float gx, float gy) {
    if (gy < TalloryUI::kPlacementTopBand) return true;
    if (gy <= m.H - TalloryUI::kPlacementBottomBand) return false;
    return m.portrait || std::abs(gx - m.W / 2) <= PlacementPanelWidth(m.W) / 2;
}

}  // namespace ui
