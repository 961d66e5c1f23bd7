#pragma once
// Text entry boxes. On a phone, chat and private messages are typed in the plug-in's native editor, which sends the
// text back as replies (`NativeText018`); every other box, and every box where no plug-in exists (a desktop), is
// edited in place with caret, selection, clipboard and composed input. Callers keep their text: each pass they pass
// the last text in and store what comes back.
//
//     draft = ui.entry.ChatInput(draft, 300, "guild-search");
//     bulletin = ui.entry.LongInput(bulletin, 500, "guild-bulletin");
//
// A scrollable box registers where it was drawn, so that a one-finger drag over it scrolls the box instead of the
// page (`ScrollEntry`); the wheel scrolls it too.

#include "base/Json.h"
#include "engine/core/Input.h"
#include "engine/gui/Gui.h"

#include <glm/vec2.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

class TalloryUI;

// A reply of the native editor.
struct NativeTextReply018 {
    std::string request;
    std::string field;
    std::string text;
    int owner = 0;
    bool done = false;
    JSON_FIELDS(request, field, text, owner, done);
};

// The bridge to the plug-in's native editor: one open request at a time, for one field and one account.
class NativeText018 {
public:
    static constexpr std::string_view kPlugin = "com.quillmoortallory.game.QuillmoorTextEntry";
    static constexpr std::string_view kReceiver = "OnNativeText018";

    // Only chat and private messages use the native editor.
    static bool UsesNative(std::string_view field) { return field == "message" || field == "private-message"; }
    // The plug-in exists on this platform.
    static bool Available();
    static bool AcceptNativeText018(const NativeTextReply018& reply, std::string_view request, std::string_view field,
                                    int owner);

    // Opens the editor for the field under a new request; false (and nothing open) when the field does not use it
    // or the plug-in cannot be reached.
    bool OpenNativeText018(const std::string& value, int limit, const std::string& field, int owner,
                           const std::string& objectName);
    // A reply of the plug-in; true when it was taken. `now` is unscaled time.
    bool OnNativeText018(std::string_view json, int currentOwner);
    // The newest text for the field, once per reply; else `value`.
    std::string ReadNativeText018(const std::string& value, std::string_view field, int currentOwner);
    // Closes the editor and forgets the request.
    void EndNativeText018();

    std::string nativeRequest018, nativeField018, nativeValue018;
    int nativeOwner018 = 0, nativeLimit018 = 0;
    bool nativeUpdated018 = false, nativeDone018 = false;
};

class TextEntry {
public:
    static constexpr std::string_view kPlaceholder = "Tap to type…";

    explicit TextEntry(TalloryUI& owner) : ui(owner) {}

    // The entry style: a dark bevelled well, white text, padding 12, clipped.
    engine::gui::Style CommunicationInput018(bool multiline);
    // The current text of the field: a native editor's newest reply, else `value`.
    std::string ReadEntryKeyboard(const std::string& value, int limit, const std::string& field);
    // The height of a message composer for the text, 48 to 120.
    float DraftHeight(std::string_view text, float width);
    // Draws a box and returns its current text. The placeholder is given in English and shown translated, as a
    // button's caption is. `returnSends`: in a multi-line box Return is left to the caller (see `ReturnPressed`) and
    // Shift+Return starts a new line.
    std::string EntryBox(const engine::Rect& r, const std::string& value, int limit, const std::string& field,
                         bool multiline, bool scrollable, const engine::gui::Style* style = nullptr,
                         std::string_view placeholder = kPlaceholder, bool returnSends = false);
    // Return was pressed in this pass in the box of that field.
    static bool ReturnPressed(std::string_view field);
    // A layout box as wide as the page less its margins: one line, or a composer when the limit is above 100.
    std::string ChatInput(const std::string& value, int limit, const std::string& field);
    // A layout description box that grows with its text, with its length below.
    std::string LongInput(const std::string& value, int limit, const std::string& field);

    // Ends native and in-place typing (navigation, sending, account changes).
    void EndChatTyping();
    // Called by the GUI pass before any box draws.
    void BeginPass() { entryRegions.clear(); }
    // A one-finger move over a registered box scrolls that box; true when one took it.
    bool ScrollEntry(const engine::Touch& touch);
    // The same on an interface-unit movement at a screen point from the top-left (tests and the wheel).
    bool ScrollEntryAt(glm::vec2 pixels, float movementY);

    NativeText018 native;
    std::string typingField;  // the field being edited in place
    std::string lastEntryText;
    std::map<std::string, glm::vec2, std::less<>> entryScroll;
    // Where each scrollable box was drawn in this pass, in screen pixels from the top-left, in drawing order.
    std::vector<std::pair<std::string, engine::Rect>> entryRegions;
    std::map<std::string, float, std::less<>> entryMaximum;

private:
    static std::string ControlName(std::string_view field) { return "entry:" + std::string(field); }
    float TextHeight(std::string_view text, const engine::gui::Style& style, float width) const;

    TalloryUI& ui;
    std::shared_ptr<engine::Texture> entryBackground018;
};

}  // namespace ui
