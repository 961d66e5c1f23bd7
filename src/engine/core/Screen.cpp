/*
 * Keeps one process-wide surface record that SetSize replaces whole and the getters read, starting
 * at 540 x 960 pixels.
 */
#include "engine/core/Screen.h"

#include <algorithm>

namespace engine {
namespace {

struct Surface {
    int width = 540;
    int height = 960;
    float dpi = 96;
};

Surface& surface() {
    static Surface state;
    return state;
}

}  // namespace

int Screen::Width() { return surface().width; }
int Screen::Height() { return surface().height; }
float Screen::Dpi() { return surface().dpi; }

glm::vec4 Screen::SafeArea() {
    return {0, 0, static_cast<float>(surface().width), static_cast<float>(surface().height)};
}

void Screen::SetSize(int width, int height, float dpi) {
    // SetSize(0, -5) gives 1 x 1, and a dpi of zero, below zero or NaN becomes 96.
    surface() = {std::max(1, width), std::max(1, height), dpi > 0 ? dpi : 96};
}

}  // namespace engine
