#pragma once
// The drawing routines the gate and settings screens are built from: labels and headings of the full-screen pages,
// the blue, teal and gold art buttons, layout texts and buttons, framed panels, pictures and bars.

#include "engine/gui/Gui.h"

#include <memory>
#include <string_view>

namespace engine {
class Texture;
}

namespace ui {

class TalloryUI;

namespace gatekit {

// Art of the interface by name under "Art/UI018/", through the resource cache; null when missing.
std::shared_ptr<engine::Texture> UiArt(std::string_view name);
// A copy of `body`: that size and alignment, rich text off, no padding, white text.
engine::gui::Style Label018(const TalloryUI& ui, float size, engine::TextAlign align);
// A translated, bold, single-line heading with a dark shadow.
void Heading018(const TalloryUI& ui, const engine::Rect& r, std::string_view key, float size, engine::TextAlign align);
// A blue (teal when `teal`) art button with a translated caption; true when pressed.
bool Action018(const TalloryUI& ui, const engine::Rect& r, std::string_view key, bool enabled = true,
               bool teal = false);
// The gold primary button with a dark caption.
bool GoldAction018(const TalloryUI& ui, const engine::Rect& r, std::string_view key, bool enabled = true);
// A layout row button: the blue art button over a rectangle reserved for the translated caption.
bool Btn(const TalloryUI& ui, std::string_view key, bool enabled = true);
// A layout label of the text, untranslated (the skin's body style when none).
void Text(const TalloryUI& ui, std::string_view text, const engine::gui::Style* style = nullptr);
// The framed panel of the service screens.
void ServicePanel018(const engine::Rect& r);
// The background of a settings row.
void SettingsRow018(const engine::Rect& r);
void Art018(const engine::Rect& r, std::string_view name, engine::ScaleMode mode);
// A bar filled to `value` (0-1) in the colour.
void Bar(const TalloryUI& ui, const engine::Rect& r, float value, engine::Color color);
// A rounded panel: shadow, edge and fill.
void Surface(const engine::Rect& r, engine::Color fill, engine::Color edge);

// A vertical layout group in the card style.
struct CardScope {
    explicit CardScope(const TalloryUI& ui);
    ~CardScope();
    CardScope(const CardScope&) = delete;
    CardScope& operator=(const CardScope&) = delete;
};

}  // namespace gatekit
}  // namespace ui
