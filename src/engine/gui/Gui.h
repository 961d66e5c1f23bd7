#pragma once
// The immediate-mode GUI toolkit. Components call these functions from OnGui; the frame loop runs OnGui once per
// event (a measuring Layout pass before every event, then the event's own pass, and last Layout + Repaint), and
// the `Toolkit` behind them keeps what must outlive a pass: which control holds the pointer, which has the
// keyboard, the scroll views' sizes and the measured layout.
//
// Rules every control follows:
// - Controls draw only in Repaint passes and react only to their own kind of event; a control that takes an event
//   marks it used, so the controls after it see nothing. Of two overlapping controls the one drawn FIRST takes
//   a press.
// - A click is a press inside followed by a release inside. A press that moves further than the drag threshold
//   (12 screen pixels) before it is released clicks nothing: the pointer is then dragging (scrolling) instead.
// - A control is known by the code that makes it, never by where it stands: its kind, the call that made it (a
//   wrapper passes its own caller's call on), how often that call was made before in its group (or scroll view)
//   in the pass, and the keys of the IdScopes around it; or by a name given with NameNextControl. So a control
//   that moves, slides or scrolls between a press and its release still takes the release, and buttons that
//   appear or vanish in between do not hand the press to their neighbours. Controls made in a loop over things
//   that may come and go (list rows, map markers) each open an IdScope with their thing's own key.
// - Rectangles are GUI units in the current group: the GUI matrix maps them to screen pixels (y down from the
//   top-left); regions and scroll views move and clip what is drawn inside them.

#include "engine/core/FrameHooks.h"
#include "engine/core/GuiEvent.h"
#include "engine/gui/Style.h"
#include "engine/render/Batch2D.h"
#include "engine/text/TextRenderer.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>

