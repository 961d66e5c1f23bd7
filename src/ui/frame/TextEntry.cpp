/*
 * Keeps text entry going across GUI passes, whether typed in the plug-in's editor or in place. A
 * plug-in reply is checked and stored when it arrives, then picked up once by the next read of its
 * field, which also cuts it to the limit. Drawing a scrollable box records its screen area and its
 * furthest scroll, and the drag handlers use both later to move the stored offset. Request, field
 * and account together tie a reply to the editor that is open, so closing that editor makes its
 * late replies fail the check.
 */
#include "ui/frame/TextEntry.h"

#include "base/Crypto.h"
#include "base/Utf8.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/PhoneBridge.h"
#include "online/GameHost.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/LocalizedGUI020.h"
#include "ui/frame/StyleSheet.h"
#include "ui/frame/TalloryUI.h"

#include <algorithm>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;

namespace {
constexpr float kLineHeight = 48, kDraftMinimum = 48, kDraftMaximum = 120, kLongMinimum = 150, kScrollBar = 16;
constexpr int kComposerLimit = 100;

// A zero or negative limit becomes 0 here rather than wrapping round to a huge unsigned length.
std::size_t Units(int limit) { return limit > 0 ? static_cast<std::size_t>(limit) : 0; }

// Limits count UTF-16 units, not bytes, so a character outside the basic plane uses two. With a
// limit of 0 or less the text comes back whole.
std::string Cut(std::string_view text, int limit) {
    return limit > 0 ? std::string(base::utf8::CutUtf16(text, Units(limit))) : std::string(text);
}
}  // namespace

// ---- Native editor ---------------------------------------------------------------------------------------------

bool NativeText018::Available() { return engine::PhoneBridge::HasClass(kPlugin); }

// The empty-request test matters: with no editor open the stored request is empty, and a reply
// with an empty request would otherwise match it.
bool NativeText018::AcceptNativeText018(const NativeTextReply018& reply, std::string_view request,
                                        std::string_view field, int owner) {
    return !request.empty() && reply.request == request && reply.field == field && reply.owner == owner;
}

bool NativeText018::OpenNativeText018(const std::string& value, int limit, const std::string& field, int owner,
                                      const std::string& objectName) {
    if (!UsesNative(field)) return false;
    try {
        // Closing first tells the plug-in to drop the former request and clears its flags, so
        // unread text from it cannot reach the new field.
        EndNativeText018();
        nativeRequest018 = base::NewGuid();
        nativeField018 = field;
        nativeLimit018 = limit;
        nativeValue018 = value;
        nativeOwner018 = owner;
        nativeUpdated018 = false;
        nativeDone018 = false;
        // The request state is filled in before this call, so a reply can already be matched as
        // soon as the plug-in has the request.
        engine::PhoneBridge::CallStatic(kPlugin, "open", {objectName, nativeRequest018, owner, field, value, limit});
        return true;
    } catch (const std::exception&) {
        EndNativeText018();
        return false;
    }
}

bool NativeText018::OnNativeText018(std::string_view json, int currentOwner) {
    const auto reply = base::TryFromJson<NativeTextReply018>(json);
    if (!reply) return false;
    // The account is compared twice, with the reply's own owner and with the owner stored at
    // opening, so text typed under one account is refused after a switch to another.
    if (!AcceptNativeText018(*reply, nativeRequest018, nativeField018, currentOwner) || nativeOwner018 != currentOwner)
        return false;
    // A newer reply overwrites one that has not been read yet; only the latest text is kept.
    nativeValue018 = Cut(reply->text, nativeLimit018);
    nativeUpdated018 = true;
    nativeDone018 = reply->done;
    return true;
}

std::string NativeText018::ReadNativeText018(const std::string& value, std::string_view field, int currentOwner) {
    // After an account change the editor is closed and the caller's text stands. With no request
    // open the close sends nothing, so repeating it each pass is harmless.
    if (nativeOwner018 != currentOwner) {
        EndNativeText018();
        return value;
    }
    if (nativeField018 != field || !nativeUpdated018) return value;
    // The reply is used up here. A second read in the same pass returns the value it was given,
    // which lets ChatInput and LongInput read first for the size and EntryBox read again.
    nativeUpdated018 = false;
    std::string text = nativeValue018;
    // The final reply is delivered before the request is forgotten. Clearing the request here, not
    // on arrival, keeps the field name available for this last read.
    if (nativeDone018) {
        nativeField018.clear();
        nativeRequest018.clear();
        nativeDone018 = false;
    }
    return text;
}

