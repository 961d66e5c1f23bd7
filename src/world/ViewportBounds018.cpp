/*
 * Fits a tilted view into a land rectangle, first by limiting its size, then by placing its centre
 * one axis at a time.
 */
#include "world/ViewportBounds018.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace world {

float ViewportBounds018::MaximumSize(const core::HomeRect& land, float aspect, float tiltDegrees) {
    const float tilt = tiltDegrees * std::numbers::pi_v<float> / 180;
    // Tilt stretches the ground depth seen. Land 40 by 30, aspect 2, tilt 30 degrees: the smaller
    // of 10 and 7.5, so 7.5.
    const float size = std::min(land.width / (2 * std::max(0.01f, aspect)), land.depth * 0.5f * std::sin(tilt));
    return std::max(size, 0.1f);
}

namespace {
float Axis(float min, float extent, float desired, float half) {
    // Must come first: on land this small the clamp's lower bound could exceed its upper.
    if (extent <= 2 * half) return min + extent / 2;
    return std::clamp(desired, min + half, min + extent - half);
}
}  // namespace

glm::vec2 ViewportBounds018::Center(const core::HomeRect& land, glm::vec2 desired, glm::vec2 half) {
    return {Axis(land.x, land.width, desired.x, half.x), Axis(land.z, land.depth, desired.y, half.y)};
}

}  // namespace world
