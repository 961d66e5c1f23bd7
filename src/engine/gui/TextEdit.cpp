// Text entry: one line, several lines, or masked. The focused field keeps its caret, selection and scroll in the
// toolkit, with a copy of the text taken only when it changes; the text itself stays the caller's, passed in and
// returned on every pass.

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
// the caller's text and of the shown one. A plain text is shown as it stands, without a copy.
class Shown {
public:
    // With neither mask nor composition, `text` views the caller's value directly; otherwise it
    // views `built_`. The mask, composition and value are held as views too, so they must outlive
    // this object. The caret must not lie past the end of the value, or substr throws.
    Shown(std::string_view value, std::string_view mask, std::string_view composition, std::size_t caret)
        : mask_(mask), composition_(composition), value_(value), caret_(caret) {
        if (mask.empty() && composition.empty()) {
            text = value;
            return;
        }
        Append(value.substr(0, caret));
        built_ += composition;
        Append(value.substr(caret));
        text = built_;
    }
    // A copy's `text` could still point into the first object's `built_`, so copying is ruled out.
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;

    std::string_view text;

    // The shown index before any composition is counted in. Each code point becomes one whole
    // mask: with a three-byte mask, index 3 in "aé" (two code points in three bytes) gives 6.
    std::size_t Masked(std::size_t index) const {
        if (mask_.empty()) return index;
        return utf8::CodePointCount(value_.substr(0, index)) * mask_.size();
    }
    // The caret itself maps to the start of the composition; only indexes past it are shifted.
    // Callers that want the place after the composition add its size themselves.
    std::size_t FromValue(std::size_t index) const {
        const std::size_t at = Masked(index);
        return !composition_.empty() && index > caret_ ? at + composition_.size() : at;
    }
    // The way back from FromValue. For "abcd" with the caret at 2 and the composition "xy", the
    // shown text is "abxycd": 3 lies inside the composition and gives 2, while 5 loses the two
    // bytes and gives 3.
    std::size_t ToValue(std::size_t shown) const {
        const std::size_t caretShown = Masked(caret_);
        if (!composition_.empty()) {
            if (shown > caretShown && shown < caretShown + composition_.size()) return caret_;
            if (shown >= caretShown + composition_.size()) shown -= composition_.size();
        }
        if (mask_.empty()) return std::min(shown, value_.size());
        // The division rounds down to a whole mask, then that many code points are walked, so the
        // result falls between code points of the value even when a mask has several bytes.
        std::size_t k = shown / mask_.size(), offset = 0;
        while (k-- > 0 && offset < value_.size()) utf8::Next(value_, offset);
        return offset;
    }

private:
    void Append(std::string_view part) {
        if (mask_.empty()) {
            built_ += part;
            return;
        }
        // One mask per code point, matching the count in Masked; changing one without the other
        // would misplace the caret.
        for (std::size_t n = utf8::CodePointCount(part); n > 0; --n) built_ += mask_;
    }

    std::string_view mask_, composition_, value_;
    std::size_t caret_;  // in the value
    std::string built_;
};

// The last boundary strictly before the index, or 0. Keeping the latest match relies on the
// boundaries coming in ascending order. Moving by grapheme keeps a letter and its combining marks
// together.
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

// The nearest boundary at or before the index, after limiting it to the text. In "e" followed by a
// two-byte combining accent, index 1 falls back to 0.
std::size_t Snap(std::string_view text, std::size_t index) {
    index = std::min(index, text.size());
    std::size_t best = 0;
    for (const std::size_t b : GraphemeBoundaries(text))
        if (b <= index) best = b;
    return best;
}

// Next advances the offset it is given, hence the copy. The end of the text counts as no space,
// and the size is checked before anything is decoded.
bool IsSpaceAt(std::string_view text, std::size_t index) {
    std::size_t at = index;
    return index < text.size() && utf8::IsWhiteSpace(utf8::Next(text, at));
}

