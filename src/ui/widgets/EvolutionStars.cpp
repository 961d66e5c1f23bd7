/*
 * Draws a centred row of five star pictures, or a line of text when the creature is not owned. One
 * white star is rasterised in code on the first repaint that needs it, kept for the rest of the
 * run, and tinted for each use.
 */
#include "ui/widgets/EvolutionStars.h"

#include "engine/gui/Gui.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;

namespace {

// The ten-point star, white, opaque inside.
engine::Image StarImage() {
    engine::Image image(64, 64);
    std::array<glm::vec2, 10> points;
    for (int k = 0; k < 10; ++k) {
        // Corners stand 36 degrees apart from a quarter turn on, tips (even k) at radius 29 and
        // notches at 13; k = 0 gives (31.5, 60.5), inside the 64-pixel square.
        const double angle = k * std::numbers::pi / 5 + std::numbers::pi / 2;
        const double radius = k % 2 == 0 ? 29 : 13;
        points[static_cast<std::size_t>(k)] = {static_cast<float>(31.5 + radius * std::cos(angle)),
                                               static_cast<float>(31.5 + radius * std::sin(angle))};
    }
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            bool inside = false;
            // Even-odd test: each edge crossed to the right of the pixel flips the result. The
            // unequal comparisons also rule out level edges, so the division never meets zero.
            for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const auto a = points[i], b = points[j];
                if ((a.y > static_cast<float>(r)) != (b.y > static_cast<float>(r)) &&
                    static_cast<float>(c) < (b.x - a.x) * (static_cast<float>(r) - a.y) / (b.y - a.y) + a.x)
                    inside = !inside;
            }
            image.Set(c, r, {255, 255, 255, static_cast<std::uint8_t>(inside ? 255 : 0)});
        }
    return image;
}

}  // namespace

void EvolutionStars(TalloryUI& ui, const Rect& r, int filled, bool owned) {
    if (!owned) {
        ui.kit.ShadowText(r, Locale020::T("Not summoned"), 11, {1, 1, 1, 1});
        return;
    }
    static std::shared_ptr<engine::Texture> star;
    if (!gui::IsRepaint()) return;
    if (!star) star = std::make_shared<engine::Texture>(StarImage(), engine::TextureOptions{});
    // A 100 by 30 box gives stars of 20, which fill its width and start 5 below its top.
    const float s = std::min(r.height, r.width / 5);
    const float b = std::max(1.0f, 0.09f * s);
    for (int i = 0; i < 5; ++i) {
        const Rect at{r.x + r.width / 2 - 2.5f * s + static_cast<float>(i) * s, r.y + r.height / 2 - s / 2, s, s};
        if (i < filled) {
            gui::DrawPicture(at, *star, {.tint = {1, .86f, .34f, 1}});
        } else {
            // A hollow star is a pale one with a dark one, smaller by b on each side, over it; the
            // order matters.
            gui::DrawPicture(at, *star, {.tint = {.75f, .84f, 1, 1}});
            gui::DrawPicture({at.x + b, at.y + b, s - 2 * b, s - 2 * b}, *star, {.tint = {.06f, .11f, .23f, 1}});
        }
    }
}

}  // namespace ui
