// Labels, boxes, buttons, pictures, the slider, regions and scroll views.

#include "engine/gui/ToolkitState.h"

#include <algorithm>
#include <cmath>

namespace engine::gui {
namespace {

// What one pass made of the event for a control. None also covers a drag and a release outside.
enum class Press { None, Down, Click };

// The pointer's side of a control: takes a press inside, keeps it while the pointer is held, and reports a click
// when the release comes inside after that.
Press Interact(ToolkitState& s, ControlId id, const Rect& rect, Grip grip) {
    // Noted for whatever event is current, ahead of the switch; a disabled control notes no hover.
    if (s.enabled) s.NoteHover(id, rect);
    switch (s.event.type) {
        case GuiEventType::MouseDown:
            if (s.PrimaryButton() && s.enabled && s.Hit(rect)) {
                s.active = id;
                s.activeGrip = grip;
                s.Use();
                return Press::Down;
            }
            break;
        case GuiEventType::MouseDrag:
            // With a Click grip the drag stays unused, so code that runs later in the pass can
            // still take it.
            if (s.active == id && grip == Grip::Drag) s.Use();
            break;
        case GuiEventType::MouseUp:
            if (s.active == id && s.PrimaryButton()) {
                const bool inside = s.Hit(rect);
                // The hold ends wherever the release falls. A release outside is used up as well,
                // but gives no click.
                s.active = 0;
                s.Use();
                // A control that was disabled between the press and the release lets go of the
                // pointer without a click.
                if (inside && s.enabled) return Press::Click;
            }
            break;
        default: break;
    }
    return Press::None;
}

// The thickness of a bar: the fixed width of an upright one, the fixed height of a lying one. A
// size of zero or less counts as unset and gives the fallback.
float BarSize(const Style* style, float fallback, bool vertical) {
    if (!style) return fallback;
    const float v = vertical ? style->fixedWidth : style->fixedHeight;
    return v > 0 ? v : fallback;
}

// The bars of a scroll view: which show, the part of the view left to the content, and where the thumbs lie.
struct ScrollBars {
    ScrollBars(const Skin& skin, const Rect& view, const Rect& content, const ScrollOptions& options)
        : view(view),
          content(content),
          vTrack(options.verticalTrack ? *options.verticalTrack : skin.verticalScrollbar),
          vThumb(options.verticalThumb ? *options.verticalThumb : skin.verticalThumb),
          hTrack(options.horizontalTrack ? *options.horizontalTrack : skin.horizontalScrollbar),
          hThumb(options.horizontalThumb ? *options.horizontalThumb : skin.horizontalThumb),
          barWidth(BarSize(&vTrack, 5, true)),
          barHeight(BarSize(&hTrack, 5, false)) {
        // A bar that shows takes room, which may make the other one needed.
        auto shows = [](BarMode mode, bool needed) {
            return mode == BarMode::Always || (mode == BarMode::Auto && needed);
        };
        showH = shows(options.horizontalBar, content.width > view.width);
        showV = shows(options.verticalBar, content.height > view.height - (showH ? barHeight : 0));
        // Asked again now that showV is known. With a 100 x 100 view, 98 x 120 content and bars 5
        // thick, the first test finds 98 fits in 100, the second shows the vertical bar, and this
        // one finds 98 exceeds 95 and shows the horizontal bar too, leaving 95 x 95 visible.
        showH = shows(options.horizontalBar, content.width > view.width - (showV ? barWidth : 0));
        // The floor of zero keeps a view thinner than its bar from getting a negative size.
        visible = {view.x, view.y, std::max(view.width - (showV ? barWidth : 0), 0.0f),
                   std::max(view.height - (showH ? barHeight : 0), 0.0f)};
    }

    // The track ends with the visible part, so the corner stays free when both bars show.
    Rect VerticalTrack() const { return {view.XMax() - barWidth, view.y, barWidth, visible.height}; }
    Rect HorizontalTrack() const { return {view.x, view.YMax() - barHeight, visible.width, barHeight}; }

    // A thumb is as long as the visible share of its track, and at least 10 units.
    static float ThumbLength(float track, float visible, float content) {
        // With a track and visible part of 200, content of 800 gives a thumb of 50. Content of
        // 8000 would give 5, raised to 10; on a track of 6 the floor is 6, so the minimum itself
        // cannot outgrow the track.
        return content > 0 ? std::max(track * visible / content, std::min(track, 10.0f)) : track;
    }

