/*
 * Keeps one shared input state that `InputFeed` writes and `Input` reads. In a frame, BeginFrame
 * comes first and drops what belonged to the previous one, then the pointer, wheel, key and text
 * calls fill the state, then the getters poll it. Presses, moves, releases, the wheel, keys and
 * text also queue a GuiEvent, so the same action is seen in two forms: polled positions count from
 * the bottom-left, event positions from the top-left. Nothing here locks, so feeding and reading
 * belong on one thread.
 */
#include "engine/core/Input.h"

#include "engine/core/Screen.h"

#include <array>
#include <optional>

namespace engine {
namespace {

constexpr int kButtons = 3;

// `held` and `keyHeld` last across frames, while the down and up arrays are true only in the frame
// of the change. Both kinds are needed: a press and release within one frame leave `held` false
// but `down` and `up` true.
struct InputState {
    std::vector<Touch> touches;
    // Where the primary touch was released in the frame it began: it ends there in the next frame.
    std::optional<glm::vec2> primaryEnd;
    glm::vec2 mouse{0, 0};       // screen pixels from the bottom-left
    glm::vec2 lastWindow{0, 0};  // window pixels from the top-left, for GUI deltas
    bool pointerSeen = false;    // the first pointer event has no movement to report
    std::array<bool, kButtons> held{}, down{}, up{};
    glm::vec2 wheel{0, 0};
    std::array<bool, kKeyCount> keyHeld{}, keyDown{}, keyUp{};
    bool anyKeyDown = false;
    std::string text;
    std::string composition;
    std::vector<GuiEvent> events;
};

InputState& state() {
    static InputState input;
    return input;
}

// Flips y with the current screen height: at a height of 1080, window y 100 becomes 980. The
// polled state takes the flipped position, the GUI events the window one.
glm::vec2 ToScreen(glm::vec2 window) { return {window.x, static_cast<float>(Screen::Height()) - window.y}; }

bool ValidButton(int button) { return button >= 0 && button < kButtons; }
int KeyIndex(Key key) { return static_cast<int>(key); }

KeyModifiers HeldModifiers() {
    const auto& s = state();
    return {s.keyHeld[KeyIndex(Key::Shift)], s.keyHeld[KeyIndex(Key::Control)], s.keyHeld[KeyIndex(Key::Alt)]};
}

Touch* PrimaryTouch() {
    for (auto& touch : state().touches)
        if (touch.fingerId == 0) return &touch;
    return nullptr;
}

// Adds to the delta instead of setting it, since several moves can arrive in one frame: x going
// 10, 13, 15 leaves a delta of 5. A touch that began this frame keeps the phase Began, so its
// start is not hidden by a move.
void MoveTouch(Touch& touch, glm::vec2 screen) {
    touch.deltaPosition += screen - touch.position;
    touch.position = screen;
    if (touch.phase == TouchPhase::Stationary) touch.phase = TouchPhase::Moved;
}

void PushPointerEvent(GuiEventType type, glm::vec2 window, int button, int clicks) {
    auto& s = state();
    GuiEvent event;
    event.type = type;
    event.position = window;
    // The delta is measured from `lastWindow`, so that is overwritten only at the end of this
    // method.
    event.delta = s.pointerSeen ? window - s.lastWindow : glm::vec2{0, 0};
    s.pointerSeen = true;
    event.button = button;
    event.clickCount = clicks;
    event.modifiers = HeldModifiers();
    s.events.push_back(std::move(event));
    s.lastWindow = window;
}

// Queues an event at the last pointer position; the caller fills in what is particular to it.
GuiEvent& PushEvent(GuiEventType type, KeyModifiers modifiers) {
    auto& s = state();
    // The reference points into the vector and holds only until the next event is queued or the
    // events are cleared; callers use it within the same statement.
    GuiEvent& event = s.events.emplace_back();
    event.type = type;
    event.position = s.lastWindow;
    event.modifiers = modifiers;
    return event;
}

}  // namespace

int Input::TouchCount() { return static_cast<int>(state().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& touches = state().touches;
    // An index out of range gives a default Touch, whose phase is Began, so the phase alone does
    // not tell it from a real press.
    if (index < 0 || index >= static_cast<int>(touches.size())) return {};
    return touches[static_cast<std::size_t>(index)];
}

// The span views the live vector: a later feed call or BeginFrame may change or invalidate it.
std::span<const Touch> Input::Touches() { return state().touches; }
glm::vec2 Input::MousePosition() { return state().mouse; }
// An unknown button reads as not pressed, and the check before the index keeps the array access in
// range.
bool Input::GetMouseButton(int button) { return ValidButton(button) && state().held[static_cast<std::size_t>(button)]; }
bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && state().down[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && state().up[static_cast<std::size_t>(button)]; }
glm::vec2 Input::MouseScrollDelta() { return state().wheel; }
bool Input::GetKey(Key key) { return state().keyHeld[static_cast<std::size_t>(KeyIndex(key))]; }
bool Input::GetKeyDown(Key key) { return state().keyDown[static_cast<std::size_t>(KeyIndex(key))]; }
bool Input::GetKeyUp(Key key) { return state().keyUp[static_cast<std::size_t>(KeyIndex(key))]; }
bool Input::AnyKeyDown() { return state().anyKeyDown; }
const std::string& Input::InputString() { return state().text; }
const std::string& Input::CompositionString() { return state().composition; }
std::span<const GuiEvent> Input::GuiEvents() { return state().events; }

// Keys on the same side do not add up, and opposite sides cancel: Right with D gives 1, Right with
// A gives 0.
float Input::GetAxisRaw(std::string_view axis) {
    auto pair = [](Key minus1, Key minus2, Key plus1, Key plus2) {
        const bool minus = GetKey(minus1) || GetKey(minus2);
        const bool plus = GetKey(plus1) || GetKey(plus2);
        return static_cast<float>(plus) - static_cast<float>(minus);
    };
    if (axis == "Horizontal") return pair(Key::Left, Key::A, Key::Right, Key::D);
    if (axis == "Vertical") return pair(Key::Down, Key::S, Key::Up, Key::W);
    return 0;
}

void InputFeed::BeginFrame() {
    auto& s = state();
    // Ended and canceled touches are removed here, not when they finish, so readers see that last
    // phase for one whole frame.
    std::erase_if(s.touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& touch : s.touches) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = {0, 0};
    }
    // Must follow the loop above, which would otherwise reset the phase and delta set here. A
    // click pressed at x 10 and released at x 14 in one frame is Began at 10 now, Ended at 14 with
    // a delta of 4 in the next frame, and gone in the one after.
    if (s.primaryEnd) {
        if (Touch* touch = PrimaryTouch()) {
            MoveTouch(*touch, *s.primaryEnd);
            touch->phase = TouchPhase::Ended;
        }
        s.primaryEnd.reset();
    }
    // The held buttons and keys, the mouse position and the composition are left alone, as they
    // outlast a frame.
    s.down.fill(false);
    s.up.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.anyKeyDown = false;
    s.wheel = {0, 0};
    s.text.clear();
    s.events.clear();
}

void InputFeed::PointerDown(glm::vec2 window, int button, int clickCount) {
    auto& s = state();
    const glm::vec2 screen = ToScreen(window);
    s.mouse = screen;
    if (ValidButton(button)) {
        s.held[static_cast<std::size_t>(button)] = true;
        s.down[static_cast<std::size_t>(button)] = true;
    }
    if (button == 0) {
        const Touch began{.fingerId = 0, .position = screen, .deltaPosition = {0, 0}, .phase = TouchPhase::Began,
                          .tapCount = clickCount};
        // Replaces a touch that is still listed, for example one that ended earlier in this frame,
        // so there is never a second touch with finger 0.
        if (Touch* touch = PrimaryTouch()) *touch = began;
        else s.touches.push_back(began);
    }
    // Makes the delta of the press event zero: a jump to the pressed position is not reported as
    // movement.
    s.lastWindow = window;
    PushPointerEvent(GuiEventType::MouseDown, window, button, clickCount);
}

void InputFeed::PointerMove(glm::vec2 window) {
    auto& s = state();
    const glm::vec2 screen = ToScreen(window);
    s.mouse = screen;
    bool pressed = false;
    for (const bool held : s.held) pressed = pressed || held;
    // Only button 0 drives the touch; a drag with another button still reaches the GUI as
    // MouseDrag.
    if (Touch* touch = PrimaryTouch(); touch && s.held[0]) MoveTouch(*touch, screen);
    PushPointerEvent(pressed ? GuiEventType::MouseDrag : GuiEventType::MouseMove, window, 0, 0);
}

void InputFeed::PointerUp(glm::vec2 window, int button) {
    auto& s = state();
    const glm::vec2 screen = ToScreen(window);
    s.mouse = screen;
    if (ValidButton(button)) {
        const bool wasHeld = s.held[static_cast<std::size_t>(button)];
        s.held[static_cast<std::size_t>(button)] = false;
        // A release without a known press, such as one after PointerCancel, sets no `up`, though
        // the GUI still gets its MouseUp.
        if (wasHeld) s.up[static_cast<std::size_t>(button)] = true;
    }
    if (button == 0)
        if (Touch* touch = PrimaryTouch(); touch && touch->phase != TouchPhase::Ended) {
            // A quick click can press and release within one frame. Its touch then begins in this frame and
            // ends in the next, so that every reader of touches sees the press before the release.
            if (touch->phase == TouchPhase::Began) {
                s.primaryEnd = screen;
            } else {
                MoveTouch(*touch, screen);
                touch->phase = TouchPhase::Ended;
            }
        }
    PushPointerEvent(GuiEventType::MouseUp, window, button, 1);
}

void InputFeed::PointerCancel() {
    auto& s = state();
    // Dropped first, or the next BeginFrame could still have a pending end to apply after the
    // cancel.
    s.primaryEnd.reset();
    for (auto& touch : s.touches)
        if (touch.phase != TouchPhase::Ended) touch.phase = TouchPhase::Canceled;
    for (std::size_t b = 0; b < s.held.size(); ++b) {
        // Held buttons report a release, so code waiting for `up` is not left hanging. No GUI
        // event is queued.
        if (s.held[b]) s.up[b] = true;
        s.held[b] = false;
    }
}

void InputFeed::Wheel(glm::vec2 delta) {
    auto& s = state();
    s.wheel += delta;
    // The sign of y is turned for the GUI, whose y grows downwards: scrolling up by 1 adds 1 to
    // `wheel` but gives the event a delta of -1.
    PushEvent(GuiEventType::ScrollWheel, HeldModifiers()).delta = {delta.x, -delta.y};
}

void InputFeed::KeyDown(Key key, KeyModifiers modifiers, bool repeat) {
    auto& s = state();
    const auto index = static_cast<std::size_t>(KeyIndex(key));
    // A key counts as newly pressed only if it was not held already, so even a repeat that is not
    // flagged as one is ignored here. Key::None never enters the arrays but still queues its
    // event.
    if (key != Key::None && !repeat && !s.keyHeld[index]) {
        s.keyDown[index] = true;
        s.anyKeyDown = true;
    }
    if (key != Key::None) s.keyHeld[index] = true;
    PushEvent(GuiEventType::KeyDown, modifiers).key = key;
}

void InputFeed::KeyUp(Key key, KeyModifiers modifiers) {
    auto& s = state();
    const auto index = static_cast<std::size_t>(KeyIndex(key));
    if (key != Key::None && s.keyHeld[index]) s.keyUp[index] = true;
    if (key != Key::None) s.keyHeld[index] = false;
    PushEvent(GuiEventType::KeyUp, modifiers).key = key;
}

void InputFeed::Text(std::string_view utf8) {
    // Empty text returns before the composition is cleared, so it leaves a composition in progress
    // as it is.
    if (utf8.empty()) return;
    auto& s = state();
    s.text += utf8;
    s.composition.clear();
    // Text travels as a KeyDown event of its own, apart from the one that KeyDown queues for the
    // key.
    PushEvent(GuiEventType::KeyDown, HeldModifiers()).text = std::string(utf8);
}

void InputFeed::Composition(std::string_view utf8) { state().composition = std::string(utf8); }

void InputFeed::ReleaseAll() {
    auto& s = state();
    PointerCancel();
    // Held keys report `up` in this frame, as the buttons do in PointerCancel; keys that were not
    // held report nothing.
    for (std::size_t k = 0; k < s.keyHeld.size(); ++k) {
        if (s.keyHeld[k]) s.keyUp[k] = true;
        s.keyHeld[k] = false;
    }
    s.composition.clear();
}

void InputFeed::Reset() { state() = InputState{}; }

}  // namespace engine
