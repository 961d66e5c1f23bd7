#pragma once
// Text for the GUI: shaped with HarfBuzz, broken into lines by libunibreak (CJK breaks between characters, a word
// wider than the line breaks between grapheme clusters), laid out in one of nine alignments, clipped on request, and
// drawn through the GUI batch from glyph atlases. Glyphs are rasterised at the size in screen pixels (the style's
// size times the GUI matrix's scale), so text is sharp at every scale. Layouts are cached, so measuring the same
// label on every GUI event costs a lookup.

#include "base/TextKey.h"
#include "engine/render/Batch2D.h"
#include "engine/text/Font.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

enum class TextAlign {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// How a text is drawn. Cheap to copy: the font is shared.
struct TextStyle {
    std::shared_ptr<const Font> font;  // none: the library's default font
    float size = 0;                    // in GUI units; 0 is the font's own size
    bool bold = false;                 // synthetic: outlines thickened
    TextAlign align = TextAlign::UpperLeft;
    bool wrap = false;
    bool clip = false;
    // The text is already in display order with its final letter forms (see ShapeArabicForDisplay): it is laid out
    // left to right as it stands, never reordered or reshaped.
    bool displayOrder = false;
    Color color = Color::White();
};

class GlyphAtlas;
struct TextLayout;

class TextRenderer {
public:
    TextRenderer(FontLibrary& fonts, Batch2D& batch);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Sizes in GUI units at the batch's current scale. Width: the widest line, lines broken only at line feeds.
    float Width(std::string_view text, const TextStyle& style);
    // Width and height of the text without wrapping.
    glm::vec2 Size(std::string_view text, const TextStyle& style);
    // The height of the text laid out in that width (wrapped when the style wraps).
    float Height(std::string_view text, const TextStyle& style, float width);
    float LineHeight(const TextStyle& style);
    // Number of lines of the text in that width.
    int LineCount(std::string_view text, const TextStyle& style, float width);

    // Draws the text and returns where its glyphs stand, in screen pixels (empty when none shows).
    Rect Draw(const Rect& rect, std::string_view text, const TextStyle& style);

    // For text fields: the top of the caret before byte `index` of the text drawn in `rect`, and the byte index
    // (a grapheme boundary) nearest a point.
    glm::vec2 CaretPosition(const Rect& rect, std::string_view text, const TextStyle& style, std::size_t index);
    std::size_t IndexAt(const Rect& rect, std::string_view text, const TextStyle& style, glm::vec2 point);

    // Glyph atlas pages (for tests and diagnostics).
    int AtlasPages() const;
    FontLibrary& Fonts() { return fonts_; }

private:
    const TextLayout& Layout(std::string_view text, const TextStyle& style, float wrapWidthPixels);
    struct Placement;
    Placement Place(const Rect& rect, const TextLayout& layout, const TextStyle& style) const;

    FontLibrary& fonts_;
    Batch2D& batch_;
    std::unique_ptr<GlyphAtlas> atlas_;
    // What a layout depends on besides its text.
    struct LayoutFields {
        const Font* font;
        std::int32_t pixelSize, wrap;  // wrap: the line width in pixels, -1 for no wrapping
        std::uint32_t scale;           // the bits of the pixel scale
        std::uint32_t flags;           // 1: bold, 2: in display order
    };
    using LayoutKey = base::TextKey<LayoutFields>;
    base::TextKeyMap<LayoutFields, std::unique_ptr<TextLayout>> layouts_;
};

}  // namespace engine