void NativeText018::EndNativeText018() {
    // The request is still needed for the close message, so the fields are cleared only
    // afterwards, even when the call throws.
    if (!nativeRequest018.empty()) {
        try {
            engine::PhoneBridge::CallStatic(kPlugin, "close", {nativeRequest018});
        } catch (const std::exception&) {
            // The editor is forgotten either way.
        }
    }
    nativeValue018.clear();
    nativeField018.clear();
    nativeRequest018.clear();
    nativeUpdated018 = false;
    nativeDone018 = false;
}

// ---- Entry boxes -----------------------------------------------------------------------------------------------

gui::Style TextEntry::CommunicationInput018(bool multiline) {
    // The background is built on first use and shared by later styles. The style itself is a copy
    // of the body style, so changes to it stay local.
    if (!entryBackground018)
        entryBackground018 = Bevel017({.055f, .12f, .3f, 1}, {.025f, .045f, .13f, 1}, {.52f, .64f, .85f, 1});
    gui::Style style = ui.styles.body;
    style.richText = false;
    style.wrap = multiline;
    style.size = 18;
    style.align = multiline ? engine::TextAlign::UpperLeft : engine::TextAlign::MiddleLeft;
    style.border = {16, 16, 16, 16};
    style.padding = gui::Edges::All(12);
    style.clip = true;
    style.SetBackground(entryBackground018);
    style.SetTextColor(Color::White());
    return style;
}

std::string TextEntry::ReadEntryKeyboard(const std::string& value, int limit, const std::string& field) {
    const int owner = ui.app ? ui.app->AccountId() : 0;
    const std::string text = native.ReadNativeText018(value, field, owner);
    // Any difference counts as typing, including text that came from a native reply.
    if (text != value) ui.lastKeyboardAt = engine::Time::Unscaled();
    return Cut(text, limit);
}

float TextEntry::TextHeight(std::string_view text, const gui::Style& style, float width) const {
    return gui::MeasureHeight(gui::Content(text), style, std::max(1.0f, width));
}

float TextEntry::DraftHeight(std::string_view text, float width) {
    const gui::Style style = CommunicationInput018(true);
    // Measuring 18 units narrower than the box leaves room for the scroll bar. A text measuring 30
    // gives the minimum 48, and one measuring 200 gives 120 and scrolls inside.
    return std::clamp(TextHeight(text, style, width - 18), kDraftMinimum, kDraftMaximum);
}

std::string TextEntry::EntryBox(const Rect& r, const std::string& value, int limit, const std::string& field,
                                bool multiline, bool scrollable, const gui::Style* given, std::string_view placeholder,
                                bool returnSends) {
    const gui::Style style = given ? *given : CommunicationInput018(multiline);
    std::string text = ReadEntryKeyboard(value, limit, field);
    const bool editing = typingField == field;
    const std::string hint = Locale020::T(placeholder);
    const std::string shown = text.empty() ? hint : text;
    // The scroll bar's room is kept only while the text is too long for the box: a text that fits fills it.
    const bool overflows = scrollable && TextHeight(shown, style, r.width) > r.height;
    // For a box 300 by 120 whose text measures 180 high, the inner width is 284. If the text then
    // wraps to 200, the furthest scroll is 80. A text that fits gives 0.
    const float inner = overflows ? std::max(1.0f, r.width - kScrollBar) : r.width;
    const float content = std::max(TextHeight(shown, style, inner), r.height);
    const float maximum = std::max(0.0f, content - r.height);
    glm::vec2 scroll = entryScroll.contains(field) ? entryScroll[field] : glm::vec2{0, 0};
    const bool nativeEditor = NativeText018::UsesNative(field) && NativeText018::Available();
    // The toolkit's field keeps its own caret in sight; the phone's editor types at the end.
    if (nativeEditor && editing && text != lastEntryText) scroll.y = maximum;

    Rect box = r;
    if (scrollable) {
        const Rect pixels = gui::ToScreen(r);
        // A field drawn twice in one pass keeps only its last area. The area is taken from the
        // outer rectangle before the scroll view opens, since the box inside starts again at 0, 0.
        std::erase_if(entryRegions, [&](const auto& region) { return region.first == field; });
        entryRegions.emplace_back(field, pixels);
        entryMaximum[field] = maximum;
        scroll = gui::OpenScrollView(r, scroll, {0, 0, inner, content}, {.horizontalBar = gui::BarMode::Never});
        box = {0, 0, inner, content};
    }

    if (nativeEditor) {
        if (gui::PushButton(box, gui::Content(shown), style)) {
            const int owner = ui.app ? ui.app->AccountId() : 0;
            native.OpenNativeText018(text, limit, field, owner, ui.GetEntity().Name());
        }
    } else {
        // The name must be set just before the edit field, because it applies to the next control.
        // Focus tests and Return detection look the field up by this name.
        gui::NameNextControl(ControlName(field));
        const std::string edited = gui::EditText(box, text, style, {.maxLength = Units(limit), .multiline = multiline, .returnSends = returnSends});
        const bool focused = gui::FocusedName() == ControlName(field);
        // Only the box that held the typing mark may clear it; other unfocused boxes leave it
        // alone, or they would end typing elsewhere.
        if (focused) typingField = field;
        else if (editing) typingField.clear();
        if (edited != text) ui.lastKeyboardAt = engine::Time::Unscaled();
        text = edited;
        // The hint is drawn over the empty field as a label. Its backgrounds are removed so that
        // the field's own stays visible beneath.
        if (text.empty() && !focused) {
            gui::Style faint = style;
            faint.SetTextColor({.55f, .65f, .76f, 1});
            faint.normal.background = nullptr;
            faint.hover.background = nullptr;
            faint.active.background = nullptr;
            faint.focused.background = nullptr;
            LocalizedGUI020::Label(box, hint, faint);
        }
    }

    if (scrollable) {
        gui::CloseScrollView();
        // The offset is clamped on saving, so a text that got shorter cannot leave the box
        // scrolled past its end.
        entryScroll[field] = {0, std::clamp(scroll.y, 0.0f, maximum)};
    }
    if (typingField == field) lastEntryText = text;
    return text;
}

