#pragma once
// View-size and view-centre limits of a tilted orthographic camera over a ground rectangle: the home camera and the
// realm map's camera keep their view inside their land with these.

#include "core/GameService.h"

#include <glm/vec2.hpp>

namespace world {

struct ViewportBounds018 {
    // The largest orthographic size at which the view still fits in the land (at least 0.1).
    static float MaximumSize(const core::HomeRect& land, float aspect, float tiltDegrees);
    // Per axis: the land's middle when the land is at most twice the half extent, else the desired value kept
    // half an extent inside the land.
    static glm::vec2 Center(const core::HomeRect& land, glm::vec2 desired, glm::vec2 half);
};

}  // namespace world
