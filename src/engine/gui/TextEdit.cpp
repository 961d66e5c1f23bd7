// Text entry: one line, several lines, or masked. The focused field keeps its caret, selection and scroll in the
// toolkit; the text itself stays the caller's, passed in and returned on every pass.

#include "base/Utf8.h"
#include "engine/core/Input.h"
#include "engine/gui/ToolkitState.h"
#include "engine/platform/Clipboard.h"
#include "engine/text/Unicode.h"

#include <algorithm>

namespace engine::gui {
namespace {

namespace utf8 = base::utf8;

// The text as shown: masked, with the input method's composition at the caret; and the way between indexes of
// the caller's text and of the shown one.
struct Shown {
    std::string text;
    std::string_view mask;
    std::string_view composition;
    std::string_view value;
    std::size_t caret = 0;  // in the value

    std::size_t Masked(std::size_t index) const {
        if (mask.empty()) return index;
        return utf8::CodePointCount(value.substr(0, index)) * mask.size();
    }
    std::size_t FromValue(std::size_t index) const {
        const std::size_t at = Masked(index);
        return index >= caret && !composition.empty() && index > caret ? at + composition.size() : at;
    }
    std::size_t ToValue(std::size_t shown) const {
        const std::size_t caretShown = Masked(caret);
        if (!composition.empty()) {
            if (shown > caretShown && shown < caretShown + composition.size()) return caret;
            if (shown >= caretShown + composition.size()) shown -= composition.size();
        }
        if (mask.empty()) return std::min(shown, value.size());
        std::size_t k = shown / mask.size(), offset = 0;
        while (k-- > 0 && offset < value.size()) utf8::Next(value, offset);
        return offset;
    }
};

Shown MakeShown(std::string_view value, std::string_view mask, std::string_view composition, std::size_t caret) {
    Shown shown{.mask = mask, .composition = composition, .value = value, .caret = caret};
    if (mask.empty()) {
        shown.text.assign(value.substr(0, caret));
    } else {
        for (std::size_t n = utf8::CodePointCount(value.substr(0, caret)); n > 0; --n) shown.text += mask;
    }
    shown.text += composition;
    if (mask.empty()) {
        shown.text += value.substr(caret);
    } else {
        for (std::size_t n = utf8::CodePointCount(value.substr(caret)); n > 0; --n) shown.text += mask;
    }
    return shown;
}

std::size_t PreviousBoundary(std::string_view text, std::size_t index) {
    std::size_t best = 0;
    for (const std::size_t b : GraphemeBoundaries(text))
        if (b < index) best = b;
    return best;
}

std::size_t NextBoundary(std::string_view text, std::size_t index) {
    for (const std::size_t b : GraphemeBoundaries(text))
        if (b > index) return b;
    return text.size();
}

std::size_t Snap(std::string_view text, std::size_t index) {
    index = std::min(index, text.size());
    std::size_t best = 0;
    for (const std::size_t b : GraphemeBoundaries(text))
        if (b <= index) best = b;
    return best;
}

bool IsSpaceAt(std::string_view text, std::size_t index) {
    std::size_t at = index;
    return index < text.size() && utf8::IsWhiteSpace(utf8::Next(text, at));
}

std::size_t WordLeft(std::string_view text, std::size_t index) {
    while (index > 0 && IsSpaceAt(text, PreviousBoundary(text, index))) index = PreviousBoundary(text, index);
    while (index > 0 && !IsSpaceAt(text, PreviousBoundary(text, index))) index = PreviousBoundary(text, index);
    return index;
}

std::size_t WordRight(std::string_view text, std::size_t index) {
    while (index < text.size() && !IsSpaceAt(text, index)) index = NextBoundary(text, index);
    while (index < text.size() && IsSpaceAt(text, index)) index = NextBoundary(text, index);
    return index;
}

// Typed or pasted text as a field takes it: valid UTF-8, no control characters (line feeds only in multi-line
// fields, where a carriage return line feed becomes one line feed).
std::string Clean(std::string_view typed, bool multiline) {
    const std::string valid = utf8::Sanitize(typed);
    std::string out;
    for (const char32_t c : utf8::CodePoints(valid)) {
        if (c == '\r') continue;
        if (c == '\n') {
            out += multiline ? '\n' : ' ';
            continue;
        }
        if (c < 0x20 || c == 0x7f) continue;
        utf8::Append(out, c);
    }
    return out;
}

class Editor {
public:
    Editor(EditMemory& memory, std::string& value, const EditOptions& options)
        : m_(memory), value_(value), options_(options) {}

