#pragma once
// A creature's five evolution stars, gold up to its evolution and hollow beyond; "Not summoned" for a creature the
// player does not own. The creature pages and the realm's dispatch card draw them alike.

#include "engine/render/Geometry.h"

namespace ui {

class TalloryUI;

void EvolutionStars(TalloryUI& ui, const engine::Rect& r, int filled, bool owned);

}  // namespace ui
