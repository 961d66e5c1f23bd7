#pragma once
// The creature area's screens, handed to the interface's router: the collection and squad editor, the creature
// page, the keeper pages with the Moon Summoner, the capture scene, the seasonal event and the climb.

namespace ui {
class TalloryUI;

void AddCreatureScreens(TalloryUI& ui);

}  // namespace ui
