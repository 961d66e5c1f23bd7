/*
 * Holds the shared parts of the message pages: the backdrop, word breaking, wheel scrolling,
 * avatars, translation buttons, the composer and clock text. The functions keep no state of their
 * own; the caller passes in the draft, offset and follow flag and gets them back changed. Drawing
 * and input happen in one call, so each must run on every pass in which its control is to respond.
 * Sending and translating are handed on to the caller's callback and the translation client.
 */
#include "ui/social/Communication.h"

#include "base/Utf8.h"
#include "engine/core/GuiEvent.h"
#include "engine/text/Unicode.h"
#include "online/GameHost.h"
#include "online/translation/ChatTranslationClient.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"

#include <algorithm>
#include <ctime>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;

Rect CommunicationCanvas018(TalloryUI& ui) {
    const float W = ui.layout.W, H = ui.layout.H;
    const float w = std::min(W, 620.0f);
    ui.kit.Art018({0, 0, W, H}, "research-background", engine::ScaleMode::ScaleAndCrop);
    // Besides being returned, the column is stored in `ui.Modal`, so this call changes shared
    // interface state. The art fills the whole screen, not just the column.
    ui.Modal = {(W - w) / 2, 0, w, H};
    return ui.Modal;
}

// Splits the text into alternating runs of blanks and non-blanks and copies all but the over-wide
// ones unchanged, leaving ordinary wrapping to the label. Comparing single bytes works on UTF-8,
// since a space, tab or newline byte never occurs inside a longer character.
std::string WrapChat(std::string_view text, const gui::Style& style, float width) {
    gui::Style measure = style;
    // Wrapping and padding are off while measuring, so that a run reports its full width on one
    // line.
    measure.wrap = false;
    measure.padding = {};
    const auto wide = [&](std::string_view run) { return gui::MeasureSize(std::string(run), measure).x; };
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const bool space = text[at] == ' ' || text[at] == '\n' || text[at] == '\t';
        std::size_t end = at;
        while (end < text.size() && ((text[end] == ' ' || text[end] == '\n' || text[end] == '\t') == space)) ++end;
        const auto run = text.substr(at, end - at);
        if (space || wide(run) <= width) {
            out += run;
        } else {
            std::string line;
            // Cutting only at grapheme boundaries keeps accents and joined emoji whole.
            // Neighbouring bounds enclose one element, hence the loop stops one short.
            const auto bounds = engine::GraphemeBoundaries(run);
            for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
                const auto element = run.substr(bounds[i], bounds[i + 1] - bounds[i]);
                // With a width of 100 and twelve elements of 20 each, the lines hold 5, 5 and 2.
                // An element wider than the limit still gets a line of its own, because a break
                // needs a non-empty line; this also avoids blank lines.
                if (!line.empty() && wide(line + std::string(element)) > width) {
                    out += line + "\n";
                    line.clear();
                }
                line += element;
            }
            out += line;
        }
        at = end;
    }
    return out;
}

void ConversationWheel018(const Rect& viewport, glm::vec2& scroll, float maximum, bool& follow) {
    if (gui::EventType() != engine::GuiEventType::ScrollWheel || !viewport.Contains(gui::PointerPosition())) return;
    // A notch moves a fifth of the list, as the toolkit's own scroll views do.
    const float step = std::max(30.0f, viewport.height / 5);
    // A view 400 high moves 80 per unit of wheel delta, and one under 150 high moves the minimum
    // of 30. When everything fits, `maximum` is 0, so the offset stays 0 and following turns on.
    scroll.y = std::clamp(scroll.y + gui::CurrentEvent().delta.y * step, 0.0f, maximum);
    follow = scroll.y >= maximum - 0.5f;
    // Consumed even at either end of the list, so that nothing drawn later scrolls by the same
    // event.
    gui::UseEvent();
}

void CommunicationAvatar018(TalloryUI& ui, const Rect& r, int player) {
    ui.kit.Tile018(r);
    ui.portraits.KeeperAvatar({r.x + 3, r.y + 3, r.width - 6, r.height - 6}, player);
    // The button is invisible and covers the whole tile; an id of 0 or less shows an avatar that
    // can't be tapped.
    if (player > 0 && gui::PushButton(r, {}, gui::EmptyStyle())) ui.OpenPlayerTallory(player);
}

void Translation018(TalloryUI& ui, const Rect& r, const std::string& channel, int id, const std::string& text) {
    auto* translation = ui.app ? ui.app->Find<online::ChatTranslationClient>() : nullptr;
    if (!translation) return;
    std::string label = translation->Label(channel, id, text);
    // The offer ends in the language's own name, which the table leaves as it is, so only its fixed part is looked up.
    if (label.starts_with("Translate · ")) label = Locale020::F("Translate · {0}", translation->LanguageName());
    // One caption size in every state, so that the button does not change its lettering when it is pressed; a
    // longer translation shrinks to fit.
    const float size = r.width < 115 ? 12 : 13;
    // `Busy` is not asked about one message, so a running translation disables every such button
    // at once.
    if (ui.kit.Action018(r, label, {}, !translation->Busy(), false, size)) translation->Toggle(channel, id, text);
}

std::string Composer018(TalloryUI& ui, const Rect& r, const std::string& value, std::size_t limit,
                        std::string_view field, bool busy, const std::function<void(std::string)>& send) {
    ui.kit.ServicePanel018(r);
    const std::string name(field);
    std::string text =
        ui.entry.EntryBox({r.x + 13, r.y + 13, r.width - 118, r.height - 41}, value, static_cast<int>(limit), name,
                          true, true, nullptr, "Type your message…", true);
    // Trimming serves only to refuse a blank message; the text is sent as typed.
    const bool ready = !busy && !base::utf8::Trim(text).empty();
    const bool pressed = ui.kit.Action018({r.x + r.width - 95, r.y + 14, 81, r.height - 42}, busy ? "Sending…" : "Send",
                                          {}, ready);
    // Return needs `ready` checked here, since it bypasses the disabled button. Typing ends before
    // the callback runs, and the text is returned even after sending, so emptying the draft is
    // left to the caller.
    if (pressed || (ready && TextEntry::ReturnPressed(name))) {
        ui.entry.EndChatTyping();
        send(text);
    }
    // Counts UTF-16 units, so an emoji outside the basic plane, such as 😀, adds two.
    ui.kit.Label({r.x + 15, r.y + r.height - 28, r.width - 31, 20},
                 std::to_string(base::utf8::Utf16Length(text)) + " / " + std::to_string(limit),
                 ui.kit.Label018(11, engine::TextAlign::MiddleRight));
    return text;
}

std::string EntryLine(TalloryUI& ui, const Rect& r, const std::string& value, std::size_t limit,
                      std::string_view field) {
    return ui.entry.EntryBox(r, value, static_cast<int>(limit), std::string(field), false, false);
}

std::string LocalClock(double unixSeconds) {
    // The cast drops fractions of a second: 3599.9 becomes 3599, which reads 00:59 where local
    // time is UTC.
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[8];
    std::strftime(text, sizeof text, "%H:%M", &local);
    return text;
}

}  // namespace ui
