/*
 * Paints small gradient images in code, uploads them as textures and puts them on the named styles
 * and on the skin the interface draws with. StylesV2 runs the whole build once: base styles,
 * copies made from them, the scroll bar and the icon atlas, then Theme017 last, because it
 * replaces backgrounds and paddings set before it. The styles are separate copies, so a later
 * change to body does not reach small, title or hudText. PagePalette needs that build to have run,
 * since it hands cardTex back to the card style.
 */
#include "ui/frame/StyleSheet.h"

#include "engine/gui/Gui.h"
#include "world/Art.h"

#include <algorithm>
#include <cmath>

namespace ui {

using engine::Color;
using engine::Image;
using engine::gui::Edges;
using engine::gui::Style;

namespace {

// Side of the generated images in pixels. The literals below depend on it: 63 is the last row or
// column, and the straight part ends at 49 for radius 14 and at 51 for radius 12, so another side
// needs all of them changed.
constexpr int kSide = 64;

// Blends the alpha like the other channels. The factor is not clamped; the callers here stay
// within 0 to 1.
Color Mix(Color from, Color to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Distance past the straight edges into a corner of the given radius (0 away from the corners).
float CornerDistance(int x, int y, int low, int high) {
    // Each axis counts from the inner square between low and high and is 0 inside it, so only
    // corner pixels have two parts. With 14 and 49, pixel (4, 4) gives 10 and 10, a distance of
    // about 14.1, while (4, 30) gives 10.
    const float dx = static_cast<float>(std::max({low - x, 0, x - high}));
    const float dy = static_cast<float>(std::max({low - y, 0, y - high}));
    return std::sqrt(dx * dx + dy * dy);
}

// Clamping keeps filtering at the border from blending in the opposite edge, which would show as a
// line where top and bottom colours differ.
std::shared_ptr<engine::Texture> Upload(Image pixels) {
    return std::make_shared<engine::Texture>(std::move(pixels), engine::TextureOptions{.wrap = engine::TextureWrap::Clamp});
}

}  // namespace

Image RoundedImage(Color top, Color bottom) {
    Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        const Color colour = Mix(bottom, top, static_cast<float>(y) / 63.0f);
        for (int x = 0; x < kSide; ++x) {
            // Coverage drops from 1 to 0 over the last pixel of the radius: distance 13.4 leaves
            // 0.6. On a straight side column 0 is 14 away and gets 0 while column 1 gets 1, so the
            // outermost ring is transparent.
            const float coverage = std::clamp(14.0f - CornerDistance(x, y, 14, 49), 0.0f, 1.0f);
            image.Set(x, y, engine::ToRgba8({colour.r, colour.g, colour.b, coverage * colour.a}));
        }
    }
    return image;
}

Image BevelImage(Color top, Color bottom, Color edge) {
    Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        const float t = static_cast<float>(y) / 63.0f;
        const Color base = Mix(bottom, top, t);
        const Color rimLow = Scaled(bottom, 0.7f);
        const Color rim = Mix(rimLow, edge, t);
        const Color band = Mix(base, Color::White(), 0.2f);
        for (int x = 0; x < kSide; ++x) {
            const float r = 12.0f - CornerDistance(x, y, 12, 51);
            const float alpha = std::clamp(r, 0.0f, 1.0f);
            // Depth below the nearest edge, with r taking over in the corners so that the rim
            // follows the arc. On a straight side column 1 is rim, columns 2 and 3 are band and
            // column 4 starts the gradient. At (4, 4) the distance is about 11.3, so the pixel is
            // rim with alpha 0.7.
            const float d = std::min({static_cast<float>(std::min({x, y, 63 - x, 63 - y})), r});
            const Color c = d < 2 ? rim : d < 4 ? band : base;
            image.Set(x, y, engine::ToRgba8({c.r, c.g, c.b, alpha}));
        }
    }
    return image;
}

std::shared_ptr<engine::Texture> Tex(Color color) { return Upload(Image(1, 1, engine::ToRgba8(color))); }
std::shared_ptr<engine::Texture> Rounded(Color top, Color bottom) { return Upload(RoundedImage(top, bottom)); }
std::shared_ptr<engine::Texture> Bevel017(Color top, Color bottom, Color edge) {
    return Upload(BevelImage(top, bottom, edge));
}

