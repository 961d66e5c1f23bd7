// Labels, boxes, buttons, pictures, the slider, regions and scroll views.

#include "engine/gui/ToolkitState.h"

#include <algorithm>
#include <cmath>

namespace engine::gui {
namespace {

enum class Press { None, Down, Click };

// The pointer's side of a control: takes a press inside, keeps it while the pointer is held, and reports a click
// when the release comes inside after that.
Press Interact(ToolkitState& s, ControlId id, const Rect& rect, Grip grip) {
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
            if (s.active == id && grip == Grip::Drag) s.Use();
            break;
        case GuiEventType::MouseUp:
            if (s.active == id && s.PrimaryButton()) {
                const bool inside = s.Hit(rect);
                s.active = 0;
                s.Use();
                if (inside && s.enabled) return Press::Click;
            }
            break;
        default: break;
    }
    return Press::None;
}

float BarSize(const Style* style, float fallback, bool vertical) {
    if (!style) return fallback;
    const float v = vertical ? style->fixedWidth : style->fixedHeight;
    return v > 0 ? v : fallback;
}

}  // namespace

void DrawStyled(const Rect& rect, const Content& content, const Style& style, ControlState state) {
    Current().Draw(rect, content, style, state);
}

void DrawLabel(const Rect& rect, const Content& content, const Style& style) {
    ToolkitState& s = Current();
    if (s.Repaint()) s.Draw(rect, content, style, ControlState::Normal);
}
void DrawLabel(const Rect& rect, const Content& content) { DrawLabel(rect, content, CurrentSkin().label); }
void DrawBox(const Rect& rect, const Content& content, const Style& style) { DrawLabel(rect, content, style); }
void DrawBox(const Rect& rect, const Content& content) { DrawLabel(rect, content, CurrentSkin().box); }

bool PushButton(const Rect& rect, const Content& content, const Style& style) {
    ToolkitState& s = Current();
    const ControlId id = s.MakeId(ControlKind::Button, rect);
    const Press press = Interact(s, id, rect, Grip::Click);
    if (s.Repaint()) s.Draw(rect, content, style, s.StateOf(id, rect));
    return press == Press::Click;
}
bool PushButton(const Rect& rect, const Content& content) { return PushButton(rect, content, CurrentSkin().button); }

bool HoldButton(const Rect& rect, const Content& content, const Style& style) {
    ToolkitState& s = Current();
    const ControlId id = s.MakeId(ControlKind::Hold, rect);
    const Press press = Interact(s, id, rect, Grip::Click);
    const bool held = s.Repaint() && s.active == id && s.enabled && rect.Contains(s.Pointer());
    if (s.Repaint()) s.Draw(rect, content, style, s.StateOf(id, rect));
    return press == Press::Down || held;
}

