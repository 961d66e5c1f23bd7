#pragma once
// The input of this frame, as the per-frame steps poll it: touches (the desktop's mouse is the first finger),
// mouse buttons, the wheel, keys, raw axes and typed text. Screen positions count from the BOTTOM-left in pixels,
// so moving a finger up is positive movement. `InputFeed` is the writing side: the platform feeds its events
// through it each frame, and tests feed theirs.

#include "engine/core/GuiEvent.h"

#include <glm/vec2.hpp>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0, 0};       // screen pixels from the bottom-left
    glm::vec2 deltaPosition{0, 0};  // movement this frame (y up)
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class Input {
public:
    static int TouchCount();
    static Touch GetTouch(int index);
    static std::span<const Touch> Touches();

    // Mouse button 0 is also the first touch's: down, held and up, each of which can happen within one frame.
    static glm::vec2 MousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Wheel units this frame; positive y when scrolling up (away from the player).
    static glm::vec2 MouseScrollDelta();

    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    // "Horizontal" (Left/Right, A/D) and "Vertical" (Down/Up, S/W): -1, 0 or 1; unknown names give 0.
    static float GetAxisRaw(std::string_view axis);
    // The back button: Escape on a desktop.
    static bool BackPressed() { return GetKeyDown(Key::Escape); }

    // Characters typed this frame (UTF-8) and the input method's text being composed.
    static const std::string& InputString();
    static const std::string& CompositionString();
    static bool AnyKeyDown();

    // This frame's GUI events, in arrival order; the frame loop runs a GUI pass for each.
    static std::span<const GuiEvent> GuiEvents();
};

// The writing side of `Input`. Positions are screen pixels from the TOP-left, as windows report them; the feed
// turns them around with the screen height.
class InputFeed {
public:
    // Starts a frame: ends finished touches, marks still ones stationary, clears this frame's downs and ups,
    // wheel, text and GUI events.
    static void BeginFrame();

    // The pointer (mouse as one finger): press, move and release of button `button` at a window position.
    static void PointerDown(glm::vec2 windowPosition, int button = 0, int clickCount = 1);
    static void PointerMove(glm::vec2 windowPosition);
    static void PointerUp(glm::vec2 windowPosition, int button = 0);
    // The pointer left the window while pressed, or the window lost it: the touch is cancelled.
    static void PointerCancel();
    // `delta` in wheel units, positive y away from the player.
    static void Wheel(glm::vec2 delta);

    // A repeat (a held key typing again) reaches the GUI passes but is no new key press.
    static void KeyDown(Key key, KeyModifiers modifiers = {}, bool repeat = false);
    static void KeyUp(Key key, KeyModifiers modifiers = {});
    static void Text(std::string_view utf8);
    static void Composition(std::string_view utf8);

    // Every key and button released, no touch (focus lost).
    static void ReleaseAll();
    // Back to no input at all (tests).
    static void Reset();
};

}  // namespace engine
