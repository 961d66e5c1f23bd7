/*
 * Picks the look a style shows in a control state, finds a skin's styles by name, and builds the
 * default skin with its textures. Text goes through Look for its colour, so both take the state
 * the same way. DefaultSkin fills one Skin value step by step, painting the backgrounds with
 * RoundedTexture. Order matters there, since some styles start as copies of others that must be
 * complete by then.
 */
#include "engine/gui/Style.h"

#include <algorithm>
#include <cmath>

namespace engine::gui {

// Returns a reference into this style, so it lasts no longer than the style does. The look comes
// back as stored: a missing background is not replaced here.
const StateLook& Style::Look(ControlState state) const {
    switch (state) {
        case ControlState::Hover: return hover;
        case ControlState::Active: return active;
        case ControlState::Focused: return focused;
        case ControlState::Normal: break;
    }
    return normal;
}

// Only the colour depends on the state; font, size and layout flags are the same in all four. A
// style without a font passes the null font on.
TextStyle Style::Text(ControlState state) const {
    TextStyle text;
    text.font = font;
    text.size = size;
    text.bold = bold;
    text.align = align;
    text.wrap = wrap;
    text.clip = clip;
    text.displayOrder = displayOrder;
    text.color = Look(state).text;
    return text;
}

void Style::SetTextColor(Color color) {
    normal.text = hover.text = active.text = focused.text = color;
}

void Style::SetBackground(std::shared_ptr<const Texture> texture) {
    // The chain assigns from right to left: `focused` takes over the moved pointer and the others
    // copy it, so four looks share one texture.
    normal.background = hover.background = active.background = focused.background = std::move(texture);
}

const Style* Skin::Find(std::string_view name) const { return const_cast<Skin*>(this)->Find(name); }

// Built-in names are tried first, so a custom style stored under one of them is not found here.
// The match is exact, including case. The pointer leads into this skin, not to a copy, and ends
// with the skin or the custom entry.
Style* Skin::Find(std::string_view name) {
    struct Named {
        std::string_view name;
        Style Skin::*style;
    };
    // Pointers to members keep the table independent of any one skin, so a single constant serves
    // them all.
    static constexpr Named kBuiltIn[] = {
        {"label", &Skin::label},
        {"box", &Skin::box},
        {"button", &Skin::button},
        {"toggle", &Skin::toggle},
        {"textfield", &Skin::textField},
        {"textarea", &Skin::textArea},
        {"verticalscrollbar", &Skin::verticalScrollbar},
        {"verticalthumb", &Skin::verticalThumb},
        {"horizontalscrollbar", &Skin::horizontalScrollbar},
        {"horizontalthumb", &Skin::horizontalThumb},
        {"sliderrail", &Skin::sliderRail},
        {"sliderthumb", &Skin::sliderThumb},
        {"scrollview", &Skin::scrollView},
    };
    for (const Named& n : kBuiltIn)
        if (n.name == name) return &(this->*n.style);
    const auto found = custom.find(name);
    return found == custom.end() ? nullptr : &found->second;
}

const Style& EmptyStyle() {
    static const Style empty = [] {
        Style s;
        s.stretchWidth = false;
        return s;
    }();
    return empty;
}

// Each pixel's alpha follows its distance from the rounded edge. With size 16 and radius 5, pixel
// (1, 1) has dx = dy = 3.5, a distance of 4.95 and so coverage 0.55; pixel (0, 0) comes out at 0,
// and (0, 8) on the straight side at 1.
std::shared_ptr<Texture> RoundedTexture(Color color, int size, float radius) {
    Image pixels(size, size);
    const float half = static_cast<float>(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance outside the rounded square, measured from the pixel's centre.
            const float px = std::abs(static_cast<float>(x) + 0.5f - half), py = std::abs(static_cast<float>(y) + 0.5f - half);
            const float dx = std::max(px - (half - radius), 0.0f), dy = std::max(py - (half - radius), 0.0f);
            const float coverage = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            Color c = color;
            c.a *= coverage;
            pixels.Set(x, y, ToRgba8(c));
        }
    return std::make_shared<Texture>(std::move(pixels));
}

Skin DefaultSkin() {
    Skin skin;
    const Color light{0.92f, 0.93f, 0.97f, 1};
    // Six texels hold the default corner radius of 5 and leave 4 of the 16 in the middle to
    // stretch.
    const Border rounded{6, 6, 6, 6};
    skin.label.wrap = true;
    skin.label.padding = Edges::Sides(3, 3);
    skin.label.SetTextColor(light);
    skin.box.align = TextAlign::UpperCenter;
    skin.box.padding = Edges::All(4);
    skin.box.margin = Edges::All(4);
    skin.box.border = rounded;
    skin.box.SetBackground(RoundedTexture({0.12f, 0.14f, 0.22f, 0.9f}));
    skin.box.SetTextColor(light);
    skin.button.align = TextAlign::MiddleCenter;
    skin.button.padding = Edges::Sides(8, 4);
    skin.button.margin = Edges::All(4);
    skin.button.border = rounded;
    skin.button.normal.background = RoundedTexture({0.24f, 0.34f, 0.62f, 1});
    skin.button.hover.background = RoundedTexture({0.30f, 0.42f, 0.74f, 1});
    skin.button.active.background = RoundedTexture({0.16f, 0.24f, 0.46f, 1});
    skin.button.focused.background = skin.button.normal.background;
    skin.button.SetTextColor(light);

    // A copy, not a link: it has to follow the last button setting, and later changes to the
    // button do not reach the toggle.
    skin.toggle = skin.button;
    skin.textField.align = TextAlign::MiddleLeft;
    skin.textField.clip = true;
    skin.textField.padding = Edges::Sides(6, 4);
    skin.textField.margin = Edges::All(4);
    skin.textField.border = rounded;
    skin.textField.normal.background = RoundedTexture({0.06f, 0.08f, 0.14f, 1});
    skin.textField.hover.background = RoundedTexture({0.09f, 0.11f, 0.19f, 1});
    skin.textField.focused.background = RoundedTexture({0.10f, 0.13f, 0.24f, 1});
    skin.textField.active.background = skin.textField.focused.background;
    skin.textField.SetTextColor(light);

    skin.textArea = skin.textField;
    skin.textArea.align = TextAlign::UpperLeft;
    skin.textArea.wrap = true;

    const auto track = RoundedTexture({1, 1, 1, 0.08f}, 8, 2.5f);
    const auto thumb = RoundedTexture({0.7f, 0.78f, 0.95f, 0.8f}, 8, 2.5f);
    // Fixes only the thickness, 5 units across the bar; the other dimension stays 0, which leaves
    // the length open.
    auto bar = [&](Style& s, bool vertical, const std::shared_ptr<Texture>& texture) {
        s.border = Border{2, 2, 2, 2};
        s.SetBackground(texture);
        (vertical ? s.fixedWidth : s.fixedHeight) = 5;
        s.stretchWidth = false;
    };
    bar(skin.verticalScrollbar, true, track);
    bar(skin.verticalThumb, true, thumb);
    bar(skin.horizontalScrollbar, false, track);
    bar(skin.horizontalThumb, false, thumb);
    skin.sliderRail.border = Border{3, 3, 3, 3};
    skin.sliderRail.fixedHeight = 8;
    skin.sliderRail.SetBackground(RoundedTexture({0.2f, 0.25f, 0.4f, 1}, 8, 3));
    skin.sliderThumb.border = rounded;
    skin.sliderThumb.fixedWidth = 14;
    skin.sliderThumb.normal.background = RoundedTexture({0.75f, 0.8f, 0.95f, 1});
    skin.sliderThumb.hover.background = skin.sliderThumb.active.background = RoundedTexture({0.9f, 0.92f, 1, 1});
    skin.sliderThumb.focused.background = skin.sliderThumb.normal.background;
    skin.scrollView.stretchHeight = true;
    return skin;
}

}  // namespace engine::gui