bool Switch(const Rect& rect, bool on, const Content& content, const Style& style) {
    ToolkitState& s = Current();
    const ControlId id = s.MakeId(ControlKind::Switch, rect);
    const Press press = Interact(s, id, rect, Grip::Click);
    if (press == Press::Click) on = !on;
    if (s.Repaint()) {
        ControlState state = s.StateOf(id, rect);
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

float Slider(const Rect& rect, float value, float low, float high, const Style& rail, const Style& thumb) {
    ToolkitState& s = Current();
    const ControlId id = s.MakeId(ControlKind::Slider, rect);
    const float lo = std::min(low, high), hi = std::max(low, high);
    value = std::clamp(value, lo, hi);
    const float thumbWidth = thumb.fixedWidth > 0 ? thumb.fixedWidth : rect.height;
    const float thumbHeight = thumb.fixedHeight > 0 ? thumb.fixedHeight : rect.height;
    const float travel = std::max(rect.width - thumbWidth, 1e-3f);
    auto fraction = [&](float v) { return high == low ? 0.0f : (v - low) / (high - low); };
    auto thumbRect = [&](float v) {
        return Rect{rect.x + std::clamp(fraction(v), 0.0f, 1.0f) * travel, rect.y + (rect.height - thumbHeight) / 2,
                    thumbWidth, thumbHeight};
    };
    auto valueAt = [&](float grab) {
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
                s.slideGrab.x = knob.Contains(s.Pointer()) ? s.Pointer().x - knob.x : thumbWidth / 2;
                value = valueAt(s.slideGrab.x);
                s.Use();
            }
            break;
        case GuiEventType::MouseDrag:
            if (s.active == id) {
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
        const float railHeight = rail.fixedHeight > 0 ? rail.fixedHeight : rect.height;
        s.Draw({rect.x, rect.y + (rect.height - railHeight) / 2, rect.width, railHeight}, {}, rail, ControlState::Normal);
        s.Draw(thumbRect(value), {}, thumb, s.StateOf(id, rect));
    }
    return value;
}

float Slider(const Rect& rect, float value, float low, float high) {
    const Skin& skin = CurrentSkin();
    return Slider(rect, value, low, high, skin.sliderRail, skin.sliderThumb);
}

void OpenRegion(const Rect& rect, bool clip) {
    ToolkitState& s = Current();
    // A region is no control: the name meant for the next control stays for it.
    std::string name = std::move(s.nextName);
    s.nextName.clear();
    const ControlId scope = s.MakeId(ControlKind::Region, rect);
    s.nextName = std::move(name);
    s.PushGroup(rect, clip, {0, 0}, scope, false);
}

void CloseRegion() { Current().PopGroup(); }

glm::vec2 OpenScrollView(const Rect& view, glm::vec2 position, const Rect& content, const ScrollOptions& options) {
    ToolkitState& s = Current();
    const ControlId id = s.MakeId(ControlKind::Scroll, view);
    const Skin& skin = s.skin;
    const Style& vTrack = options.verticalTrack ? *options.verticalTrack : skin.verticalScrollbar;
    const Style& vThumb = options.verticalThumb ? *options.verticalThumb : skin.verticalThumb;
    const Style& hTrack = options.horizontalTrack ? *options.horizontalTrack : skin.horizontalScrollbar;
    const Style& hThumb = options.horizontalThumb ? *options.horizontalThumb : skin.horizontalThumb;
    const float barWidth = BarSize(&vTrack, 5, true), barHeight = BarSize(&hTrack, 5, false);

    auto shows = [](BarMode mode, bool needed) { return mode == BarMode::Always || (mode == BarMode::Auto && needed); };
    bool showH = shows(options.horizontalBar, content.width > view.width);
    const bool showV = shows(options.verticalBar, content.height > view.height - (showH ? barHeight : 0));
    showH = shows(options.horizontalBar, content.width > view.width - (showV ? barWidth : 0));
    const Rect visible{view.x, view.y, std::max(view.width - (showV ? barWidth : 0), 0.0f),
                       std::max(view.height - (showH ? barHeight : 0), 0.0f)};
    const glm::vec2 most{std::max(0.0f, content.width - visible.width), std::max(0.0f, content.height - visible.height)};

    if (!s.Measuring()) {
        if (s.EventIs(GuiEventType::ScrollWheel) && s.wheelTarget == id) {
            const glm::vec2 d = s.event.delta * options.wheelStep;
            if (most.y > 0) {
                position.y += d.y;
                position.x += d.x;
            } else {
                position.x += d.x + d.y;  // a sideways strip turns the wheel sideways
            }
            s.Use();
        }
        if (options.drag && s.dragTarget == id) {
            if (s.EventIs(GuiEventType::MouseDrag)) {
                const glm::vec2 moved = s.event.position - s.pressPixels;
                // The content follows the pointer from where it was pressed, also over the threshold's way.
                glm::vec2 delta = PointerDelta();
                if (!s.dragging && std::hypot(moved.x, moved.y) > s.dragThreshold) {
                    s.dragging = true;
                    delta = s.FromPixels(s.event.position) - s.FromPixels(s.pressPixels);
                }
                if (s.dragging) {
                    position -= glm::vec2{most.x > 0 ? delta.x : 0, most.y > 0 ? delta.y : 0};
                    s.active = 0;
                    s.Use();
                }
            } else if (s.EventIs(GuiEventType::MouseUp) && s.dragging) {
                s.active = 0;
                s.Use();
            }
        }
        position = glm::clamp(position, glm::vec2{0, 0}, most);
    }

    // The vertical bar's thumb can be dragged along its track.
    const Rect track{view.XMax() - barWidth, view.y, barWidth, visible.height};
    const float length = content.height > 0 ? std::max(track.height * visible.height / content.height,
                                                       std::min(track.height, 10.0f))
                                            : track.height;
    if (showV && most.y > 0 && !s.Measuring()) {
        const ControlId thumbId = id ^ 0x7468756d62ULL;
        const float at = (track.height - length) * std::clamp(position.y / most.y, 0.0f, 1.0f);
        const Rect thumb{track.x, track.y + at, barWidth, length};
        if (s.EventIs(GuiEventType::MouseDown) && s.PrimaryButton() && s.enabled && s.Hit(thumb)) {
            s.active = thumbId;
            s.activeGrip = Grip::Drag;
            s.slideGrab.y = s.Pointer().y - thumb.y;
            s.Use();
        } else if (s.active == thumbId && s.EventIs(GuiEventType::MouseDrag)) {
            const float travel = std::max(track.height - length, 1e-3f);
            position.y = std::clamp((s.Pointer().y - s.slideGrab.y - track.y) / travel, 0.0f, 1.0f) * most.y;
            s.Use();
        } else if (s.active == thumbId && s.EventIs(GuiEventType::MouseUp)) {
            s.active = 0;
            s.Use();
        }
    }

    if (s.Repaint()) {
        if (showV) {
            s.Draw(track, {}, vTrack, ControlState::Normal);
            if (content.height > 0 && most.y > 0) {
                const float at = (track.height - length) * std::clamp(position.y / most.y, 0.0f, 1.0f);
                s.Draw({track.x, track.y + at, barWidth, length}, {}, vThumb, ControlState::Normal);
            }
        }
        if (showH) {
            const Rect track{view.x, view.YMax() - barHeight, visible.width, barHeight};
            s.Draw(track, {}, hTrack, ControlState::Normal);
            if (content.width > 0 && most.x > 0) {
                const float length = std::max(track.width * visible.width / content.width, std::min(track.width, 10.0f));
                const float at = (track.width - length) * std::clamp(position.x / most.x, 0.0f, 1.0f);
                s.Draw({track.x + at, track.y, length, barHeight}, {}, hThumb, ControlState::Normal);
            }
        }
    }

    s.PushGroup(visible, true, {-position.x - content.x, -position.y - content.y}, id, true);
    if (!s.Measuring())
        s.views.push_back({.id = id, .visiblePixels = s.Group().clipPixels, .canScrollX = most.x > 0,
                           .canScrollY = most.y > 0, .drag = options.drag});
    return position;
}

void CloseScrollView() { Current().PopGroup(); }

}  // namespace engine::gui