// Skips spaces first, then the word before them, so it ends at a word's start: from the end of "ab
// cd  " it goes from 7 to 5, then to 3.
std::size_t WordLeft(std::string_view text, std::size_t index) {
    while (index > 0 && IsSpaceAt(text, PreviousBoundary(text, index))) index = PreviousBoundary(text, index);
    while (index > 0 && !IsSpaceAt(text, PreviousBoundary(text, index))) index = PreviousBoundary(text, index);
    return index;
}

// Skips the rest of the word first and the spaces after it second, landing on the next word's
// start: from 0 in "ab cd" it passes 2 and stops at 3.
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
        // Dropping every carriage return turns a CR LF pair into one line feed; a lone carriage
        // return disappears.
        if (c == '\r') continue;
        if (c == '\n') {
            // In a one-line field the space keeps words from adjoining lines apart.
            out += multiline ? '\n' : ' ';
            continue;
        }
        // This takes out tabs as well, in both kinds of field.
        if (c < 0x20 || c == 0x7f) continue;
        utf8::Append(out, c);
    }
    return out;
}

// Applies edits to the caller's string and keeps caret and anchor in the shared memory. Both are
// byte offsets into the value: the anchor is the end that stays when a selection is extended, the
// caret the end that moves, and equal offsets mean no selection.
class Editor {
public:
    Editor(EditMemory& memory, std::string& value, const EditOptions& options)
        : m_(memory), value_(value), options_(options) {}

    bool HasSelection() const { return m_.caret != m_.anchor; }
    std::size_t From() const { return std::min(m_.caret, m_.anchor); }
    std::size_t To() const { return std::max(m_.caret, m_.anchor); }

    // Only limits the offset to the text and does not look for a grapheme boundary, so callers
    // pass offsets that already lie on one.
    void Move(std::size_t to, bool extend) {
        m_.caret = std::min(to, value_.size());
        if (!extend) m_.anchor = m_.caret;
    }

    // Replaces the selection, or inserts at the caret when there is none. Typing, pasting, new
    // lines and erasing all come through here, so cleaning and the length limit hold for each of
    // them.
    void Insert(std::string_view typed) {
        std::string text = Clean(typed, options_.multiline);
        if (options_.maxLength > 0) {
            // The limit counts UTF-16 units, and the selected text is about to go, so its length
            // is free again: with a limit of 10 and 9 units of which 3 are selected, 6 are kept
            // and 4 fit.
            const std::size_t kept = utf8::Utf16Length(value_) - utf8::Utf16Length(Selected());
            // These are unsigned numbers; a text already over the limit must give 0 here, not wrap
            // round to a huge room.
            const std::size_t room = options_.maxLength > kept ? options_.maxLength - kept : 0;
            text = std::string(utf8::CutUtf16(text, room));
        }
        // An empty insertion goes on when something is selected, because the replacement then
        // deletes it. Erase depends on this.
        if (text.empty() && !HasSelection()) return;
        const std::size_t from = From();
        value_.replace(from, To() - from, text);
        edited_ = true;
        // Has to follow the replacement, since Move limits the caret to the size of the text as it
        // is now.
        Move(from + text.size(), false);
    }

    // Whether this pass changed the text.
    bool Edited() const { return edited_; }

    // Without a selection, the anchor is first moved over the grapheme or word to delete, and
    // Insert then removes that range. At either end of the text the range is empty and nothing
    // counts as edited. With a selection, direction and word are ignored.
    void Erase(bool forward, bool word) {
        if (!HasSelection()) {
            if (forward) m_.anchor = word ? WordRight(value_, m_.caret) : NextBoundary(value_, m_.caret);
            else m_.anchor = word ? WordLeft(value_, m_.caret) : PreviousBoundary(value_, m_.caret);
        }
        Insert({});
    }

    std::string Selected() const { return value_.substr(From(), To() - From()); }

