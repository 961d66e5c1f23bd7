#pragma once
// Pictures and small facts that several realm screens share: the march dot, the portraits of the world boss and
// the raven, the art of a frontier site, a creature's catalogue name and whether a player is in a march. Also the
// frontier page's selection, which the map's site markers set.

#include "engine/render/Geometry.h"

#include <memory>
#include <string>

namespace engine {
class Texture;
}

namespace protocol {
struct RaidMarch;
}

namespace ui {

class TalloryUI;

// The frontier page's chosen kind, level and site; the map's site markers choose them too.
struct FrontierChoice {
    int frontierKind = 1;
    int frontierLevel = 1;
    int frontierSelected = 0;  // site id; 0 none
};

// A 16 x 16 soft white disc: alpha clamp01(7.5 - distance from the centre).
std::shared_ptr<engine::Texture> MarchDotTexture();
// The world boss (creature art 1003), stretched over the rectangle.
void BossPortrait(TalloryUI& ui, const engine::Rect& r);
// A frontier site: kinds 0-3 the resource icon, 4 the wild shade, any other the chapel warden.
void FrontierArt(TalloryUI& ui, const engine::Rect& r, int kind);
// The creature's catalogue name; "" for an id the catalogue does not know.
std::string CreatureName(int id);
// The player leads the march or has a squad in it.
bool InRaidParty(const protocol::RaidMarch& march, int player);

}  // namespace ui
