#pragma once
// The interface's named styles and generated textures, built once on the first GUI pass: flat and rounded fills,
// bevelled buttons, cards and text fields, and the per-pass reset of the page text colours.

#include "engine/gui/Style.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

#include <array>
#include <memory>
#include <optional>

namespace ui {

// Pixels of a 64 x 64 gradient (bottom row `bottom`, top row `top`) with corners of radius 14 and a soft rim.
engine::Image RoundedImage(engine::Color top, engine::Color bottom);
// Pixels of a 64 x 64 bevelled box: a rim from 70 % of the bottom colour to `edge`, a lighter band, then the
// gradient; corners of radius 12. The alphas of the colours are not used.
engine::Image BevelImage(engine::Color top, engine::Color bottom, engine::Color edge);

std::shared_ptr<engine::Texture> Tex(engine::Color color);
std::shared_ptr<engine::Texture> Rounded(engine::Color top, engine::Color bottom);
std::shared_ptr<engine::Texture> Bevel017(engine::Color top, engine::Color bottom, engine::Color edge);

// The parts (texture coordinates, y from the bottom) of the twelve icons of a 4 x 3 icon atlas: cell k in column
// k mod 4 and row k div 4 from the top, each trimmed to its largest opaque island.
std::array<engine::Rect, 12> MeasureIcons(const engine::Image& atlas);

struct StyleSheet {
    static constexpr engine::Color PageInk017{.96f, .97f, 1, 1};
    static constexpr engine::Color Panel017{.23f, .24f, .6f, 1};
    static constexpr engine::Color PanelEdge017{.55f, .65f, 1, 1};

    std::shared_ptr<engine::Texture> round, panelTex, cardTex, goldTex, tealTex;
    // The resource icon atlas and its measured parts; both absent without the atlas.
    std::shared_ptr<engine::Texture> icons;
    std::optional<std::array<engine::Rect, 12>> iconUV;
    engine::gui::Style body, small, title, subtitle, button, primary, card, surfaceStyle, hudText, caption,
        largeNumber, labelStyle, rarityStyle, disabled017;
    bool built = false;

    // Builds the sheet and restyles the skin; does nothing once built.
    void StylesV2(engine::gui::Skin& skin);
    // Resets the page text colours and the card background; every pass.
    void PagePalette();
    // Measures the icon atlas into `iconUV`; nothing without it.
    void PrepareIcons();

private:
    void Theme017(engine::gui::Skin& skin);
    void RestyleScrollBar(engine::gui::Skin& skin);
};

}  // namespace ui