    std::size_t LineStart() const {
        // The search starts one before the caret, so a line feed at the caret counts as the end of
        // this line: in "ab\ncd", caret 2 gives 0 and caret 3 gives 3. At 0 the subtraction would
        // wrap round and search the whole text, hence the separate case.
        const std::size_t at = m_.caret == 0 ? std::string::npos : value_.rfind('\n', m_.caret - 1);
        return at == std::string::npos ? 0 : at + 1;
    }
    // Looks for line feeds only, so End goes past the points where a long line merely wraps.
    std::size_t LineEnd() const {
        const std::size_t at = value_.find('\n', m_.caret);
        return at == std::string::npos ? value_.size() : at;
    }

private:
    EditMemory& m_;
    std::string& value_;
    const EditOptions& options_;
    bool edited_ = false;
};

// One pass of one text field: the focus it holds, the event it takes and what it draws. The caller's text is
// `value`, edited in place.
class FieldPass {
public:
    // The field counts as focused only if the shared memory is also its own; otherwise caret and
    // selection would be those of another field. Value, style and options are held by reference
    // and must outlive the pass.
    FieldPass(ToolkitState& s, ControlId id, std::string name, std::string& value, const Rect& rect, const Style& style,
              const EditOptions& options)
        : s_(s),
          id_(id),
          name_(std::move(name)),
          value_(value),
          rect_(rect),
          style_(style),
          options_(options),
          memory_(s.edit),
          focused_(s.focus == id && memory_.id == id),
          inner_(style.padding.Inside(rect)),
          look_(s.TextOf(style, ControlState::Normal)),
          composition_(focused_ ? std::string_view(Input::CompositionString()) : std::string_view()),
          editor_(memory_, value, options) {
        // Wrapping follows the kind of field, whatever the style says. Clipping is turned off in
        // the text style because Draw sets a clip rectangle of its own.
        look_.wrap = options.multiline;
        look_.clip = false;
        if (focused_ && memory_.text != value_) {
            // The caller changed the text: keep the caret where it still can be.
            memory_.Keep(value_);
            // The new text may be shorter or have its graphemes elsewhere, so both ends of the
            // selection are brought back to valid boundaries.
            memory_.caret = Snap(value_, memory_.caret);
            memory_.anchor = Snap(value_, memory_.anchor);
        }
    }

    // Takes the pass's event and then compares the caret with its earlier place. It must run
    // before Draw, which shows the edited value and uses the `moved` mark set here.
    void Handle() {
        const bool hadFocus = focused_;
        const std::size_t caretBefore = memory_.caret;
        if (s_.enabled) s_.NoteHover(id_, rect_);
        // Every enabled field adds itself in a key-down pass, focused or not. It does so before
        // handling the key, so the size is that of the text before this event.
        if (s_.passType == GuiEventType::KeyDown && s_.enabled) s_.fieldStops.push_back({id_, name_, value_.size()});
        switch (s_.event.type) {
            case GuiEventType::MouseDown:
                Press();
                break;
            case GuiEventType::MouseDrag:
                if (s_.active == id_ && focused_) {
                    // Extending leaves the anchor where the press put it, so the drag selects from
                    // there to the pointer.
                    editor_.Move(PointAt(), true);
                    s_.Use();
                }
                break;
            case GuiEventType::MouseUp:
                // The release is taken wherever the pointer is, so a drag that ends outside the
                // field still lets go of it.
                if (s_.active == id_) {
                    s_.active = 0;
                    s_.Use();
                }
                break;
            case GuiEventType::KeyDown:
                if (focused_ && s_.enabled && KeyDown(s_.event)) s_.Use();
                break;
            default:
                break;
        }
        if (focused_ && (!hadFocus || memory_.caret != caretBefore || editor_.Edited())) memory_.moved = true;
        // Without this copy, the next pass would take the field's own edit for a change made by
        // the caller.
        if (focused_ && editor_.Edited()) memory_.Keep(value_);
    }