void StyleSheet::StylesV2(engine::gui::Skin& skin) {
    if (built) return;
    built = true;
    // A font that does not load leaves the skin's own in place. This comes before body and button,
    // which copy skin.font.
    if (auto lato = engine::gui::Fonts().Load("Fonts/Lato-Regular")) skin.font = std::move(lato);
    round = Rounded({1, 1, 1, 1}, {.84f, .86f, .94f, 1});
    panelTex = Tex({.08f, .12f, .23f, .94f});
    cardTex = Rounded({.26f, .31f, .46f, 1}, {.17f, .22f, .35f, 1});
    goldTex = Tex({.92f, .74f, .39f, 1});
    tealTex = Rounded({.27f, .56f, .94f, 1}, {.12f, .28f, .65f, 1});

    body = skin.label;
    body.font = skin.font;
    body.size = 18;
    body.wrap = true;
    body.richText = true;
    body.padding = Edges::Sides(6, 5);
    body.SetTextColor({.96f, .95f, 1, 1});
    small = body;
    small.size = 14;
    small.SetTextColor({.71f, .79f, .9f, 1});
    title = body;
    title.size = 30;
    title.bold = true;
    title.SetTextColor({1, .85f, .53f, 1});
    subtitle = body;
    subtitle.size = 21;
    subtitle.bold = true;

    button = skin.button;
    button.font = skin.font;
    button.size = 17;
    button.bold = true;
    button.wrap = true;
    // The border of 18 takes in the whole 14-pixel corner of the rounded textures.
    button.border = {18, 18, 18, 18};
    button.margin = Edges::Sides(4, 6);
    button.padding = Edges::Sides(14, 10);
    button.SetTextColor(Color::White());
    button.normal.background = tealTex;
    button.hover.background = Rounded({.42f, .7f, 1, 1}, {.18f, .39f, .78f, 1});
    button.active.background = Rounded({.13f, .29f, .57f, 1}, {.2f, .43f, .81f, 1});
    primary = button;
    primary.SetBackground(Rounded({1, .85f, .42f, 1}, {.89f, .57f, .18f, 1}));
    primary.SetTextColor({.28f, .16f, .08f, 1});

    card = skin.box;
    card.padding = Edges::Sides(18, 14);
    card.margin = {4, 4, 8, 12};
    card.SetBackground(cardTex);
    surfaceStyle = skin.box;
    surfaceStyle.border = {16, 16, 16, 16};
    surfaceStyle.SetBackground(round);

    // The HUD styles form a chain: caption and largeNumber copy hudText, labelStyle and
    // rarityStyle copy caption. What they share has to be set before the copy is taken.
    hudText = body;
    hudText.align = engine::TextAlign::MiddleCenter;
    hudText.bold = true;
    hudText.size = 18;
    hudText.padding = Edges::Sides(2, 0);
    caption = hudText;
    caption.size = 13;
    largeNumber = hudText;
    largeNumber.size = 26;
    labelStyle = caption;
    labelStyle.SetBackground(Rounded({.1f, .17f, .23f, .88f}, {.06f, .1f, .2f, .9f}));
    labelStyle.border = {15, 15, 15, 15};
    rarityStyle = caption;
    rarityStyle.SetTextColor({1, .83f, .4f, 1});

    RestyleScrollBar(skin);
    icons = world::LoadArt("Art/World/icons");
    PrepareIcons();
    skin.textField.size = 20;
    Theme017(skin);
}

void StyleSheet::RestyleScrollBar(engine::gui::Skin& skin) {
    skin.verticalScrollbar.fixedWidth = 5;
    skin.verticalScrollbar.border = {2, 2, 2, 2};
    skin.verticalScrollbar.SetBackground(Tex({.12f, .25f, .45f, .09f}));
    skin.verticalThumb.fixedWidth = 5;
    skin.verticalThumb.border = {2, 2, 2, 2};
    skin.verticalThumb.SetBackground(Rounded({.5f, .7f, .92f, .8f}, {.27f, .48f, .76f, .8f}));
}

