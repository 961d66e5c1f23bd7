#pragma once
// The pieces that the chat page, the private conversation page and the communication list pages share: the
// canvas, word breaking of over-long words, the wheel of a message list, the avatar tile, the translation button
// and the composer.

#include "engine/gui/Gui.h"

#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>

namespace ui {

class TalloryUI;

// Full height, min(width, 620) wide and centred, over "research-background"; returns that rectangle.
engine::Rect CommunicationCanvas018(TalloryUI& ui);
// Breaks every run of non-space characters wider than `width` before the element that would overflow it.
std::string WrapChat(std::string_view text, const engine::gui::Style& style, float width);
// The wheel over a message list: a fifth of the list a notch, within 0..maximum; sets follow at the bottom.
void ConversationWheel018(const engine::Rect& viewport, glm::vec2& scroll, float maximum, bool& follow);
void CommunicationAvatar018(TalloryUI& ui, const engine::Rect& r, int player);
void Translation018(TalloryUI& ui, const engine::Rect& r, const std::string& channel, int id, const std::string& text);
// The composer; returns the edited text. `send` gets the text when Send is tapped or Return pressed (Shift+Return
// starts a new line).
std::string Composer018(TalloryUI& ui, const engine::Rect& r, const std::string& value, std::size_t limit,
                        std::string_view field, bool busy, const std::function<void(std::string)>& send);
// A one-line entry box in the frame's entry style; returns the edited text.
std::string EntryLine(TalloryUI& ui, const engine::Rect& r, const std::string& value, std::size_t limit,
                      std::string_view field);
// "HH:mm" in local time.
std::string LocalClock(double unixSeconds);

}  // namespace ui
