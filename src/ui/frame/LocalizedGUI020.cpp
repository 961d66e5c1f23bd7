/*
 * Draws translated text by choosing a font for its script, dimming it under disabled controls,
 * shrinking it to its rectangle and passing it to the GUI. `Label` is the centre: `AsInterface`,
 * then `Style`, then `ShrinkToFit`, and for Arabic also `Fit`, which gets its lines from `Shape`.
 * Two static caches keep the shaped texts and the fitted sizes across calls, and each is emptied
 * whole once it has grown past its limit.
 */
#include "ui/frame/LocalizedGUI020.h"

#include "base/Rounding.h"
#include "base/Utf8.h"
#include "engine/text/ArabicShaper.h"
#include "ui/frame/Locale020.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace gui = engine::gui;
using engine::TextAlign;

namespace {

constexpr float kMinimumLineWidth = 20;
// The smallest size that fitting shaped lines may reach: the floor and fraction of `ShrinkToFit`.
constexpr float kFitFloor = 10, kFitFraction = 0.7f;

bool InRanges(char32_t c) {
    return (c >= 0x0400 && c <= 0x08FF) || (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7FF);
}

// Only the left alignments change; centred and right-aligned text stays where it is, so applying
// this twice equals applying it once.
TextAlign Mirrored(TextAlign align) {
    switch (align) {
    case TextAlign::UpperLeft: return TextAlign::UpperRight;
    case TextAlign::MiddleLeft: return TextAlign::MiddleRight;
    case TextAlign::LowerLeft: return TextAlign::LowerRight;
    default: return align;
    }
}

float SingleLineWidth(const std::string& text, const gui::Style& style) {
    gui::Style line = style;
    line.wrap = false;
    line.displayOrder = true;
    return gui::MeasureSize(gui::Content(text), line).x;
}

// Empty parts are kept: "a,,b" gives three parts and an empty text gives one, so blank lines
// survive in `ShapeLines`. The parts are views into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

}  // namespace

bool LocalizedGUI020::NeedsFont(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size())
        if (InRanges(base::utf8::Next(text, offset))) return true;
    return false;
}

// Not to be applied to its own result: an Arabic size of 13 becomes 15, and a second pass would
// make it 17.
gui::Style LocalizedGUI020::Style(std::string_view text, const gui::Style& style) {
    if (!NeedsFont(text) && Locale020::Language() == "en") return style;
    gui::Style fitted = style;
    if (auto font = Locale020::FontForText(text)) fitted.font = std::move(font);
    if (Locale020::Arabic(text)) {
        if (fitted.size > 0) fitted.size = base::RoundEven(fitted.size * kArabicScale);
        fitted.align = Mirrored(fitted.align);
    }
    return fitted;
}

std::string LocalizedGUI020::Shape(std::string_view text, const gui::Style& style, float width) {
    if (!Locale020::Arabic(text)) return std::string(text);
    // Widths that round to the same whole number share an entry, so 100.2 reuses the lines broken
    // for 99.9.
    const base::TextKeyView<ShapeFields> key{
        text, {static_cast<std::int64_t>(base::RoundEven(static_cast<double>(width))),
               static_cast<std::int32_t>(style.size), style.wrap ? 1u : 0u}};
    if (const auto hit = shaped.find(key); hit != shaped.end()) return hit->second;
    std::string result = ShapeLines(text, style, width);
    if (shaped.size() > kCacheLimit) shaped.clear();
    shaped.emplace(base::TextKey<ShapeFields>(key), result);
    return result;
}