void StyleSheet::Theme017(engine::gui::Skin& skin) {
    // Replaces the field and not just the card's background, because PagePalette applies cardTex
    // again on every pass.
    cardTex = Bevel017({.31f, .32f, .7f, 1}, {.2f, .23f, .54f, 1}, PanelEdge017);
    button.padding = Edges::Sides(8, 5);
    primary.padding = Edges::Sides(8, 5);
    card.SetBackground(cardTex);
    card.border = {14, 14, 14, 14};

    const auto blue = Bevel017({.29f, .52f, .93f, 1}, {.15f, .31f, .71f, 1}, {.56f, .73f, 1, 1});
    const auto pressed = Bevel017({.16f, .32f, .66f, 1}, {.23f, .43f, .83f, 1}, {.45f, .63f, .94f, 1});
    button.normal.background = blue;
    button.hover.background = blue;
    button.focused.background = blue;
    button.active.background = pressed;
    button.SetTextColor(Color::White());

    const auto gold = Bevel017({1, .91f, .37f, 1}, {1, .64f, .06f, 1}, {1, .95f, .59f, 1});
    primary.normal.background = gold;
    primary.hover.background = gold;
    primary.active.background = pressed;
    primary.normal.text = {.43f, .23f, .05f, 1};
    primary.hover.text = {.43f, .23f, .05f, 1};

    // Taken from button after its new padding and backgrounds are set, so a disabled button keeps
    // the same size as an enabled one.
    disabled017 = button;
    disabled017.normal.background = Bevel017({.47f, .55f, .69f, 1}, {.31f, .38f, .51f, 1}, {.66f, .75f, .86f, 1});
    disabled017.normal.text = {.83f, .88f, .97f, 1};

    Style field = skin.textField;
    field.font = body.font;
    field.size = 18;
    field.padding = Edges::Sides(12, 8);
    field.border = {14, 14, 14, 14};
    const auto well = Bevel017({.12f, .2f, .43f, 1}, {.09f, .14f, .32f, 1}, PanelEdge017);
    field.normal.background = well;
    field.focused.background = well;
    field.normal.text = Color::White();
    field.focused.text = Color::White();
    skin.textField = field;
    // Text areas share the field style, so wrapping is switched on after the copy and single-line
    // fields stay as they are.
    skin.textArea = field;
    skin.textArea.wrap = true;
}

std::array<engine::Rect, 12> MeasureIcons(const Image& atlas) {
    std::array<engine::Rect, 12> parts{};
    const int width = atlas.Width(), height = atlas.Height();
    const int cw = width / 4, ch = height / 3;
    // The insets below take 7 pixels from each cell, so cells of 8 or fewer would leave next to
    // nothing to measure. All parts then stay zero rectangles.
    if (cw <= 8 || ch <= 8) return parts;
    for (int k = 0; k < 12; ++k) {
        // Rows count from the top while pixel rows count from the bottom. In a 1024 x 768 atlas,
        // icon 5 is in column 1 and row 1, so left is 256 and bottom is 768 - 2 * 256 = 256.
        const int left = (k % 4) * cw, bottom = height - (k / 4 + 1) * ch;
        const int x0 = left + 3, x1 = left + cw - 4, y0 = bottom + 3, y1 = bottom + ch - 4;
        const auto bounds = atlas.AlphaBounds(x0, y0, x1 - x0, y1 - y0, 80);
        if (!bounds) continue;
        // The box holds inclusive last pixels, hence the -1 here and the +1 when the size is taken
        // again below. A cell without bounds was skipped and keeps its zero rectangle.
        world::PixelBox box{static_cast<int>(bounds->x), static_cast<int>(bounds->y),
                            static_cast<int>(bounds->x + bounds->width) - 1,
                            static_cast<int>(bounds->y + bounds->height) - 1};
        world::MobileArt::MainSilhouette(atlas.Row(0), width, x0, x1, y0, y1, box, false);
        const auto w = static_cast<float>(width), h = static_cast<float>(height);
        parts[static_cast<std::size_t>(k)] = {static_cast<float>(box.minX) / w, static_cast<float>(box.minY) / h,
                                              static_cast<float>(box.maxX - box.minX + 1) / w,
                                              static_cast<float>(box.maxY - box.minY + 1) / h};
    }
    return parts;
}

void StyleSheet::PrepareIcons() {
    if (icons) iconUV = MeasureIcons(icons->Pixels());
}

void StyleSheet::PagePalette() {
    body.SetTextColor(PageInk017);
    subtitle.SetTextColor(PageInk017);
    small.SetTextColor({.79f, .85f, 1, 1});
    title.SetTextColor(Color::White());
    card.SetBackground(cardTex);
}

}  // namespace ui
