#pragma once
// The look of GUI controls: styles as plain values (copied freely, many times a pass: textures and fonts are
// shared), what a control shows (text and/or a picture), and the skin, the mutable set of named styles that
// controls use when the caller names none.

#include "engine/render/Batch2D.h"
#include "engine/render/Texture.h"
#include "engine/text/TextRenderer.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine::gui {

// Widths on the four sides of a rectangle.
struct Edges {
    float left = 0, right = 0, top = 0, bottom = 0;

    static constexpr Edges All(float v) { return {v, v, v, v}; }
    static constexpr Edges Sides(float horizontal, float vertical) { return {horizontal, horizontal, vertical, vertical}; }
    constexpr float Horizontal() const { return left + right; }
    constexpr float Vertical() const { return top + bottom; }
    // The rectangle shrunk by these widths.
    constexpr Rect Inside(const Rect& r) const {
        return {r.x + left, r.y + top, r.width - left - right, r.height - top - bottom};
    }
    constexpr bool operator==(const Edges&) const = default;
};

// The background and text colour of one state of a control.
struct StateLook {
    std::shared_ptr<const Texture> background;  // none: nothing is drawn behind the content
    Color text = Color::Black();
};

// The four states a control can be drawn in; a state without a background falls back on `normal`'s.
enum class ControlState { Normal, Hover, Active, Focused };

struct Style {
    std::shared_ptr<const Font> font;  // none: the skin's font, else the default font
    float size = 0;                    // in GUI units; 0 is the font's own size
    bool bold = false;
    TextAlign align = TextAlign::UpperLeft;
    bool wrap = false;
    bool clip = false;
    // Kept for callers that mark styles for markup; the toolkit draws every text literally.
    bool richText = false;
    // Texts are already in display order with their final letter forms (shaped right-to-left text).
    bool displayOrder = false;
    Edges padding;  // between the rectangle and its content
    Edges margin;   // around the rectangle, in layout groups
    Border border;  // the nine-slice border of the backgrounds, in texture pixels
    StateLook normal, hover, active, focused;
    float fixedWidth = 0;   // > 0: controls and layout rectangles of this style are that wide
    float fixedHeight = 0;  // > 0: that high
    bool stretchWidth = true;  // in layout groups, takes the width offered
    bool stretchHeight = false;

    const StateLook& Look(ControlState state) const;
    // The text style for drawing `Look(state)`'s text.
    TextStyle Text(ControlState state = ControlState::Normal) const;
    // All four states show the same text colour.
    void SetTextColor(Color color);
    // All four states show the same background.
    void SetBackground(std::shared_ptr<const Texture> texture);
};

// What a control shows: a text, a picture, or both (the picture left of the text, or alone and fitted).
struct Content {
    std::string text;
    std::shared_ptr<const Texture> image;

    Content() = default;
    Content(std::string_view t) : text(t) {}  // NOLINT(google-explicit-constructor): labels are mostly text
    Content(const char* t) : text(t ? t : "") {}  // NOLINT(google-explicit-constructor)
    Content(std::string t) : text(std::move(t)) {}  // NOLINT(google-explicit-constructor)
    explicit Content(std::shared_ptr<const Texture> picture, std::string t = {})
        : text(std::move(t)), image(std::move(picture)) {}
    bool Empty() const { return text.empty() && !image; }
};

// The styles controls use by default, plus any styles a game adds by name. Mutable: a game restyles it once and
// every later control follows.
struct Skin {
    std::shared_ptr<const Font> font;
    Style label, box, button, toggle, textField, textArea;
    Style verticalScrollbar, verticalThumb, horizontalScrollbar, horizontalThumb;
    Style sliderRail, sliderThumb;
    Style scrollView;
    std::map<std::string, Style, std::less<>> custom;

    // A named style: the built-in names ("label", "box", "button", "toggle", "textfield", "textarea",
    // "verticalscrollbar", "verticalthumb", "horizontalscrollbar", "horizontalthumb", "sliderrail",
    // "sliderthumb", "scrollview") or a custom one; none when unknown.
    const Style* Find(std::string_view name) const;
    Style* Find(std::string_view name);
};

// A style that draws and pads nothing: for invisible buttons over drawn art.
const Style& EmptyStyle();

// A flat texture with rounded corners, for the built-in skin and for tests.
std::shared_ptr<Texture> RoundedTexture(Color color, int size = 16, float radius = 5);
// The built-in skin: plain rounded boxes, light text on dark panels.
Skin DefaultSkin();

}  // namespace engine::gui
