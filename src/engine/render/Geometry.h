#pragma once
// Plain value types shared by the 2D and 3D drawing code: colours with channels from 0 to 1 and rectangles.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cstdint>

namespace engine {

// A colour with straight (not premultiplied) alpha, each channel from 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // From "#rrggbb" or "#rrggbbaa"; white when the text is not such a colour.
    static Color FromHex(const char* hex);

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    glm::vec4 Vec() const { return {r, g, b, a}; }
};

// One 8-bit RGBA pixel.
struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
};

Rgba8 ToRgba8(const Color& c);
Color ToColor(Rgba8 p);

// An axis-aligned rectangle: position of its first corner and its size. In GUI units the corner is the top-left
// one (y grows down); in texture coordinates it is the bottom-left one (y grows up).
// A rectangle of framebuffer pixels, rows counted from the bottom.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr glm::vec2 Center() const { return {x + width / 2, y + height / 2}; }
    // Holds its left and top edges but not its right and bottom ones.
    constexpr bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

// The overlap of two rectangles; empty (zero size) when they do not meet.
Rect Intersect(const Rect& a, const Rect& b);

}  // namespace engine
