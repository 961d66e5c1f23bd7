#pragma once
// The realm area's screens: the world map, the marches with their reports, joining a rally, the encounter pages
// (legends, world boss, frontier) and the arena page.

namespace ui {

class TalloryUI;

// Provides the realm screens to the router and binds the review members the realm owns.
void AddRealmScreens(TalloryUI& ui);

}  // namespace ui