    // Paints from back to front: background, selection, text, then underline and caret. Text and
    // marks are clipped to the area inside the padding.
    void Draw() {
        const ControlState state = focused_ ? ControlState::Focused : s_.StateOf(id_, rect_);
        s_.Draw(rect_, {}, style_, state);
        look_.color = style_.Look(state).text;
        // An unfocused field passes the end of its own text, since the caret in memory belongs to
        // another field and might lie beyond this value.
        const Shown shown(value_, options_.mask, composition_, focused_ ? memory_.caret : value_.size());
        // Must precede LayoutRect, which reads the scroll settled here.
        if (focused_) KeepCaretInSight(shown);
        const Rect r = LayoutRect(shown);
        s_.batch.PushClip(inner_);
        if (focused_ && editor_.HasSelection()) Selection(r, shown);
        s_.Inked(s_.text->Draw(r, shown.text, look_));
        s_.Read(r, shown.text);
        if (focused_) {
            if (!composition_.empty()) CompositionUnderline(r, shown);
            Caret(r, shown);
            if (memory_.moved) AskForSight(r, shown);
        }
        s_.batch.PopClip();
    }

private:
    float Line() const { return s_.text->LineHeight(look_); }
    // One and a half pixels in GUI units, 0.75 at a pixel scale of 2. The lower limit prevents a
    // division by zero.
    float Hair() const { return 1.5f / std::max(s_.batch.PixelScale(), 1e-3f); }

    // Where the shown text lies, scrolled while the field has focus.
    Rect LayoutRect(const Shown& shown) const {
        // The memory has a single scroll, that of the focused field; the factor 0 keeps other
        // fields from moving with it.
        const float scrolled = focused_ ? 1.0f : 0.0f;
        if (options_.multiline) {
            const float h = s_.text->Height(shown.text, look_, std::max(inner_.width, 1.0f));
            // At least as high as the visible area, so a short text still has the whole field to
            // be aligned in.
            return Rect{inner_.x, inner_.y - memory_.scroll.y * scrolled, inner_.width, std::max(inner_.height, h)};
        }
        // The 2 extra units leave room for a caret after the last character; KeepCaretInSight
        // counts with the same 2.
        const float w = s_.text->Width(shown.text, look_) + 2;
        return Rect{inner_.x - memory_.scroll.x * scrolled, inner_.y, std::max(inner_.width, w), inner_.height};
    }

    // The index of the value under the pointer.
    std::size_t PointAt() const {
        // The layout includes the current scroll, so the pointer is compared with the text where a
        // scrolled field draws it.
        const Shown shown(value_, options_.mask, {}, memory_.caret);
        return shown.ToValue(s_.text->IndexAt(LayoutRect(shown), shown.text, look_, s_.Pointer()));
    }

    void TakeFocus() {
        // A field that already has the focus keeps its memory, so that Shift and a press can
        // extend from the existing anchor.
        if (!focused_) memory_.Focus(id_, value_, false);
        s_.focus = id_;
        s_.focusName = name_;
        s_.focusTaken = true;
        focused_ = true;
    }

    void SelectAll() {
        memory_.anchor = 0;
        memory_.caret = value_.size();
    }

    // A press takes the focus and places the caret; a double press selects everything.
    void Press() {
        if (!s_.PrimaryButton() || !s_.enabled || !s_.Hit(rect_)) return;
        // Comes before the caret is placed: Focus starts the memory for this field, and PointAt
        // reads the focus and the scroll.
        TakeFocus();
        s_.active = id_;
        s_.activeGrip = Grip::Drag;
        if (s_.event.clickCount >= 2)
            SelectAll();
        else
            editor_.Move(PointAt(), s_.event.modifiers.shift);
        s_.Use();
    }

