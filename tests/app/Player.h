#pragma once
// A player at the real game: one launch of it on a data folder (the window, the renderer, the toolkit and the game
// with its own local server), driven only through the platform's event queue, as a person would tap, drag and
// type. The player reads the screen through the toolkit's text reader: it taps a text where it stands, waits for
// what it expects and, when that does not come, fails with the step and what the screen showed.

#include "app/QuillmoorGame.h"
#include "engine/platform/App.h"
#include "engine/render/Graphics.h"
#include "engine/gui/Toolkit.h"

#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace playtest {

// The step that did not happen, with what the screen showed.
struct StepFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One text on the screen of the last frame, in window pixels.
struct Shown {
    engine::Rect pixels;
    std::string text;
    glm::vec2 Centre() const { return {pixels.x + pixels.width / 2, pixels.y + pixels.height / 2}; }
};

enum class Match { Whole, Start, Part };

class Player {
public:
    // Launches the game on the data folder named by QUILLMOOR_DATA, in a small window (drawing is most of a frame's
    // cost, and the interface scales to any size). Frames count `step` seconds each and follow one another without
    // a pause.
    explicit Player(double step = 1.0 / 15, int width = 270, int height = 480);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    app::QuillmoorGame& Game() const { return *game_; }
    engine::App& Platform() { return *platform_; }

    // One frame of the game; false once it quit.
    bool Frame();
    void Frames(int count);
    long long FramesRun() const { return frames_; }
    // Frames until `done` holds, or fails `step` after `seconds` of real time.
    void Until(const std::function<bool()>& done, std::string_view step, double seconds = 20);

    // The texts of the last frame, in drawing order (the last drawn lies on top).
    const std::vector<Shown>& Screen() const { return shown_; }
    std::optional<Shown> Find(std::string_view text, Match match = Match::Whole) const;
    bool Sees(std::string_view text, Match match = Match::Whole) const { return Find(text, match).has_value(); }
    // Whether the page waits on the server for the settlement or the realm, whose actions are dimmed or refused
    // meanwhile.
    bool Loading() const;
    // Waits until the text shows and stands still and the page is not loading, then taps it; taps again when the
    // game refuses the tap for a refresh that set out meanwhile.
    void TapText(std::string_view text, std::string_view step, Match match = Match::Whole, double seconds = 20);

    // Turns the wheel over the middle of the window until the text shows, then taps it (a button further down a
    // scrolling page).
    void ScrollToAndTap(std::string_view text, std::string_view step, Match match = Match::Whole);

    // A press and release at a window point, over a few frames.
    void Tap(glm::vec2 at);
    // A press, a move in `steps` frames and a release.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 8);
    void Wheel(glm::vec2 at, float amount);
    void Key(SDL_Keycode key, Uint16 modifiers = KMOD_NONE);
    void Type(std::string_view text);
    // The window hidden for a moment and shown again, as a player who switches away and back.
    void LeaveAndReturn();

    // The account screen's two forms, filled and sent; both wait until the tallory is entered.
    void SignUp(std::string_view name, std::string_view email, std::string_view password);
    void SignIn(std::string_view email, std::string_view password);

    // Errors and exceptions the game logged since it started.
    const std::vector<std::string>& Errors() const { return errors_; }

    // Fails with `step` and a description of the screen.
    [[noreturn]] void Fail(std::string_view step) const;
    std::string Describe() const;

private:
    void EnterTallory(std::string_view step);
    void Push(SDL_Event event);
    void Pointer(Uint32 type, glm::vec2 at);

    std::unique_ptr<engine::App> platform_;
    std::unique_ptr<engine::Graphics> graphics_;
    std::unique_ptr<engine::gui::Toolkit> toolkit_;
    app::QuillmoorGame* game_ = nullptr;
    std::vector<Shown> shown_, reading_;
    std::vector<std::string> errors_;
    int subscription_ = -1;
    bool pressed_ = false;
    long long frames_ = 0;
};

// Runs `launch` in a child process, so that each launch of the game starts from the disk alone and a crash ends
// only the child; returns why it failed (its message, or the signal that ended it), empty when it passed.
std::string InOwnProcess(const std::function<void()>& launch);

}  // namespace playtest