    bool HasSelection() const { return m_.caret != m_.anchor; }
    std::size_t From() const { return std::min(m_.caret, m_.anchor); }
    std::size_t To() const { return std::max(m_.caret, m_.anchor); }

    void Move(std::size_t to, bool extend) {
        m_.caret = std::min(to, value_.size());
        if (!extend) m_.anchor = m_.caret;
    }

    void Insert(std::string_view typed) {
        std::string text = Clean(typed, options_.multiline);
        if (options_.maxLength > 0) {
            const std::size_t kept = utf8::Utf16Length(value_) - utf8::Utf16Length(Selected());
            const std::size_t room = options_.maxLength > kept ? options_.maxLength - kept : 0;
            text = std::string(utf8::CutUtf16(text, room));
        }
        if (text.empty() && !HasSelection()) return;
        const std::size_t from = From();
        value_.replace(from, To() - from, text);
        Move(from + text.size(), false);
    }

    void Erase(bool forward, bool word) {
        if (!HasSelection()) {
            if (forward) m_.anchor = word ? WordRight(value_, m_.caret) : NextBoundary(value_, m_.caret);
            else m_.anchor = word ? WordLeft(value_, m_.caret) : PreviousBoundary(value_, m_.caret);
        }
        Insert({});
    }

    std::string Selected() const { return value_.substr(From(), To() - From()); }