    // `most` divides here and must be above zero; Draw and OpenScrollView check that before they
    // lead here. A track of 200 with a thumb of 50 leaves 150 to travel, so position 300 of 600
    // puts the thumb 75 down.
    Rect VerticalThumb(float position, float most) const {
        const Rect track = VerticalTrack();
        const float length = ThumbLength(track.height, visible.height, content.height);
        const float at = (track.height - length) * std::clamp(position / most, 0.0f, 1.0f);
        return {track.x, track.y + at, barWidth, length};
    }

    // The vertical thumb can be dragged along its track; returns the new vertical position.
    float DragThumb(ToolkitState& s, ControlId view, float position, float most) const {
        // Derived from the view's id, so it differs from that id and stays the same as long as the
        // view's does, letting a hold last from pass to pass.
        const ControlId thumbId = view ^ 0x7468756d62ULL;
        const Rect thumb = VerticalThumb(position, most);
        if (s.EventIs(GuiEventType::MouseDown) && s.PrimaryButton() && s.enabled && s.Hit(thumb)) {
            s.active = thumbId;
            s.activeGrip = Grip::Drag;
            // Remembers where on the thumb the press fell, so the thumb does not jump to the
            // pointer at the first drag.
            s.slideGrab.y = s.Pointer().y - thumb.y;
            s.Use();
        } else if (s.active == thumbId && s.EventIs(GuiEventType::MouseDrag)) {
            const Rect track = VerticalTrack();
            // The floor avoids dividing by zero when the thumb fills its track.
            const float travel = std::max(track.height - thumb.height, 1e-3f);
            // The reverse of VerticalThumb: with 150 to travel, a thumb top 75 below the track's
            // start gives 0.5 * 600 = 300. A pointer beyond either end stays at 0 or `most`.
            position = std::clamp((s.Pointer().y - s.slideGrab.y - track.y) / travel, 0.0f, 1.0f) * most;
            s.Use();
        } else if (s.active == thumbId && s.EventIs(GuiEventType::MouseUp)) {
            s.active = 0;
            s.Use();
        }
        return position;
    }

    void Draw(ToolkitState& s, glm::vec2 position, glm::vec2 most) const {
        if (showV) {
            s.Draw(VerticalTrack(), {}, vTrack, ControlState::Normal);
            // A bar set to Always with nothing to scroll shows its track without a thumb.
            if (content.height > 0 && most.y > 0)
                s.Draw(VerticalThumb(position.y, most.y), {}, vThumb, ControlState::Normal);
        }
        if (showH) {
            const Rect track = HorizontalTrack();
            s.Draw(track, {}, hTrack, ControlState::Normal);
            if (content.width > 0 && most.x > 0) {
                const float length = ThumbLength(track.width, visible.width, content.width);
                const float at = (track.width - length) * std::clamp(position.x / most.x, 0.0f, 1.0f);
                s.Draw({track.x + at, track.y, length, barHeight}, {}, hThumb, ControlState::Normal);
            }
        }
    }

