#pragma once
// The label drawer of the interface. It draws text that is already translated (it never translates): it picks a
// font that can show the text's script, shrinks the size a point at a time until the text fits its rectangle, and
// turns Arabic text into presentation forms in display order, broken into lines by measured width. Almost every
// label of every screen is drawn through `Label` or `LayoutLabel`.
//
// Static, main thread only.

#include "base/TextKey.h"
#include "engine/gui/Gui.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

class LocalizedGUI020 {
public:
    static constexpr std::size_t kCacheLimit = 2048;
    // Arabic runs larger than Latin at the same size.
    static constexpr float kArabicScale = 1.15f;

    // The text holds Cyrillic through Arabic, CJK or Hangul, which the default font does not draw.
    static bool NeedsFont(std::string_view text);
    // The style fitted to the text's script: the given style itself for plain text in English, else a copy with the
    // script's font (and, for Arabic, the larger size and mirrored alignment).
    static engine::gui::Style Style(std::string_view text, const engine::gui::Style& style);
    // Arabic text in display order, broken into lines for the width; any other text unchanged.
    static std::string Shape(std::string_view text, const engine::gui::Style& style, float width);
    // `Shape` for the rectangle. Lines broken for display may run longer than the text the layout measured, so a
    // wrapped text is made a point smaller at a time (never below `ShrinkToFit`'s floor) until its lines fit the
    // rectangle's height; `fitted` takes the size drawn.
    static std::string Fit(std::string_view text, engine::gui::Style& fitted, const engine::Rect& rect);

    // A label drawn where controls are disabled is dimmed with the rest of the disabled interface, so that the
    // text of a control that cannot be pressed (a price line, a row) never looks pressable.
    static constexpr float kDisabledInk = 0.45f;
    static engine::gui::Style AsInterface(const engine::gui::Style& style);
    static void Label(const engine::Rect& rect, std::string_view text, const engine::gui::Style& style);
    static void Label(const engine::Rect& rect, const std::string& text, const engine::gui::Style& style) {
        Label(rect, std::string_view(text), style);
    }
    static void Label(const engine::Rect& rect, const char* text, const engine::gui::Style& style) {
        Label(rect, std::string_view(text ? text : ""), style);
    }
    static void Label(const engine::Rect& rect, std::string_view text);
    // A content with a picture is drawn plainly; otherwise its text is drawn as a label.
    static void Label(const engine::Rect& rect, const engine::gui::Content& content, const engine::gui::Style& style);
    // Reserves a rectangle for the text in the current layout group and draws it there.
    static void LayoutLabel(std::string_view text, const engine::gui::Style& style,
                            const engine::gui::LayoutOptions& options = {});

    static std::size_t ShapedCount() { return shaped.size(); }

private:
    static std::string ShapeLines(std::string_view text, const engine::gui::Style& style, float width);
    // What a shaped text depends on besides the text.
    struct ShapeFields {
        std::int64_t width;  // rounded
        std::int32_t size;
        std::uint32_t wrap;
    };
    static inline base::TextKeyMap<ShapeFields, std::string> shaped;
    // What a fitted size depends on besides the text.
    struct FitFields {
        std::int64_t width, height;  // in quarter units
        std::int64_t size;
    };
    static inline base::TextKeyMap<FitFields, float> fits;
};

}  // namespace ui
