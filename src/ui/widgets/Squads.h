#pragma once
// The matchup pieces that the guild's hunt page and the realm's cards share: the label and tint of a squad's power
// against a foe's, and the raven boss portrait. The lodge helpers are in Lodges.h.

#include "engine/render/Geometry.h"
#include "ui/widgets/Lodges.h"

#include <string>

namespace ui {

class TalloryUI;

struct CombatReadiness {
    // The label of the squad's power against the enemy's, as the matchup table orders its tests.
    static std::string Label(double own, double enemy, bool complete);
    static engine::Color Tint(const std::string& label);
};

// The raven boss portrait, fitted into the rectangle; nothing when its picture is missing.
void RavenPortrait018(const engine::Rect& r);

}  // namespace ui