    // Typing and the editing keys; false for a key the field leaves to its caller.
    bool KeyDown(const GuiEvent& e) {
        // An event that carries text is typing, and its key is not looked at. It is used up even
        // if cleaning or the length limit leaves nothing to insert.
        if (!e.text.empty()) {
            editor_.Insert(e.text);
            return true;
        }
        const bool shift = e.modifiers.shift, control = e.modifiers.control;
        const std::size_t caret = memory_.caret;
        switch (e.key) {
            case Key::Left:
                // With a selection and no Shift, the arrow only drops the selection and puts the
                // caret at that side of it, without a further step.
                if (editor_.HasSelection() && !shift)
                    editor_.Move(editor_.From(), false);
                else
                    editor_.Move(control ? WordLeft(value_, caret) : PreviousBoundary(value_, caret), shift);
                return true;
            case Key::Right:
                if (editor_.HasSelection() && !shift)
                    editor_.Move(editor_.To(), false);
                else
                    editor_.Move(control ? WordRight(value_, caret) : NextBoundary(value_, caret), shift);
                return true;
            case Key::Home:
                editor_.Move(control || !options_.multiline ? 0 : editor_.LineStart(), shift);
                return true;
            case Key::End:
                editor_.Move(control || !options_.multiline ? value_.size() : editor_.LineEnd(), shift);
                return true;
            case Key::Up:
            case Key::Down:
                MoveLine(e.key == Key::Up, shift);
                return true;
            case Key::Backspace:
                editor_.Erase(false, control);
                return true;
            case Key::Delete:
                editor_.Erase(true, control);
                return true;
            case Key::Return: {
                // A submit is the caller's: Return in a one-line field, or in a field where Return sends and
                // Shift+Return starts a new line.
                const bool newLine = options_.multiline && (shift || !options_.returnSends);
                if (newLine) editor_.Insert("\n");
                else s_.returnPressed = true;
                // Only a new line uses the event up; a submit is noted in `returnPressed` and the
                // event left for the caller.
                return newLine;
            }
            case Key::Tab:
                // Tab and Shift+Tab move to the next or the previous field; Control+Tab is the caller's.
                if (!control) s_.tabStep = shift ? -1 : 1;
                return !control;
            case Key::A:
                if (control) SelectAll();
                // Without Control the key is not claimed; a typed letter is taken through `e.text`
                // above.
                return control;
            case Key::C:
            case Key::X:
                if (control) Copy(e.key == Key::X);
                return control;
            case Key::V:
                // Pasted text passes through Insert, so it is cleaned and cut to the limit like
                // typing.
                if (control) editor_.Insert(Clipboard::Text());
                return control;
            default:
                return false;
        }
    }

    // Up and Down: a line up or down in a multi-line field, else to the start or the end.
    void MoveLine(bool up, bool extend) {
        if (!options_.multiline) {
            editor_.Move(up ? 0 : value_.size(), extend);
            return;
        }
        const Shown shown(value_, options_.mask, {}, memory_.caret);
        const Rect r = LayoutRect(shown);
        glm::vec2 p = s_.text->CaretPosition(r, shown.text, look_, shown.FromValue(memory_.caret));
        p.y += (up ? -0.5f : 1.5f) * Line();
        if (p.y < r.y)
            editor_.Move(0, extend);
        else if (p.y > r.YMax())
            editor_.Move(value_.size(), extend);
        else
            editor_.Move(shown.ToValue(s_.text->IndexAt(r, shown.text, look_, p)), extend);
    }

    // A masked field gives nothing to the clipboard.
    void Copy(bool cut) {
        // Also returns when nothing is selected, so that an idle Control+C does not empty the
        // clipboard.
        if (!options_.mask.empty() || !editor_.HasSelection()) return;
        Clipboard::SetText(editor_.Selected());
        if (cut) editor_.Erase(false, false);
    }

