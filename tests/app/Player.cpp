/*
 * Runs the real game inside the test process, one frame at a time, and plays it through synthetic
 * SDL events. Each input method queues events and then runs frames, so the game has taken the
 * input before the caller looks again. While a frame is drawn, the text reader gathers its
 * captions, and these become the screen that Find, Until and TapText work from. Waits are bounded
 * by real time, while the game's own clock advances by a fixed step per frame. A step that does
 * not come about ends in Fail, whose exception InOwnProcess catches in the forked child and sends
 * to the parent through a pipe.
 */
#include "Player.h"

#include "base/Files.h"
#include "base/Log.h"
#include "base/Time.h"
#include "engine/core/Application.h"
#include "engine/gui/Gui.h"
#include "engine/render/Image.h"
#include "online/realm/RealmClient.h"
#include "online/settlement/AuthorityClient020.h"
#include "ui/frame/Locale020.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace playtest {

namespace {

const std::vector<std::string> kFontFallbacks = {"Fonts/Locale020/notosans", "Fonts/Locale020/notosansarabic",
                                                 "Fonts/Locale020/zh-CN", "Fonts/Locale020/ja",
                                                 "Fonts/Locale020/ko"};

// What the game shows when it refuses an action while the settlement is on its way from the server.
constexpr std::string_view kSavingNotice = "Saving your previous action…";

// A writable array, because argv entries are char* and a string literal does not convert to that.
// The null after it ends the list as in main, and is not part of the count of 1 passed to the
// platform.
char kProgram[] = "quillmoor";
char* kArguments[] = {kProgram, nullptr};

// Compares bytes, so case, accents and dashes must agree exactly. "Enter Battle" is found by
// "Enter" with Start and by "Battle" with Part, but by neither with Whole.
bool Matches(std::string_view shown, std::string_view wanted, Match match) {
    switch (match) {
        case Match::Whole: return shown == wanted;
        case Match::Start: return shown.starts_with(wanted);
        case Match::Part: return shown.find(wanted) != std::string_view::npos;
    }
    return false;
}

}  // namespace

// The order matters: the toolkit is built on the graphics, and the runtime has its renderer,
// fonts, text reader and log listener in place before the game is created, so the game's first
// errors and first texts are caught too.
Player::Player(double step, int width, int height) {
    engine::Application::ClearQuit();
    platform_ = std::make_unique<engine::App>(
        1, kArguments, engine::AppOptions{.width = width, .height = height, .fixedStep = step});
    graphics_ = std::make_unique<engine::Graphics>();
    platform_->GetRuntime().SetRenderer(graphics_.get());
    toolkit_ = std::make_unique<engine::gui::Toolkit>(*graphics_, engine::gui::FontSetup{.fallbacks = kFontFallbacks});
    ui::Locale020::UseFonts(&toolkit_->Fonts());
    platform_->GetRuntime().SetGuiDriver(toolkit_.get());
    engine::gui::SetTextReader([this](const engine::Rect& pixels, std::string_view text) {
        reading_.push_back({pixels, std::string(text)});
    });
    subscription_ = base::Log::Subscribe([this](const base::LogLine& line) {
        if (line.kind == base::LogKind::Error || line.kind == base::LogKind::Exception) errors_.push_back(line.text);
    });
    // The entity belongs to the runtime, so game_ is a plain pointer that is valid as long as
    // platform_ lives.
    game_ = &platform_->GetRuntime().CreateEntity("Quillmoor Tallory").AddComponent<app::QuillmoorGame>();
}

// Takes down what the constructor set up while the objects are still alive. The two callbacks that
// capture this go first, then the borrowed toolkit pointers are cleared, then the toolkit goes
// before the graphics it refers to, and the platform last.
Player::~Player() {
    base::Log::Unsubscribe(subscription_);
    engine::gui::SetTextReader({});
    platform_->GetRuntime().SetGuiDriver(nullptr);
    ui::Locale020::UseFonts(nullptr);
    toolkit_.reset();
    graphics_.reset();
    platform_.reset();
    engine::Application::ClearQuit();
}

// The text reader fills reading_ during RunFrame, and the swap publishes it only when the frame is
// complete. Code running inside the frame therefore still sees the previous screen whole, and both
// vectors keep their capacity.
bool Player::Frame() {
    reading_.clear();
    ++frames_;
    const bool going = platform_->RunFrame();
    shown_.swap(reading_);
    return going;
}

void Player::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

// Tests the condition before running anything, so one that already holds costs no frame. The limit
// is real time: at a step of 1/15, thirty frames are two seconds to the game however quickly they
// run.
void Player::Until(const std::function<bool()>& done, std::string_view step, double seconds) {
    const double deadline = base::MonotonicSeconds() + seconds;
    while (!done()) {
        if (base::MonotonicSeconds() > deadline) Fail(step);
        if (!Frame()) Fail(std::string(step) + " (the game quit)");
    }
}

// Searches from the last drawn text backwards, so of two equal captions the one on top is found.
// The result is a copy and survives later frames, though its position may then be out of date.
std::optional<Shown> Player::Find(std::string_view text, Match match) const {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (Matches(it->text, text, match)) return *it;
    return std::nullopt;
}