std::string TextEntry::ChatInput(const std::string& value, int limit, const std::string& field) {
    // Reading before layout lets the box take the height of the newest text in this same pass.
    const std::string text = ReadEntryKeyboard(value, limit, field);
    const float width = std::max(1.0f, ui.Modal.width - 66);
    // A limit of exactly 100 still gives the one-line box of height 48; 300 gives a composer.
    const bool composer = limit > kComposerLimit;
    const float height = composer ? DraftHeight(text, width) : kLineHeight;
    const Rect r = gui::Reserve(width, height, {.width = width, .height = height});
    return EntryBox(r, text, limit, field, composer, true);
}

std::string TextEntry::LongInput(const std::string& value, int limit, const std::string& field) {
    std::string text = ReadEntryKeyboard(value, limit, field);
    const float width = std::max(1.0f, ui.Modal.width - 66);
    const gui::Style style = CommunicationInput018(true);
    const float grown = std::max(kLongMinimum, TextHeight(text, style, width));
    if (text != value) {
        const float before = std::max(kLongMinimum, TextHeight(value, style, width));
        // The page moves down by the growth, so the end of the text keeps its place on screen.
        // Growing from 160 to 184 scrolls by 24; growth within the 150 minimum, or shrinking,
        // scrolls nothing.
        if (grown > before) ui.nav.scroll.y += grown - before;
    }
    const Rect r = gui::Reserve(width, grown, {.width = width, .height = grown});
    text = EntryBox(r, text, limit, field, true, false);
    ui.kit.Text(Locale020::F("{0} / {1} · Scroll to read your full description",
                             static_cast<long long>(base::utf8::Utf16Length(text)), limit),
                ui.styles.small);
    return text;
}

bool TextEntry::ReturnPressed(std::string_view field) { return gui::ReturnPressed(ControlName(field)); }

void TextEntry::EndChatTyping() {
    native.EndNativeText018();
    // Focus is dropped only if it is on the entry being typed in, so another focused control keeps
    // it. The test needs the field name, so that is cleared last.
    if (!typingField.empty() && gui::FocusedName() == ControlName(typingField)) gui::DropFocus();
    typingField.clear();
}

bool TextEntry::ScrollEntry(const engine::Touch& touch) {
    const float screenHeight = static_cast<float>(engine::Screen::Height());
    // Touches count y from the bottom, regions from the top: on a 1000-pixel screen a touch at 300
    // becomes 700. Movement is divided by the interface scale, floored at 0.1 to avoid dividing by
    // zero.
    return ScrollEntryAt({touch.position.x, screenHeight - touch.position.y},
                         touch.deltaPosition.y / std::max(ui.layout.scale, 0.1f));
}

bool TextEntry::ScrollEntryAt(glm::vec2 pixels, float movementY) {
    for (const auto& [field, region] : entryRegions) {
        if (!region.Contains(pixels)) continue;
        glm::vec2& s = entryScroll[field];
        const auto maximum = entryMaximum.find(field);
        s.y = std::clamp(s.y + movementY, 0.0f, maximum == entryMaximum.end() ? 0.0f : maximum->second);
        // The touch is taken even when the box is already at its end and does not move. Where
        // areas overlap, the first one drawn wins.
        return true;
    }
    return false;
}

}  // namespace ui