    // Scrolls just far enough to show the caret. Its place is measured in an unscrolled rectangle,
    // so the old scroll does not enter into it. In a one-line field 100 wide, a caret at 150 with
    // scroll 0 exceeds 98, and the scroll becomes 52.
    void KeepCaretInSight(const Shown& shown) {
        const std::size_t caretShown = shown.FromValue(memory_.caret) + composition_.size();
        const Rect still = options_.multiline ? Rect{inner_.x, inner_.y, inner_.width, 1e6f}
                                              : Rect{inner_.x, inner_.y, 1e6f, inner_.height};
        const glm::vec2 p = s_.text->CaretPosition(still, shown.text, look_, caretShown);
        glm::vec2& scroll = memory_.scroll;
        if (options_.multiline) {
            const float at = p.y - inner_.y, line = Line();
            if (at - scroll.y > inner_.height - line) scroll.y = at - inner_.height + line;
            if (at < scroll.y) scroll.y = at;
            const float h = s_.text->Height(shown.text, look_, std::max(inner_.width, 1.0f));
            // Also pulls the scroll back when the text has become shorter, so no empty space is
            // left below it.
            scroll.y = std::clamp(scroll.y, 0.0f, std::max(0.0f, h - inner_.height));
            scroll.x = 0;
        } else {
            const float at = p.x - inner_.x, w = s_.text->Width(shown.text, look_) + 2;
            if (at - scroll.x > inner_.width - 2) scroll.x = at - inner_.width + 2;
            if (at < scroll.x) scroll.x = at;
            scroll.x = std::clamp(scroll.x, 0.0f, std::max(0.0f, w - inner_.width));
            scroll.y = 0;
        }
    }

    // The selection as one band on one line, else its first line, the lines between and its last line.
    void Selection(const Rect& r, const Shown& shown) const {
        const glm::vec2 a = s_.text->CaretPosition(r, shown.text, look_, shown.FromValue(editor_.From()));
        const glm::vec2 b = s_.text->CaretPosition(r, shown.text, look_, shown.FromValue(editor_.To()));
        const Color select{0.35f, 0.55f, 1, 0.45f};
        const float line = Line();
        // Half a line of tolerance, so that small rounding differences do not split a band on one
        // line.
        if (std::abs(a.y - b.y) < line / 2) {
            s_.batch.DrawRect({a.x, a.y, b.x - a.x, line}, select);
            return;
        }
        s_.batch.DrawRect({a.x, a.y, inner_.XMax() - a.x, line}, select);
        if (b.y - a.y > line * 1.5f) s_.batch.DrawRect({inner_.x, a.y + line, inner_.width, b.y - a.y - line}, select);
        s_.batch.DrawRect({inner_.x, b.y, b.x - inner_.x, line}, select);
    }

    void CompositionUnderline(const Rect& r, const Shown& shown) const {
        // The caret's index maps to the start of the composition, so adding its size gives the end
        // of the underline.
        const std::size_t start = shown.FromValue(memory_.caret);
        const glm::vec2 a = s_.text->CaretPosition(r, shown.text, look_, start);
        const glm::vec2 b = s_.text->CaretPosition(r, shown.text, look_, start + composition_.size());
        const float hair = Hair();
        s_.batch.DrawRect({a.x, a.y + Line() - hair, b.x - a.x, hair}, look_.color);
    }