    std::size_t LineStart() const {
        const std::size_t at = m_.caret == 0 ? std::string::npos : value_.rfind('\n', m_.caret - 1);
        return at == std::string::npos ? 0 : at + 1;
    }
    std::size_t LineEnd() const {
        const std::size_t at = value_.find('\n', m_.caret);
        return at == std::string::npos ? value_.size() : at;
    }

private:
    EditMemory& m_;
    std::string& value_;
    const EditOptions& options_;
};

}  // namespace

std::string EditText(const Rect& rect, std::string_view text, const Style& style, const EditOptions& options) {
    ToolkitState& s = Current();
    std::string name;
    const ControlId id = s.MakeId(ControlKind::Edit, rect, &name);
    std::string value(text);
    if (!name.empty() && name == s.pendingFocus) {
        s.pendingFocus.clear();
        s.focus = id;
        s.focusName = name;
        s.edit = {.id = id, .text = value, .caret = value.size(), .anchor = value.size()};
    }
    if (s.Measuring()) return value;

    EditMemory& memory = s.edit;
    auto takeFocus = [&] {
        if (s.focus != id || memory.id != id) memory = {.id = id, .text = value, .caret = value.size(), .anchor = value.size()};
        s.focus = id;
        s.focusName = name;
        s.focusTaken = true;
    };
    bool focused = s.focus == id && memory.id == id;
    if (focused && memory.text != value) {
        // The caller changed the text: keep the caret where it still can be.
        memory.text = value;
        memory.caret = Snap(value, memory.caret);
        memory.anchor = Snap(value, memory.anchor);
    }

    const Rect inner = style.padding.Inside(rect);
    TextStyle look = s.TextOf(style, ControlState::Normal);
    look.wrap = options.multiline;
    look.clip = false;
    const std::string_view composition = focused ? std::string_view(Input::CompositionString()) : std::string_view();
    auto layoutRect = [&](const Shown& shown) {
        if (options.multiline) {
            const float h = s.text->Height(shown.text, look, std::max(inner.width, 1.0f));
            return Rect{inner.x, inner.y - memory.scroll.y * focused, inner.width, std::max(inner.height, h)};
        }
        const float w = s.text->Width(shown.text, look) + 2;
        return Rect{inner.x - memory.scroll.x * focused, inner.y, std::max(inner.width, w), inner.height};
    };
    Editor editor(memory, value, options);

    if (s.enabled) s.NoteHover(id, rect);
    auto pointAt = [&] {
        const Shown shown = MakeShown(value, options.mask, {}, memory.caret);
        return shown.ToValue(s.text->IndexAt(layoutRect(shown), shown.text, look, s.Pointer()));
    };
    if (s.passType == GuiEventType::KeyDown && s.enabled) s.fieldStops.push_back({id, name, value});
    switch (s.event.type) {
        case GuiEventType::MouseDown:
            if (s.PrimaryButton() && s.enabled && s.Hit(rect)) {
                takeFocus();
                focused = true;
                s.active = id;
                s.activeGrip = Grip::Drag;
                if (s.event.clickCount >= 2) {
                    memory.anchor = 0;
                    memory.caret = value.size();
                } else {
                    editor.Move(pointAt(), s.event.modifiers.shift);
                }
                s.Use();
            }
            break;
        case GuiEventType::MouseDrag:
            if (s.active == id && focused) {
                editor.Move(pointAt(), true);
                s.Use();
            }
            break;
        case GuiEventType::MouseUp:
            if (s.active == id) {
                s.active = 0;
                s.Use();
            }
            break;
        case GuiEventType::KeyDown: {
            if (!focused || !s.enabled) break;
            const GuiEvent& e = s.event;
            const bool shift = e.modifiers.shift, control = e.modifiers.control;
            bool used = true;
            if (!e.text.empty()) {
                editor.Insert(e.text);
            } else {
                switch (e.key) {
                    case Key::Left:
                        if (editor.HasSelection() && !shift) editor.Move(editor.From(), false);
                        else editor.Move(control ? WordLeft(value, memory.caret) : PreviousBoundary(value, memory.caret), shift);
                        break;
                    case Key::Right:
                        if (editor.HasSelection() && !shift) editor.Move(editor.To(), false);
                        else editor.Move(control ? WordRight(value, memory.caret) : NextBoundary(value, memory.caret), shift);
                        break;
                    case Key::Home: editor.Move(control || !options.multiline ? 0 : editor.LineStart(), shift); break;
                    case Key::End:
                        editor.Move(control || !options.multiline ? value.size() : editor.LineEnd(), shift);
                        break;
                    case Key::Up:
                    case Key::Down: {
                        if (!options.multiline) {
                            editor.Move(e.key == Key::Up ? 0 : value.size(), shift);
                            break;
                        }
                        const Shown shown = MakeShown(value, options.mask, {}, memory.caret);
                        const Rect r = layoutRect(shown);
                        const float line = s.text->LineHeight(look);
                        glm::vec2 p = s.text->CaretPosition(r, shown.text, look, shown.FromValue(memory.caret));
                        p.y += (e.key == Key::Up ? -0.5f : 1.5f) * line;
                        if (p.y < r.y) editor.Move(0, shift);
                        else if (p.y > r.YMax()) editor.Move(value.size(), shift);
                        else editor.Move(shown.ToValue(s.text->IndexAt(r, shown.text, look, p)), shift);
                        break;
                    }
                    case Key::Backspace: editor.Erase(false, control); break;
                    case Key::Delete: editor.Erase(true, control); break;
                    case Key::Return:
                        if (options.multiline && (shift || !options.returnSends)) {
                            editor.Insert("\n");
                        } else {
                            used = false;  // left for the caller: a submit
                            s.returnPressed = true;
                        }
                        break;
                    case Key::Tab:
                        if (control) used = false;
                        else s.tabStep = shift ? -1 : 1;
                        break;
                    case Key::A:
                        if (control) {
                            memory.anchor = 0;
                            memory.caret = value.size();
                        } else {
                            used = false;
                        }
                        break;
                    case Key::C:
                    case Key::X:
                        if (!control) {
                            used = false;
                            break;
                        }
                        if (options.mask.empty() && editor.HasSelection()) {
                            Clipboard::SetText(editor.Selected());
                            if (e.key == Key::X) editor.Erase(false, false);
                        }
                        break;
                    case Key::V:
                        if (control) editor.Insert(Clipboard::Text());
                        else used = false;
                        break;
                    default: used = false; break;
                }
            }
            if (used) s.Use();
            break;
        }
        default: break;
    }
    memory.text = focused ? value : memory.text;

    if (s.Repaint()) {
        const ControlState state = focused ? ControlState::Focused : s.StateOf(id, rect);
        s.Draw(rect, {}, style, state);
        look.color = style.Look(state).text;
        Shown shown = MakeShown(value, options.mask, composition, focused ? memory.caret : value.size());
        const float line = s.text->LineHeight(look);
        if (focused) {
            // Keeps the caret in sight.
            const std::size_t caretShown = shown.FromValue(memory.caret) + composition.size();
            const Rect still = options.multiline ? Rect{inner.x, inner.y, inner.width, 1e6f} : Rect{inner.x, inner.y, 1e6f, inner.height};
            const glm::vec2 p = s.text->CaretPosition(still, shown.text, look, caretShown);
            if (options.multiline) {
                const float at = p.y - inner.y;
                if (at - memory.scroll.y > inner.height - line) memory.scroll.y = at - inner.height + line;
                if (at < memory.scroll.y) memory.scroll.y = at;
                const float h = s.text->Height(shown.text, look, std::max(inner.width, 1.0f));
                memory.scroll.y = std::clamp(memory.scroll.y, 0.0f, std::max(0.0f, h - inner.height));
                memory.scroll.x = 0;
            } else {
                const float at = p.x - inner.x, w = s.text->Width(shown.text, look) + 2;
                if (at - memory.scroll.x > inner.width - 2) memory.scroll.x = at - inner.width + 2;
                if (at < memory.scroll.x) memory.scroll.x = at;
                memory.scroll.x = std::clamp(memory.scroll.x, 0.0f, std::max(0.0f, w - inner.width));
                memory.scroll.y = 0;
            }
        }
        const Rect r = layoutRect(shown);
        s.batch.PushClip(inner);
        if (focused && editor.HasSelection()) {
            const glm::vec2 a = s.text->CaretPosition(r, shown.text, look, shown.FromValue(editor.From()));
            const glm::vec2 b = s.text->CaretPosition(r, shown.text, look, shown.FromValue(editor.To()));
            const Color select{0.35f, 0.55f, 1, 0.45f};
            if (std::abs(a.y - b.y) < line / 2) {
                s.batch.DrawRect({a.x, a.y, b.x - a.x, line}, select);
            } else {
                s.batch.DrawRect({a.x, a.y, inner.XMax() - a.x, line}, select);
                if (b.y - a.y > line * 1.5f) s.batch.DrawRect({inner.x, a.y + line, inner.width, b.y - a.y - line}, select);
                s.batch.DrawRect({inner.x, b.y, b.x - inner.x, line}, select);
            }
        }
        s.text->Draw(r, shown.text, look);
        s.Read(r, shown.text);
        const float hair = 1.5f / std::max(s.batch.PixelScale(), 1e-3f);
        if (focused && !composition.empty()) {
            const std::size_t start = shown.FromValue(memory.caret);
            const glm::vec2 a = s.text->CaretPosition(r, shown.text, look, start);
            const glm::vec2 b = s.text->CaretPosition(r, shown.text, look, start + composition.size());
            s.batch.DrawRect({a.x, a.y + line - hair, b.x - a.x, hair}, look.color);
        }
        if (focused) {
            const glm::vec2 p = s.text->CaretPosition(r, shown.text, look, shown.FromValue(memory.caret) + composition.size());
            s.batch.DrawRect({p.x, p.y, hair, line}, look.color);
        }
        s.batch.PopClip();
    }
    return value;
}

std::string EditLine(const Rect& rect, std::string_view text, std::size_t maxLength) {
    return EditText(rect, text, CurrentSkin().textField, {.maxLength = maxLength});
}

std::string EditLines(const Rect& rect, std::string_view text, std::size_t maxLength) {
    return EditText(rect, text, CurrentSkin().textArea, {.maxLength = maxLength, .multiline = true});
}

std::string EditSecret(const Rect& rect, std::string_view text, std::size_t maxLength, std::string_view mask) {
    return EditText(rect, text, CurrentSkin().textField, {.maxLength = maxLength, .mask = std::string(mask)});
}

}  // namespace engine::gui