    const Rect view, content;
    // References only: the skin and the styles in the options must outlive this object.
    const Style &vTrack, &vThumb, &hTrack, &hThumb;
    // Members are initialised in the order they are declared, and these two are computed from
    // vTrack and hTrack, so they must stay below them.
    const float barWidth, barHeight;
    bool showH = false, showV = false;
    Rect visible;
};

glm::vec2 WheelScroll(ToolkitState& s, ControlId id, glm::vec2 position, glm::vec2 most, const Rect& visible,
                      float step) {
    // One view at a time is the wheel's target, so nested views do not scroll together.
    if (!s.EventIs(GuiEventType::ScrollWheel) || s.wheelTarget != id) return position;
    // A visible height of 400 gives 80 units per wheel unit; a height of 100 would give 20 and is
    // raised to 30.
    if (step <= 0) step = std::max(30.0f, (most.y > 0 ? visible.height : visible.width) / 5);
    const glm::vec2 d = s.event.delta * step;
    // The result may pass either end; OpenScrollView clamps it afterwards.
    if (most.y > 0)
        position += d;
    else
        position.x += d.x + d.y;  // a sideways strip turns the wheel sideways
    s.Use();
    return position;
}

// The least move that shows the focused field's caret line, which the field asked this view for when its caret
// moved or its text changed.
glm::vec2 CaretSight(ToolkitState& s, ControlId id, glm::vec2 position, const Rect& visible, const Rect& content) {
    EditMemory& edit = s.edit;
    if (!edit.sightPending || edit.sightView != id || s.focus != edit.id) return position;
    // Each request is answered once, so the user can scroll away from the caret afterwards without
    // being pulled back.
    edit.sightPending = false;
    // The scroll position counts from the content's corner, so the caret's place is brought to the
    // same origin.
    const glm::vec2 at{edit.sight.x - content.x, edit.sight.y - content.y};
    // Where the line is taller than the view, its top wins.
    position.y = std::min(std::max(position.y, at.y + edit.sight.height - visible.height), at.y);
    // With 100 visible and a caret area 20 wide at 150, position 0 moves to 70, position 200 moves
    // back to 150, and position 100 stays because the caret already shows.
    position.x = std::min(std::max(position.x, at.x + edit.sight.width - visible.width), at.x);
    return position;
}

glm::vec2 DragScroll(ToolkitState& s, glm::vec2 position, glm::vec2 most) {
    if (s.EventIs(GuiEventType::MouseDrag)) {
        // Measured in screen pixels, so the threshold does not change with the GUI matrix.
        const glm::vec2 moved = s.event.position - s.pressPixels;
        // The content follows the pointer from where it was pressed, also over the threshold's way.
        glm::vec2 delta = PointerDelta();
        if (!s.dragging && std::hypot(moved.x, moved.y) > s.dragThreshold) {
            s.dragging = true;
            delta = s.FromPixels(s.event.position) - s.FromPixels(s.pressPixels);
        }
        if (s.dragging) {
            // Subtracted because the content follows the pointer: dragging down by 10 lowers the
            // position by 10. A direction with nothing to scroll stays put.
            position -= glm::vec2{most.x > 0 ? delta.x : 0, most.y > 0 ? delta.y : 0};
            // Takes the hold from a button pressed inside the view, whose Interact then finds
            // another holder at the release and reports no click.
            s.active = 0;
            s.Use();
        }
    } else if (s.EventIs(GuiEventType::MouseUp) && s.dragging) {
        // The release that ends a drag is used here, before the controls inside the view run in
        // this pass.
        s.active = 0;
        s.Use();
    }
    return position;
}

}  // namespace

// Unlike DrawLabel this makes no Repaint check of its own, so the caller picks the pass.
void DrawStyled(const Rect& rect, const Content& content, const Style& style, ControlState state) {
    Current().Draw(rect, content, style, state);
}

void DrawLabel(const Rect& rect, const Content& content, const Style& style) {
    ToolkitState& s = Current();
    if (s.Repaint()) s.Draw(rect, content, style, ControlState::Normal);
}
void DrawLabel(const Rect& rect, const Content& content) { DrawLabel(rect, content, CurrentSkin().label); }
// The same path as a label; a box differs only in its default style.
void DrawBox(const Rect& rect, const Content& content, const Style& style) { DrawLabel(rect, content, style); }
void DrawBox(const Rect& rect, const Content& content) { DrawLabel(rect, content, CurrentSkin().box); }

bool PushButton(const Rect& rect, const Content& content, const Style& style, CallSite site) {
    ToolkitState& s = Current();
    // Made in every pass, drawn or not, because the id depends on how often the call ran before in
    // its group.
    const ControlId id = s.MakeId(ControlKind::Button, site);
    const Press press = Interact(s, id, rect, Grip::Click);
    if (s.Repaint()) s.Draw(rect, content, style, s.StateOf(id, rect));
    return press == Press::Click;
}
bool PushButton(const Rect& rect, const Content& content, CallSite site) {
    return PushButton(rect, content, CurrentSkin().button, site);
}

bool HoldButton(const Rect& rect, const Content& content, const Style& style, CallSite site) {
    ToolkitState& s = Current();
    const ControlId id = s.MakeId(ControlKind::Hold, site);
    const Press press = Interact(s, id, rect, Grip::Click);
    // Held is reported in Repaint passes alone, so other events in the same frame do not repeat
    // it. Sliding off the button pauses it, and sliding back resumes it as long as the button
    // keeps the pointer.
    const bool held = s.Repaint() && s.active == id && s.enabled && rect.Contains(s.Pointer());
    if (s.Repaint()) s.Draw(rect, content, style, s.StateOf(id, rect));
    // The release itself reports nothing, unlike a PushButton.
    return press == Press::Down || held;
}

bool Switch(const Rect& rect, bool on, const Content& content, const Style& style, CallSite site) {
    ToolkitState& s = Current();
    const ControlId id = s.MakeId(ControlKind::Switch, site);
    const Press press = Interact(s, id, rect, Grip::Click);
    // Nothing is remembered here: the caller must store the returned state and pass it back next
    // time.
    if (press == Press::Click) on = !on;
    if (s.Repaint()) {
        ControlState state = s.StateOf(id, rect);
        // The "on" look replaces Normal only, so whatever other state StateOf gives still shows on
        // a switch that is on.
        if (on && state == ControlState::Normal) state = ControlState::Active;
        s.Draw(rect, content, style, state);
    }
    return on;
}

void DrawPicture(const Rect& rect, const Texture& texture, const DrawOptions& options) {
    ToolkitState& s = Current();
    if (s.Repaint()) s.batch.DrawTexture(rect, texture, options);
}
void DrawPicture(const Rect& rect, const Texture* texture, const DrawOptions& options) {
    // A null texture draws nothing, so callers can pass a picture that is not there yet.
    if (texture) DrawPicture(rect, *texture, options);
}

void FillRect(const Rect& rect, Color color, float cornerRadius) {
    ToolkitState& s = Current();
    if (s.Repaint()) s.batch.DrawRect(rect, color, cornerRadius);
}

void FillDots(glm::vec2 from, glm::vec2 to, int gaps, float diameter, Color color) {
    ToolkitState& s = Current();
    if (s.Repaint()) s.batch.DrawDots(from, to, gaps, diameter, color);
}

void DrawNineSlice(const Rect& rect, const Texture& texture, const Border& border, Color tint) {
    ToolkitState& s = Current();
    if (s.Repaint()) s.batch.DrawNineSlice(rect, texture, border, tint);
}

float Slider(const Rect& rect, float value, float low, float high, const Style& rail, const Style& thumb,
             CallSite site) {
    ToolkitState& s = Current();
    const ControlId id = s.MakeId(ControlKind::Slider, site);
    // The ends may come reversed, but std::clamp needs them in order. From low 10 to high 0 the
    // slider runs backwards: value 7.5 gives the fraction -2.5 / -10 = 0.25.
    const float lo = std::min(low, high), hi = std::max(low, high);
    // Applies in every pass, so a value out of range comes back clamped even without any input.
    value = std::clamp(value, lo, hi);
    const float thumbWidth = thumb.fixedWidth > 0 ? thumb.fixedWidth : rect.height;
    const float thumbHeight = thumb.fixedHeight > 0 ? thumb.fixedHeight : rect.height;
    // Kept above zero because valueAt divides by it, even where the thumb is as wide as the
    // slider.
    const float travel = std::max(rect.width - thumbWidth, 1e-3f);
    // With equal ends there is no range to divide by, and the thumb rests at the left.
    auto fraction = [&](float v) { return high == low ? 0.0f : (v - low) / (high - low); };
    auto thumbRect = [&](float v) {
        return Rect{rect.x + std::clamp(fraction(v), 0.0f, 1.0f) * travel, rect.y + (rect.height - thumbHeight) / 2,
                    thumbWidth, thumbHeight};
    };
    auto valueAt = [&](float grab) {
        // With the slider at x 0, travel 200 and a grab of 10, a pointer at 110 gives t = 0.5,
        // which is 5 on a range of 0 to 10.
        const float t = std::clamp((s.Pointer().x - grab - rect.x) / travel, 0.0f, 1.0f);
        return low + t * (high - low);
    };
    if (s.enabled) s.NoteHover(id, rect);
    switch (s.event.type) {
        case GuiEventType::MouseDown:
            if (s.PrimaryButton() && s.enabled && s.Hit(rect)) {
                const Rect knob = thumbRect(value);
                s.active = id;
                s.activeGrip = Grip::Drag;
                // A press on the thumb keeps its offset, so the value does not jump. A press
                // elsewhere on the slider uses half the thumb's width, which centres the thumb
                // under the pointer as far as the ends allow.
                s.slideGrab.x = knob.Contains(s.Pointer()) ? s.Pointer().x - knob.x : thumbWidth / 2;
                value = valueAt(s.slideGrab.x);
                s.Use();
            }
            break;
        case GuiEventType::MouseDrag:
            if (s.active == id) {
                // The drag goes on outside the rectangle too, since only the hold is asked;
                // valueAt keeps the result within the ends.
                value = valueAt(s.slideGrab.x);
                s.Use();
            }
            break;
        case GuiEventType::MouseUp:
            if (s.active == id) {
                s.active = 0;
                s.Use();
            }
            break;
        default: break;
    }
    if (s.Repaint()) {
        // Rail and thumb are each centred on the rectangle's height, so a thin rail can carry a
        // taller thumb.
        const float railHeight = rail.fixedHeight > 0 ? rail.fixedHeight : rect.height;
        s.Draw({rect.x, rect.y + (rect.height - railHeight) / 2, rect.width, railHeight}, {}, rail, ControlState::Normal);
        s.Draw(thumbRect(value), {}, thumb, s.StateOf(id, rect));
    }
    return value;
}

float Slider(const Rect& rect, float value, float low, float high, CallSite site) {
    const Skin& skin = CurrentSkin();
    return Slider(rect, value, low, high, skin.sliderRail, skin.sliderThumb, site);
}

void OpenRegion(const Rect& rect, bool clip, CallSite site) {
    ToolkitState& s = Current();
    // A region is no control: the name meant for the next control stays for it.
    std::string name = std::move(s.nextName);
    // A moved-from string holds an unspecified value, so it is emptied before MakeId runs.
    s.nextName.clear();
    const ControlId scope = s.MakeId(ControlKind::Region, site);
    s.nextName = std::move(name);
    s.PushGroup(rect, clip, {0, 0}, scope, false);
}

// Closes the innermost group, whatever opened it, so regions and scroll views must close in the
// reverse order of opening.
void CloseRegion() { Current().PopGroup(); }

// Works out the bars, applies this event's input to the position, draws the bars and then opens
// the group for the content. All this happens before the controls inside are made, so the view
// gets to see each event ahead of them.
glm::vec2 OpenScrollView(const Rect& view, glm::vec2 position, const Rect& content, const ScrollOptions& options,
                         CallSite site) {
    ToolkitState& s = Current();
    const ControlId id = s.MakeId(ControlKind::Scroll, site);
    const ScrollBars bars(s.skin, view, content, options);
    const Rect& visible = bars.visible;
    // How far the position can go: content 800 high in a visible 200 gives 600, and content that
    // fits gives 0.
    const glm::vec2 most{std::max(0.0f, content.width - visible.width),
                         std::max(0.0f, content.height - visible.height)};
    if (!s.Measuring()) {
        position = WheelScroll(s, id, position, most, visible, options.wheelStep);
        if (options.drag && s.dragTarget == id) position = DragScroll(s, position, most);
        position = CaretSight(s, id, position, visible, content);
        // The wheel, drag and caret steps can all pass the ends, so the clamp follows them.
        // DragThumb comes after it and keeps within the ends by itself.
        position = glm::clamp(position, glm::vec2{0, 0}, most);
        if (bars.showV && most.y > 0) position.y = bars.DragThumb(s, id, position.y, most.y);
    }
    // Drawn before the group is pushed, because the bars lie outside the visible part that the
    // group clips to.
    if (s.Repaint()) bars.Draw(s, position, most);

    // Moves the content so that its point at the scroll position meets the visible corner: with
    // content.x 10 and position 30 the shift is -40, and a control at x 40 stands at the left
    // edge.
    s.PushGroup(visible, true, {-position.x - content.x, -position.y - content.y}, id, true);
    // Comes after PushGroup because Group() must be this view's own group for its clip to be
    // recorded. Measuring passes add no entry.
    if (!s.Measuring())
        s.views.push_back({.id = id, .visiblePixels = s.Group().clipPixels, .canScrollX = most.x > 0,
                           .canScrollY = most.y > 0, .drag = options.drag});
    return position;
}

void CloseScrollView() { Current().PopGroup(); }

}  // namespace engine::gui
