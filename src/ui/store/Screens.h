#pragma once
// The store area's screens: "Store", "Shop" (the Night Market), "Research" and "VIP".

namespace ui {

class TalloryUI;

void AddStoreScreens(TalloryUI& ui);

}  // namespace ui
