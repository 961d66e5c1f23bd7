/*
 * Converts colours between hex text, floats and bytes, and intersects rectangles.
 */
#include "engine/render/Geometry.h"

#include <cmath>
#include <cstring>

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::uint8_t ToByte(float v) {
    // Written as a negation so that NaN also becomes 0, before it can reach the rounding.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

}  // namespace

Color Color::FromHex(const char* hex) {
    if (!hex || hex[0] != '#') return White();
    const std::size_t n = std::strlen(hex + 1);
    if (n != 6 && n != 8) return White();
    // Alpha stays 1 when the text has six digits: "#ff8000" gives 1, 128 / 255, 0 and 1.
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < n / 2; ++i) {
        const int hi = HexDigit(hex[1 + 2 * i]), lo = HexDigit(hex[2 + 2 * i]);
        // One bad digit rejects the whole text, so no half-read colour gets out.
        if (hi < 0 || lo < 0) return White();
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

Rgba8 ToRgba8(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Color ToColor(Rgba8 p) {
    return {static_cast<float>(p.r) / 255.0f, static_cast<float>(p.g) / 255.0f, static_cast<float>(p.b) / 255.0f,
            static_cast<float>(p.a) / 255.0f};
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    // Rectangles that merely share an edge do not meet; the size is set to zero rather than left
    // negative.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
