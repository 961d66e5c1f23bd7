#pragma once
// The drawing surface's size in pixels and its safe area, set by the platform when the window or the requested
// screen size changes. Screen points and the safe area count from the BOTTOM-left; GUI points from the top-left.

#include <glm/vec4.hpp>

namespace engine {

enum class Orientation { Portrait, Landscape };

class Screen {
public:
    static int Width();
    static int Height();
    // x, y, width, height in screen pixels from the bottom-left; the whole screen on a desktop.
    static glm::vec4 SafeArea();
    static float Dpi();
    // Portrait when the surface is taller than wide.
    static Orientation CurrentOrientation() { return Height() >= Width() ? Orientation::Portrait : Orientation::Landscape; }
    // The on-screen keyboard: never shown on a desktop.
    static bool KeyboardVisible() { return false; }
    static float KeyboardHeight() { return 0; }

    // The platform's side (and tests'): the surface is `width` x `height` pixels.
    static void SetSize(int width, int height, float dpi = 96);
};

}  // namespace engine
