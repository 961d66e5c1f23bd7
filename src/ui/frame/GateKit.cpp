/*
 * Draws immediate-mode widgets as free functions over a rectangle: a call paints its art and
 * caption, and a button reports its press from that same call. The art buttons paint a picture or
 * a fallback box, then the caption, and finally lay an invisible button over the same rectangle,
 * so what is seen and what answers cover one area. Captions and headings arrive as keys and are
 * translated here, while Text shows its string as it comes. Art is asked for by name on each call,
 * and nothing is kept between calls.
 */
#include "ui/frame/GateKit.h"

#include "base/Utf8.h"
#include "engine/render/Graphics.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/LocalizedGUI020.h"
#include "ui/frame/TalloryUI.h"

#include <algorithm>
#include <string>

namespace ui::gatekit {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;
using engine::TextAlign;

namespace {

constexpr Color kShadowInk{.04f, .1f, .23f, 1};
constexpr Color kHeadingInk{.91f, .98f, 1, 1};
constexpr Color kGoldCaption{.13f, .08f, .02f, 1};

// The disabled look, and an invisible button that answers only while `enabled`.
bool InvisibleButton(const Rect& r, bool enabled) {
    // The scope lives until the function returns, so the button in the next line is still
    // evaluated under it.
    const gui::EnabledScope scope(enabled);
    return gui::PushButton(r, {}, gui::EmptyStyle());
}

}  // namespace

std::shared_ptr<engine::Texture> UiArt(std::string_view name) {
    // Without a current graphics object there is no texture cache to ask; the callers in this file
    // test for null before they draw.
    auto* graphics = engine::Graphics::Current();
    return graphics ? graphics->Textures().Load("Art/UI018/" + std::string(name)) : nullptr;
}

gui::Style Label018(const TalloryUI& ui, float size, TextAlign align) {
    gui::Style style = ui.styles.body;
    style.size = size;
    style.align = align;
    style.richText = false;
    style.padding = {};
    style.SetTextColor(Color::White());
    return style;
}

void Heading018(const TalloryUI& ui, const Rect& r, std::string_view key, float size, TextAlign align) {
    gui::Style style = Label018(ui, size, align);
    style.bold = true;
    style.wrap = false;
    style.clip = true;
    const std::string text = Locale020::T(key);
    style.SetTextColor(kShadowInk);
    LocalizedGUI020::Label({r.x + 1, r.y + 2, r.width, r.height}, text, style);
    style.SetTextColor(kHeadingInk);
    LocalizedGUI020::Label(r, text, style);
}

bool Action018(const TalloryUI& ui, const Rect& r, std::string_view key, bool enabled, bool teal) {
    // The button's own flag is joined with the state around it, so a button in a disabled group
    // gets the grey box too.
    const bool on = enabled && gui::Enabled();
    if (!on) {
        gui::DrawBox(r, {}, ui.styles.disabled017);
    } else if (auto art = UiArt(teal ? "button-teal" : "button-blue")) {
        // Part of the picture is drawn: the blue art from .17 to .86 of its height, the teal from
        // .14 to .91.
        gui::DrawPicture(r, *art, {.uv = teal ? Rect{0, .14f, 1, .77f} : Rect{0, .17f, 1, .69f}});
    } else {
        gui::DrawBox(r, {}, ui.styles.button);
    }
    // The key is measured, not its translation, so the caption size does not change with the
    // language. A 10-character key gets 12 on a 100-unit button and 16 on a 200-unit one; a single
    // character gets 26 on both.
    const std::size_t length = base::utf8::CodePointCount(key);
    const float size = length == 1 ? 26 : r.width < 115 ? 12 : length < 19 ? 16 : 13;
    LocalizedGUI020::Label(r, Locale020::T(key), Label018(ui, size, TextAlign::MiddleCenter));
    return InvisibleButton(r, on);
}

bool GoldAction018(const TalloryUI& ui, const Rect& r, std::string_view key, bool enabled) {
    const bool on = enabled && gui::Enabled();
    if (!on) gui::DrawBox(r, {}, ui.styles.disabled017);
    else if (auto art = UiArt("button-gold")) gui::DrawPicture(r, *art, {.uv = {0, .16f, 1, .7f}});
    gui::Style caption = Label018(ui, r.width < 140 ? 14 : 18, TextAlign::MiddleCenter);
    caption.SetTextColor(on ? kGoldCaption : Color::White());
    LocalizedGUI020::Label(r, Locale020::T(key), caption);
    return InvisibleButton(r, on);
}

bool Btn(const TalloryUI& ui, std::string_view key, bool enabled) {
    const std::string caption = Locale020::T(key);
    const Rect r = gui::ReserveFor(gui::Content(caption), ui.styles.button, {.minHeight = 48, .stretchWidth = true});
    return Action018(ui, r, key, enabled);
}

void Text(const TalloryUI& ui, std::string_view text, const gui::Style* style) {
    LocalizedGUI020::LayoutLabel(text, style ? *style : ui.styles.body);
}

void ServicePanel018(const Rect& r) {
    if (auto art = UiArt("service-frame")) gui::DrawPicture(r, *art, {.uv = {.018f, .037f, .964f, .925f}});
}

void SettingsRow018(const Rect& r) {
    if (auto art = UiArt("settings-row")) gui::DrawPicture(r, *art, {.uv = {.01f, .24f, .98f, .54f}});
}

void Art018(const Rect& r, std::string_view name, engine::ScaleMode mode) {
    if (auto art = UiArt(name)) gui::DrawPicture(r, *art, {.mode = mode});
}

void Bar(const TalloryUI& ui, const Rect& r, float value, Color color) {
    if (ui.styles.cardTex) gui::DrawPicture(r, *ui.styles.cardTex);
    // Values outside the range stop at its ends: 1.4 fills the bar and -.2 leaves the back bare,
    // while .25 of a 200-unit bar is 50 units.
    const float fill = std::clamp(value, 0.0f, 1.0f);
    if (fill > 0) gui::FillRect({r.x, r.y, r.width * fill, r.height}, color);
}

void Surface(const Rect& r, Color fill, Color edge) {
    gui::FillRect({r.x, r.y + 4, r.width, r.height}, {0, 0, 0, .3f}, 10);
    gui::FillRect(r, edge, 10);
    // The inset of 2 goes with a radius smaller by 2, so the edge shows as an even rim round the
    // corners as well.
    gui::FillRect({r.x + 2, r.y + 2, r.width - 4, r.height - 4}, fill, 8);
}

CardScope::CardScope(const TalloryUI& ui) { gui::OpenColumn(ui.styles.card); }
CardScope::~CardScope() { gui::CloseColumn(); }

}  // namespace ui::gatekit