namespace engine::gui {

class Toolkit;

// The call that makes a control: every control function takes it as its last argument, left to its default.
using CallSite = std::source_location;

// ---- The current event -----------------------------------------------------------------------------------------

// The event of this pass. Its type may be changed (to GuiEventType::Ignore, to hide it from what follows) and
// changed back within the pass.
GuiEvent& CurrentEvent();
GuiEventType EventType();
void SetEventType(GuiEventType type);
// Marks the event as taken: the controls after this see a Used event.
void UseEvent();
bool IsRepaint();
bool IsLayout();
// The pointer in GUI units of the current group (also in Layout and Repaint passes: the last pointer position),
// and the pointer's movement of this event in the same units.
glm::vec2 PointerPosition();
glm::vec2 PointerDelta();

// ---- Controls' state -------------------------------------------------------------------------------------------

// Whether controls answer input; a disabled control is drawn but takes nothing. Set it back after use, or use
// the scope below.
bool Enabled();
void SetEnabled(bool enabled);
struct EnabledScope {
    // Controls are enabled inside only when they were enabled before and `enabled` holds.
    explicit EnabledScope(bool enabled);
    ~EnabledScope();
    EnabledScope(const EnabledScope&) = delete;
    EnabledScope& operator=(const EnabledScope&) = delete;

private:
    bool saved_;
};

// The tint multiplied into everything drawn.
Color Tint();
void SetTint(Color color);

// The GUI matrix: GUI units to screen pixels (before groups and scroll views move things).
const glm::mat4& Matrix();
void SetMatrix(const glm::mat4& matrix);
// Draws in raw screen pixels inside its scope: identity matrix and no group offset; restored afterwards.
struct PixelScope {
    PixelScope();
    ~PixelScope();
    PixelScope(const PixelScope&) = delete;
    PixelScope& operator=(const PixelScope&) = delete;

private:
    glm::mat4 saved_;
    glm::vec2 offset_;
};

// A GUI point of the current group to screen pixels from the top-left, through every region and scroll view, and
// back.
glm::vec2 ToScreen(glm::vec2 point);
glm::vec2 FromScreen(glm::vec2 pixels);
Rect ToScreen(const Rect& rect);

// The control that holds the pointer (0: none). Releasing it makes the pending release click nothing.
bool HasPointerHolder();
void ReleasePointer();

// Keyboard focus: the next control gets this name; focus a named control (it takes the keyboard when it is next
// drawn); the focused control's name ("" when unnamed or none); drop the keyboard.
void NameNextControl(std::string_view name);
void Focus(std::string_view name);
std::string FocusedName();
bool HasFocus();
void DropFocus();

// Controls made inside take the key into their ids, so that one made in a loop stays known by its own thing (a
// row's record, a marker's place on the map) while other things come, go or change order.
struct IdScope {
    explicit IdScope(std::uint64_t key);
    explicit IdScope(std::string_view key);
    ~IdScope();
    IdScope(const IdScope&) = delete;
    IdScope& operator=(const IdScope&) = delete;

private:
    std::uint64_t saved_;
};

// ---- What the screen shows --------------------------------------------------------------------------------------

// A reader of the screen (an automated player, an accessibility bridge) is told of every text drawn in a Repaint
// pass, in drawing order: the text and where it stands in screen pixels, cut to what its groups let show.
using TextReader = std::function<void(const Rect& pixels, std::string_view text)>;
// Sets the one reader (an empty one: none).
void SetTextReader(TextReader reader);
// Keeps, from now to the end of this repaint pass, where the glyphs of every text drawn stand, for TextWithin.
// Each pass starts without, so that a pass that asks no TextWithin does no work for it.
void RecordTextInk();
bool RecordingTextInk();
// Whether the glyphs of a text drawn so far in this repaint pass, since RecordTextInk, show within the rectangle
// (GUI units of the current group).
bool TextWithin(const Rect& rect);
// A picture that belongs on a face but off whatever stands on it, such as the glint of a button: drawn at the end of
// this repaint pass, as if drawn here, on the first of the spots (GUI units of the current group) that nothing
// drawn after this call comes within `clearance` of: no text, picture or box, whatever order the face's texts and
// controls are drawn in. Nothing when every spot is taken, or outside a repaint pass.
void DrawPictureOnClearSpot(std::span<const Rect> spots, std::shared_ptr<const Texture> picture, float clearance);
// Whether the rectangle (GUI units of the current group) shows whole: no group it lies in cuts any of it away.
bool ShowsWhole(const Rect& rect);

// ---- Skin and measuring ----------------------------------------------------------------------------------------

Skin& CurrentSkin();
FontLibrary& Fonts();
TextRenderer& Text();
// The text style a style draws with in a state (the skin's font where the style names none).
TextStyle TextStyleOf(const Style& style, ControlState state = ControlState::Normal);
// Size of the content in the style without wrapping, padding included.
glm::vec2 MeasureSize(const Content& content, const Style& style);
// Height of the content laid out `width` wide (wrapped when the style wraps), padding included.
float MeasureHeight(const Content& content, const Style& style, float width);
// The largest font size from the style's own down to max(floor, fraction of it) at which the text fits the
// rectangle (single-line width, or wrapped height when the style wraps and no word is broken inside, unless it is
// written without spaces), one unit at a time. A style of size 0
// is never shrunk. Results are cached, so this is cheap on every event.
float ShrinkToFit(std::string_view text, const Style& style, const Rect& rect, float floor = 10, float fraction = 0.7f);

// ---- Drawing and controls in rectangles -----------------------------------------------------------------------

void DrawLabel(const Rect& rect, const Content& content, const Style& style);
void DrawLabel(const Rect& rect, const Content& content);
// A label drawn with the style's background (the skin's box by default).
void DrawBox(const Rect& rect, const Content& content, const Style& style);
void DrawBox(const Rect& rect, const Content& content = {});
// A style's background and content in a given state (for controls built outside the toolkit).
void DrawStyled(const Rect& rect, const Content& content, const Style& style, ControlState state);

// True in the pass of a click (release inside after a press inside).
bool PushButton(const Rect& rect, const Content& content, const Style& style, CallSite site = CallSite::current());
bool PushButton(const Rect& rect, const Content& content, CallSite site = CallSite::current());
// True on the press and on every Repaint while held inside.
bool HoldButton(const Rect& rect, const Content& content, const Style& style, CallSite site = CallSite::current());
// A two-state button; returns the new state.
bool Switch(const Rect& rect, bool on, const Content& content, const Style& style,
            CallSite site = CallSite::current());

// A texture in a rectangle: stretched, fitted or cropped, a part of it (texture coordinates, y from the bottom,
// beyond 0..1 on REPEAT textures), rounded corners, tinted.
void DrawPicture(const Rect& rect, const Texture& texture, const DrawOptions& options = {});
void DrawPicture(const Rect& rect, const Texture* texture, const DrawOptions& options = {});
// A plain fill.
void FillRect(const Rect& rect, Color color, float cornerRadius = 0);
// A dotted line: gaps + 1 round dots of that diameter, evenly spaced from `from` to `to`, both ends included.
void FillDots(glm::vec2 from, glm::vec2 to, int gaps, float diameter, Color color);
// A texture cut in nine (corners kept, edges and middle stretched).
void DrawNineSlice(const Rect& rect, const Texture& texture, const Border& border, Color tint = Color::White());

// A horizontal slider from `low` to `high`; returns the new value (unrounded).
float Slider(const Rect& rect, float value, float low, float high, const Style& rail, const Style& thumb,
             CallSite site = CallSite::current());
float Slider(const Rect& rect, float value, float low, float high, CallSite site = CallSite::current());

// Text entry with caret, selection (pointer and Shift), keyboard movement (Ctrl by word), copy, cut and paste
// through the clipboard, composed input and a length limit in UTF-16 units. The caller draws any placeholder.
struct EditOptions {
    std::size_t maxLength = 0;  // UTF-16 units; 0: none
    bool multiline = false;     // Return starts a new line; Up and Down move between lines
    bool returnSends = false;   // multiline: Return is left to the caller as a send, Shift+Return starts a new line
    std::string mask;           // not empty: every character shows as this text (and nothing can be copied)
};
// Tab and Shift+Tab hand the keyboard to the next or previous field drawn; Return in a single-line field is left to
// the caller, who asks `ReturnPressed` after drawing its fields: true in the pass of that key, in the field of that
// name or, without one, in any field.
std::string EditText(const Rect& rect, std::string_view text, const Style& style, const EditOptions& options,
                     CallSite site = CallSite::current());
bool ReturnPressed(std::string_view field = {});
std::string EditLine(const Rect& rect, std::string_view text, std::size_t maxLength = 0,
                     CallSite site = CallSite::current());
std::string EditLines(const Rect& rect, std::string_view text, std::size_t maxLength = 0,
                      CallSite site = CallSite::current());
std::string EditSecret(const Rect& rect, std::string_view text, std::size_t maxLength = 0, std::string_view mask = "•",
                       CallSite site = CallSite::current());

// ---- Regions and scroll views --------------------------------------------------------------------------------

// A region moves the origin to the rectangle's corner and, when `clip`, cuts what is drawn and pressed outside it.
void OpenRegion(const Rect& rect, bool clip = true, CallSite site = CallSite::current());
void CloseRegion();

enum class BarMode { Auto, Always, Never };
struct ScrollOptions {
    BarMode horizontalBar = BarMode::Auto;
    BarMode verticalBar = BarMode::Auto;
    // Wheel units move this many GUI units; 0: a fifth of the visible length the view scrolls along (about three
    // rows of a page), at least 30.
    float wheelStep = 0;
    // The pointer drags the content (views that no touch step scrolls); a drag that starts on a button then
    // clicks nothing.
    bool drag = false;
    // Styles of the bars; none: the skin's.
    const Style* verticalTrack = nullptr;
    const Style* verticalThumb = nullptr;
    const Style* horizontalTrack = nullptr;
    const Style* horizontalThumb = nullptr;
};
// A view over a larger content rectangle. Returns the position after this event's wheel and drag, clamped to
// the content (Layout passes return it unclamped); the caller keeps it and passes it back next time. Inside,
// rectangles are in content coordinates.
glm::vec2 OpenScrollView(const Rect& view, glm::vec2 position, const Rect& content, const ScrollOptions& options = {},
                         CallSite site = CallSite::current());
void CloseScrollView();

// ---- Layout --------------------------------------------------------------------------------------------------

// How a rectangle reserved in a layout group may be sized. Zero means "not set".
struct LayoutOptions {
    float width = 0, height = 0;  // fixed
    float minWidth = 0, minHeight = 0;
    float maxWidth = 0, maxHeight = 0;
    std::optional<bool> stretchWidth, stretchHeight;
};

// An area places a layout column at a fixed rectangle (and moves the origin there); outside every area the
// column is the whole screen.
void OpenArea(const Rect& rect);
void CloseArea();
// Columns stack their rectangles downwards, rows rightwards; the style's padding is kept inside, its background
// drawn behind, and the margins of the rectangles inside are kept between them.
void OpenColumn(const Style& style = EmptyStyle(), const LayoutOptions& options = {});
void CloseColumn();
void OpenRow(const Style& style = EmptyStyle(), const LayoutOptions& options = {});
void CloseRow();
// A rectangle of at least that size.
Rect Reserve(float width, float height, const LayoutOptions& options = {});
// A rectangle sized for the content in the style (its margins kept around it).
Rect ReserveFor(const Content& content, const Style& style, const LayoutOptions& options = {});
// A fixed gap along the group, and a gap that takes whatever is left.
void Gap(float size);
void Filler();
// A scroll view taking its place in the layout, over a column; returns the position like OpenScrollView.
glm::vec2 OpenLayoutScroll(glm::vec2 position, const ScrollOptions& options = {}, const LayoutOptions& layout = {},
                           CallSite site = CallSite::current());
void CloseLayoutScroll();

// ---- Scopes ---------------------------------------------------------------------------------------------------

struct RegionScope {
    explicit RegionScope(const Rect& rect, bool clip = true, CallSite site = CallSite::current()) {
        OpenRegion(rect, clip, site);
    }
    ~RegionScope() { CloseRegion(); }
    RegionScope(const RegionScope&) = delete;
    RegionScope& operator=(const RegionScope&) = delete;
};
struct AreaScope {
    explicit AreaScope(const Rect& rect) { OpenArea(rect); }
    ~AreaScope() { CloseArea(); }
    AreaScope(const AreaScope&) = delete;
    AreaScope& operator=(const AreaScope&) = delete;
};
struct ColumnScope {
    explicit ColumnScope(const Style& style = EmptyStyle(), const LayoutOptions& options = {}) {
        OpenColumn(style, options);
    }
    ~ColumnScope() { CloseColumn(); }
    ColumnScope(const ColumnScope&) = delete;
    ColumnScope& operator=(const ColumnScope&) = delete;
};
struct RowScope {
    explicit RowScope(const Style& style = EmptyStyle(), const LayoutOptions& options = {}) { OpenRow(style, options); }
    ~RowScope() { CloseRow(); }
    RowScope(const RowScope&) = delete;
    RowScope& operator=(const RowScope&) = delete;
};
// A rectangle scroll view that writes its position back when it closes.
struct ScrollScope {
    ScrollScope(const Rect& view, glm::vec2& position, const Rect& content, const ScrollOptions& options = {},
                CallSite site = CallSite::current())
        : position_(position) {
        position_ = OpenScrollView(view, position, content, options, site);
    }
    ~ScrollScope() { CloseScrollView(); }
    ScrollScope(const ScrollScope&) = delete;
    ScrollScope& operator=(const ScrollScope&) = delete;

private:
    glm::vec2& position_;
};
struct LayoutScrollScope {
    explicit LayoutScrollScope(glm::vec2& position, const ScrollOptions& options = {}, const LayoutOptions& layout = {},
                               CallSite site = CallSite::current())
        : position_(position) {
        position_ = OpenLayoutScroll(position, options, layout, site);
    }
    ~LayoutScrollScope() { CloseLayoutScroll(); }
    LayoutScrollScope(const LayoutScrollScope&) = delete;
    LayoutScrollScope& operator=(const LayoutScrollScope&) = delete;

private:
    glm::vec2& position_;
};

}  // namespace engine::gui
