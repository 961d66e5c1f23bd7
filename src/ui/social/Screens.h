#pragma once
// Hands the social area's screens to the interface's router.

namespace ui {

class TalloryUI;

void AddSocialScreens(TalloryUI& ui);

}  // namespace ui