// A client that is not found counts as not loading, so screens shown before either exists can
// still be tapped.
bool Player::Loading() const {
    const auto* settlement = game_->Find<online::AuthorityClient020>();
    const auto* realm = game_->Find<online::RealmClient>();
    return (settlement && settlement->Busy) || (realm && realm->Busy);
}

void Player::TapText(std::string_view text, std::string_view step, Match match, double seconds) {
    // As a player does, tap it once it stands still and the page is not loading: a page sliding in or a list still
    // scrolling would move it away between the frame it was seen in and the frame that takes the tap, and while the
    // settlement or the realm is on its way from the server their pages' actions are dimmed or refused.
    const double deadline = base::MonotonicSeconds() + seconds;
    for (;;) {
        std::optional<glm::vec2> seen;
        // The first check cannot succeed because seen is empty, so at least one frame passes
        // between two sightings. A caption going from y 200 to 190 is still moving; from 200 to
        // 199.8 it is within half a pixel and may be tapped. A caption that vanishes clears seen
        // and starts the comparison afresh.
        Until(
            [&] {
                const auto found = Find(text, match);
                const bool still = found && seen && glm::distance(*seen, found->Centre()) < 0.5f;
                seen = found ? std::optional(found->Centre()) : std::nullopt;
                return still && !Loading();
            },
            step, std::max(0.0, deadline - base::MonotonicSeconds()));
        // A notice already on screen before the tap says nothing about this tap, so only one that
        // appears afterwards counts as a refusal.
        const bool refusedBefore = Sees(kSavingNotice);
        Tap(*seen);
        // A refresh that set out between the look and the tap refuses an action with this notice: the player reads
        // it and taps again.
        if (refusedBefore || !Sees(kSavingNotice)) return;
        // Tapping again while the old notice shows would hide a second refusal. The retries share
        // one deadline, so together they stay within the caller's seconds.
        Until([&] { return !Sees(kSavingNotice); }, step, std::max(0.0, deadline - base::MonotonicSeconds()));
    }
}

// Negative wheel amounts scroll down the page. After at most 20 turns of 2 notches it goes on to
// TapText regardless, which reports the step as failed if the text still does not show.
void Player::ScrollToAndTap(std::string_view text, std::string_view step, Match match) {
    int w = 0, h = 0;
    SDL_GetWindowSize(platform_->Window(), &w, &h);
    const glm::vec2 middle{static_cast<float>(w) / 2, static_cast<float>(h) / 2};
    Frames(3);
    for (int turn = 0; turn < 20 && !Sees(text, match); ++turn) {
        Wheel(middle, -2);
        Frames(2);
    }
    TapText(text, step, match, 5);
}

void Player::Push(SDL_Event event) {
    if (SDL_PushEvent(&event) < 0) Fail(std::string("the event queue took no event: ") + SDL_GetError());
}

// Coordinates are cut to whole pixels, 134.5 becoming 134. pressed_ remembers the button between
// calls, so that motion during a press is reported as a drag.
void Player::Pointer(Uint32 type, glm::vec2 at) {
    SDL_Event event{};
    event.type = type;
    const auto x = static_cast<Sint32>(at.x), y = static_cast<Sint32>(at.y);
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = SDL_GetWindowID(platform_->Window());
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = pressed_ ? SDL_BUTTON_LMASK : 0;
    } else {
        event.button.windowID = SDL_GetWindowID(platform_->Window());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        pressed_ = type == SDL_MOUSEBUTTONDOWN;
    }
    Push(event);
}

// Move, press and release each get a frame of their own, so the game sees them as separate states.
// The extra frame at the end lets the screen show what the tap changed.
void Player::Tap(glm::vec2 at) {
    Pointer(SDL_MOUSEMOTION, at);
    Frame();
    Pointer(SDL_MOUSEBUTTONDOWN, at);
    Frame();
    Pointer(SDL_MOUSEBUTTONUP, at);
    Frames(2);
}

void Player::Drag(glm::vec2 from, glm::vec2 to, int steps) {
    Pointer(SDL_MOUSEMOTION, from);
    Frame();
    Pointer(SDL_MOUSEBUTTONDOWN, from);
    Frame();
    // Starts at 1 because the pointer already rests at the start. With 8 steps from x 100 to 180
    // the moves land on 110, 120 and so on to 180.
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        Pointer(SDL_MOUSEMOTION, from + (to - from) * t);
        Frame();
    }
    Pointer(SDL_MOUSEBUTTONUP, to);
    Frames(2);
}

// The pointer moves first, so that the wheel acts on what lies under it. The whole-number field
// drops fractions, -0.5 becoming 0, while preciseY keeps them.
void Player::Wheel(glm::vec2 at, float amount) {
    Pointer(SDL_MOUSEMOTION, at);
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = SDL_GetWindowID(platform_->Window());
    event.wheel.y = static_cast<Sint32>(amount);
    event.wheel.preciseY = amount;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(event);
    Frames(2);
}

