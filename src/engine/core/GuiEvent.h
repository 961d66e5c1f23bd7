#pragma once
// One event for the GUI passes. The frame loop runs one GUI pass per event: a Layout pass (measuring) before
// every event and a final Layout + Repaint pass each frame. Positions are GUI points from the TOP-left.

#include <glm/vec2.hpp>

#include <string>

namespace engine {

enum class GuiEventType {
    Layout,
    Repaint,
    MouseDown,    // press of a pointer (the first touch or a mouse button)
    MouseUp,      // release
    MouseMove,    // pointer moved with no button held
    MouseDrag,    // pointer moved while pressed
    ScrollWheel,  // `delta` in wheel units, positive y when scrolling DOWN (towards the end of a list)
    KeyDown,      // a key (`key`), or typed characters (`text`, UTF-8, with Key::None) as a KeyDown of their own
    KeyUp,
    Ignore,  // an event that a pass set aside; passes after it see nothing
    Used,    // consumed by a control
};

// Key codes of the keyboard, independent of the platform's.
enum class Key {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Escape, Return, Backspace, Delete, Tab,
    Left, Right, Up, Down, Home, End, PageUp, PageDown,
    Shift, Control, Alt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
inline constexpr int kKeyCount = static_cast<int>(Key::F12) + 1;

struct KeyModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
};

struct GuiEvent {
    GuiEventType type = GuiEventType::Layout;
    glm::vec2 position{0, 0};  // GUI points from the top-left
    glm::vec2 delta{0, 0};     // movement since the last pointer event (GUI y down), or wheel units
    int button = 0;            // 0 = primary (the first touch or the left mouse button)
    int clickCount = 0;
    Key key = Key::None;
    std::string text;  // characters typed with a KeyDown
    KeyModifiers modifiers;

    bool IsPointer() const {
        return type == GuiEventType::MouseDown || type == GuiEventType::MouseUp || type == GuiEventType::MouseMove ||
               type == GuiEventType::MouseDrag;
    }
    bool IsKey() const { return type == GuiEventType::KeyDown || type == GuiEventType::KeyUp; }
};

}  // namespace engine