std::string LocalizedGUI020::Fit(std::string_view text, gui::Style& fitted, const engine::Rect& rect) {
    if (!Locale020::Arabic(text) || !fitted.wrap || fitted.size <= 0) return Shape(text, fitted, rect.width);
    // The key takes the size before the loop below lowers it, so the next call with the same
    // starting size finds the fitted one.
    const base::TextKeyView<FitFields> key{text,
                                           {std::lround(rect.width * 4), std::lround(rect.height * 4),
                                            static_cast<std::int64_t>(fitted.size)}};
    if (const auto hit = fits.find(key); hit != fits.end()) {
        fitted.size = hit->second;
        return Shape(text, fitted, rect.width);
    }
    // Size 18 may shrink to 12 (12.6 floored); size 12 stops at 10, because 8 lies under the
    // floor.
    const float minimum = std::max(kFitFloor, std::floor(fitted.size * kFitFraction));
    gui::Style shown = fitted;
    shown.displayOrder = true;
    std::string display = Shape(text, fitted, rect.width);
    while (fitted.size > minimum && gui::MeasureHeight(gui::Content(display), shown, rect.width) > rect.height) {
        fitted.size -= 1;
        shown.size = fitted.size;
        // Line breaks depend on the size, so each step breaks the text again instead of reusing
        // the old lines.
        display = Shape(text, fitted, rect.width);
    }
    if (fits.size() > kCacheLimit) fits.clear();
    fits.emplace(base::TextKey<FitFields>(key), fitted.size);
    return display;
}

// Lines are filled word by word in logical order, and each is shaped only once its words are
// settled. Shaping the whole text first would put it in display order, and breaking it then would
// put the sentence's opening words on the wrong line.
std::string LocalizedGUI020::ShapeLines(std::string_view text, const gui::Style& style, float width) {
    std::string logical(text);
    std::erase(logical, '\r');
    const float limit = std::max(kMinimumLineWidth, width - style.padding.Horizontal());
    std::vector<std::string> lines;
    for (const std::string_view source : Split(logical, '\n')) {
        std::string current;
        for (const std::string_view word : Split(source, ' ')) {
            std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
            // Measures the shaped form, since joined letters differ in width from the plain ones.
            // A word wider than the limit still gets a line, because an empty `current` never
            // breaks.
            if (style.wrap && !current.empty() &&
                SingleLineWidth(engine::ShapeArabicForDisplay(candidate), style) > limit) {
                lines.push_back(engine::ShapeArabicForDisplay(current));
                current = std::string(word);
            } else {
                current = std::move(candidate);
            }
        }
        lines.push_back(engine::ShapeArabicForDisplay(current));
    }
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined += '\n';
        joined += lines[i];
    }
    return joined;
}

gui::Style LocalizedGUI020::AsInterface(const gui::Style& style) {
    if (gui::Enabled()) return style;
    gui::Style dimmed = style;
    for (gui::StateLook* look : {&dimmed.normal, &dimmed.hover, &dimmed.active, &dimmed.focused})
        look->text.a *= kDisabledInk;
    return dimmed;
}

void LocalizedGUI020::Label(const engine::Rect& rect, std::string_view text, const gui::Style& style) {
    gui::Style fitted = Style(text, AsInterface(style));
    // Wrapped text in English keeps its size here; Arabic text among it can still shrink in `Fit`.
    if (!text.empty() && (Locale020::Language() != "en" || !fitted.wrap))
        fitted.size = gui::ShrinkToFit(text, fitted, rect);
    if (Locale020::Arabic(text)) {
        const std::string display = Fit(text, fitted, rect);
        fitted.displayOrder = true;
        gui::DrawLabel(rect, gui::Content(display), fitted);
        return;
    }
    gui::DrawLabel(rect, gui::Content(text), fitted);
}

void LocalizedGUI020::Label(const engine::Rect& rect, std::string_view text) {
    Label(rect, text, gui::CurrentSkin().label);
}

void LocalizedGUI020::Label(const engine::Rect& rect, const gui::Content& content, const gui::Style& style) {
    // A picture content bypasses the font choice, dimming and shrinking done for text.
    if (content.image) gui::DrawLabel(rect, content, style);
    else Label(rect, content.text, style);
}

void LocalizedGUI020::LayoutLabel(std::string_view text, const gui::Style& style, const gui::LayoutOptions& options) {
    const gui::Style fitted = Style(text, AsInterface(style));
    const engine::Rect rect = gui::ReserveFor(gui::Content(text), fitted, options);
    // Passes the original `style`, because `Label` dims and scales by itself; `fitted` would be
    // dimmed to 0.45 of 0.45 and Arabic enlarged twice.
    Label(rect, text, style);
}

}  // namespace ui