    // A field inside a scroll view may itself lie out of sight: it asks the innermost view around it to bring the
    // caret's line, with the field's padding above and below, into view.
    void AskForSight(const Rect& r, const Shown& shown) {
        // Cleared even if no view is found, so each move asks once, and later passes do not pull
        // the view back to a caret that stayed put.
        memory_.moved = false;
        // The search runs from the back of the group stack, where the innermost group is.
        const auto view =
            std::find_if(s_.groups.rbegin(), s_.groups.rend(), [](const GroupFrame& g) { return g.scroll; });
        if (view == s_.groups.rend()) return;
        const std::size_t at = shown.FromValue(memory_.caret) + composition_.size();
        const glm::vec2 p = s_.text->CaretPosition(r, shown.text, look_, at);
        // The caret is measured in the current group's coordinates; the difference of the offsets
        // carries it over to those of the view.
        const glm::vec2 shift = s_.Group().offset - view->offset;
        const float top = std::max(rect_.y, p.y - style_.padding.top);
        const float bottom = std::min(rect_.YMax(), p.y + Line() + style_.padding.bottom);
        memory_.sightPending = true;
        memory_.sightView = view->scope;
        // Top and bottom are limited to the field separately and may cross when the caret's line
        // lies outside it, so the height is kept from going negative.
        memory_.sight = {p.x + shift.x, top + shift.y, Hair(), std::max(0.0f, bottom - top)};
    }

    void Caret(const Rect& r, const Shown& shown) const {
        // The caret stands after the composition, not before it, as in KeepCaretInSight.
        const std::size_t at = shown.FromValue(memory_.caret) + composition_.size();
        const glm::vec2 p = s_.text->CaretPosition(r, shown.text, look_, at);
        s_.batch.DrawRect({p.x, p.y, Hair(), Line()}, look_.color);
    }

    // Members are initialised in the order declared here: `focused_` needs `memory_`, and
    // `composition_` needs `focused_`, so reordering them would read values not yet set.
    ToolkitState& s_;
    const ControlId id_;
    const std::string name_;
    std::string& value_;
    const Rect rect_;
    const Style& style_;
    const EditOptions& options_;
    EditMemory& memory_;
    // Not const, unlike most of its neighbours: a press can give the field the focus in the middle
    // of a pass.
    bool focused_;
    const Rect inner_;
    TextStyle look_;
    const std::string_view composition_;  // the input method's, read while the pass began with the focus
    Editor editor_;
};

}  // namespace

// Works on a copy of the caller's text and returns it, edited or not; the caller has to store the
// result and pass it in next time, or the edit is lost.
std::string EditText(const Rect& rect, std::string_view text, const Style& style, const EditOptions& options,
                     CallSite site) {
    ToolkitState& s = Current();
    std::string name;
    const ControlId id = s.MakeId(ControlKind::Edit, site, &name);
    std::string value(text);
    // A focus asked for by name is granted when the field of that name comes by, and the request
    // is cleared so that it is met once. This must precede FieldPass, whose constructor decides
    // whether the field is focused.
    if (!name.empty() && name == s.pendingFocus) {
        s.pendingFocus.clear();
        s.focus = id;
        s.focusName = name;
        s.edit.Focus(id, value, false);
    }
    // A measuring pass takes no events and draws nothing, so the text goes back unchanged.
    if (s.Measuring()) return value;

    FieldPass field(s, id, std::move(name), value, rect, style, options);
    field.Handle();
    if (s.Repaint()) field.Draw();
    return value;
}

std::string EditLine(const Rect& rect, std::string_view text, std::size_t maxLength, CallSite site) {
    // The options are a temporary that lives until the call returns, which is long enough for the
    // references FieldPass keeps. A `maxLength` of 0 sets no limit.
    return EditText(rect, text, CurrentSkin().textField, {.maxLength = maxLength}, site);
}

std::string EditLines(const Rect& rect, std::string_view text, std::size_t maxLength, CallSite site) {
    return EditText(rect, text, CurrentSkin().textArea, {.maxLength = maxLength, .multiline = true}, site);
}

std::string EditSecret(const Rect& rect, std::string_view text, std::size_t maxLength, std::string_view mask,
                       CallSite site) {
    // Only the display is masked: the returned string is the real text. An empty mask would make
    // this a plain field, shown and copied as it stands.
    return EditText(rect, text, CurrentSkin().textField, {.maxLength = maxLength, .mask = std::string(mask)}, site);
}

}  // namespace engine::gui
