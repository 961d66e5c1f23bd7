#pragma once
// Small pieces that the research pages, the troop services and the creature pages share: the wallet row of the
// research screens (four basic resources and the server's Moon Stones) and a stat tile with a caption above its
// value.

#include "engine/gui/Gui.h"

#include <string_view>

namespace ui {

class TalloryUI;

// Five tiles: crowns, timber, stone, food from the wallet, then Moon Stones (the store's count once it answered).
void ResearchWallet018(TalloryUI& ui, const engine::Rect& r);
// A tile with the caption (as given) above the value (as given).
void ServiceStat018(TalloryUI& ui, const engine::Rect& r, std::string_view caption, std::string_view value);

}  // namespace ui