// The modifiers travel inside the event alone: no key events are sent for them, and SDL's own
// modifier state stays as it was.
void Player::Key(SDL_Keycode key, Uint16 modifiers) {
    SDL_Event event{};
    event.key.windowID = SDL_GetWindowID(platform_->Window());
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = modifiers;
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    Push(event);
    Frame();
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    Push(event);
    Frame();
}

// The text carries no target, so the field must have been tapped beforehand.
void Player::Type(std::string_view text) {
    // One event a character, as a keyboard sends them.
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) ++length;
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = SDL_GetWindowID(platform_->Window());
        std::copy_n(text.data() + i, length, event.text.text);
        Push(event);
        Frame();
        i += length;
    }
}

// Only the window events are sent; the window itself is not minimised.
void Player::LeaveAndReturn() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(platform_->Window());
    event.window.event = SDL_WINDOWEVENT_MINIMIZED;
    Push(event);
    Frames(2);
    event.window.event = SDL_WINDOWEVENT_RESTORED;
    Push(event);
    Frames(2);
}

void Player::SignUp(std::string_view name, std::string_view email, std::string_view password) {
    TapText("Create Account", "the account screen showing", Match::Whole, 40);
    TapText("3–24 characters", "the sign-up form opening");
    Type(name);
    TapText("keeper@example.com", "the e-mail field showing");
    Type(email);
    TapText("At least 8 characters", "the password field showing");
    Type(password);
    TapText("Repeat your password", "the repeated password field showing");
    Type(password);
    TapText("Create My Tallory", "the sign-up button showing");
    EnterTallory("signing up and entering the tallory");
}

void Player::SignIn(std::string_view email, std::string_view password) {
    TapText("Sign In", "the account screen showing", Match::Whole, 40);
    TapText("keeper@example.com", "the e-mail field showing");
    Type(email);
    TapText("Your password", "the password field showing");
    Type(password);
    TapText("Enter Tallory", "the sign-in button showing");
    EnterTallory("signing in and entering the tallory");
}

void Player::EnterTallory(std::string_view step) {
    // A new account accepts the policies and makes its analytics choice first.
    const double deadline = base::MonotonicSeconds() + 60;
    // The prompts are looked for on each pass, so they may come in either order, late, or not at
    // all for an account that has already answered.
    while (!(game_->AccountId() > 0 && game_->LoggedIn())) {
        if (base::MonotonicSeconds() > deadline) Fail(step);
        for (const char* answer : {"18+ · Accept & Continue", "Decline"}) {
            const auto shown = Find(answer);
            if (!shown) continue;
            Tap(shown->Centre());
            // The answer goes to the server; the same button is not pressed twice.
            const double wait = base::MonotonicSeconds() + 10;
            while (Sees(answer) && base::MonotonicSeconds() < wait) Frame();
        }
        Frame();
    }
}

std::string Player::Describe() const {
    std::string text = "the screen showed:";
    for (const Shown& s : shown_)
        text += fmt::format("\n  [{:.0f},{:.0f} {:.0f}x{:.0f}] {}", s.pixels.x, s.pixels.y, s.pixels.width,
                            s.pixels.height, s.text);
    return text;
}

// The step is worded as a noun phrase, giving "leaving the fight did not happen". The picture is
// an extra: an exception while saving it is swallowed so that it cannot replace the real failure.
void Player::Fail(std::string_view step) const {
    std::string message = "The play-through stopped: " + std::string(step) + " did not happen.\n";
    if (const char* folder = std::getenv("QUILLMOOR_DATA"); folder && graphics_) {
        const auto picture = std::filesystem::path(folder) / "failed-step.png";
        try {
            base::files::WriteDurably(picture, engine::EncodePng(graphics_->Capture()));
            message += "The last frame is in " + picture.string() + "\n";
        } catch (const std::exception&) {
        }
    }
    throw StepFailed(message + Describe());
}

std::string InOwnProcess(const std::function<void()>& launch) {
    int pipe[2];
    if (::pipe(pipe) != 0) return "no pipe for the child's verdict";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // no launch outlives the test
        std::string failure;
        try {
            launch();
        } catch (const std::exception& e) {
            failure = e.what();
        }
        if (!failure.empty() && ::write(pipe[1], failure.data(), failure.size()) < 0) _exit(2);
        // Leaves by _exit, so the child does not run exit handlers or flush output buffers copied
        // from the parent.
        _exit(failure.empty() ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string failure;
    char buffer[4096];
    // Reads to the end before waiting for the child: a message larger than the pipe's buffer would
    // otherwise block the child in write while the parent waits for it to exit. The end comes
    // because the parent has closed its own writing side.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) failure.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return failure + "\nThe game ended on signal " + std::to_string(WTERMSIG(status));
    // A child that threw exits with 1 and its message is returned as it is. This case covers a
    // nonzero exit without any text.
    if (WEXITSTATUS(status) != 0 && failure.empty())
        return "The game ended with code " + std::to_string(WEXITSTATUS(status)) + " (a sanitizer report is above)";
    return failure;
}

}  // namespace playtest
