#include "engine/platform/App.h"

#include "base/Log.h"
#include "base/Time.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/LibraryPins.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/Http.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace engine {
namespace {

Key KeyOf(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    switch (code) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return Key::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return Key::Control;
        case SDLK_LALT:
        case SDLK_RALT:
            return Key::Alt;
        default:
            return Key::None;
    }
}

KeyModifiers ModifiersOf(Uint16 mod) {
    return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0};
}

int ButtonOf(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Keys with their modifiers, typed text and the text being composed.
void KeyEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            InputFeed::KeyDown(KeyOf(event.key.keysym.sym), ModifiersOf(event.key.keysym.mod), event.key.repeat != 0);
            break;
        case SDL_KEYUP:
            InputFeed::KeyUp(KeyOf(event.key.keysym.sym), ModifiersOf(event.key.keysym.mod));
            break;
        case SDL_TEXTINPUT:
            InputFeed::Text(event.text.text);
            break;
        case SDL_TEXTEDITING:
            InputFeed::Composition(event.edit.text);
            break;
        default:
            break;
    }
}

}  // namespace

// Copying a part of a window's back buffer into the window without a swap, with the X window system's GL binding
// where SDL's context is one of its own and the binding offers it. The buffer keeps its picture, so a frame that
// changes a little draws only that over it and shows only that.
struct App::PartCopier {
    using CurrentDisplay = void* (*)();
    using CurrentDrawable = unsigned long (*)();
    using CopySubBuffer = void (*)(void*, unsigned long, int, int, int, int);
    CurrentDisplay display = nullptr;
    CurrentDrawable drawable = nullptr;
    CopySubBuffer copy = nullptr;

    static std::unique_ptr<PartCopier> ForCurrentContext() {
        // Only a binding already loaded for the context counts; an EGL context leaves it unloaded or not current.
        void* library = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
        if (!library) return nullptr;
        const auto find = [&](const char* name) { return dlsym(library, name); };
        const auto currentContext = reinterpret_cast<void* (*)()>(find("glXGetCurrentContext"));
        const auto extensions = reinterpret_cast<const char* (*)(void*, int)>(find("glXQueryExtensionsString"));
        auto copier = std::make_unique<PartCopier>();
        copier->display = reinterpret_cast<CurrentDisplay>(find("glXGetCurrentDisplay"));
        copier->drawable = reinterpret_cast<CurrentDrawable>(find("glXGetCurrentDrawable"));
        copier->copy = reinterpret_cast<CopySubBuffer>(find("glXCopySubBufferMESA"));
        dlclose(library);  // still held by SDL, which loaded it
        if (!currentContext || !extensions || !copier->display || !copier->drawable || !copier->copy) return nullptr;
        if (!currentContext() || !copier->display() || !copier->drawable()) return nullptr;
        const char* offered = extensions(copier->display(), 0);
        if (!offered || !HasWord(offered, "GLX_MESA_copy_sub_buffer")) return nullptr;
        return copier;
    }

    static bool HasWord(std::string_view list, std::string_view word) {
        for (std::size_t at = list.find(word); at != std::string_view::npos; at = list.find(word, at + 1)) {
            const std::size_t end = at + word.size();
            if ((at == 0 || list[at - 1] == ' ') && (end == list.size() || list[end] == ' ')) return true;
        }
        return false;
    }

    void Show(const std::vector<FrameRect>& parts) const {
        void* const d = display();
        const unsigned long target = drawable();
        for (const FrameRect& p : parts) copy(d, target, p.x, p.y, p.width, p.height);
    }
};

App::App(int argc, char** argv, AppOptions options) : options_(std::move(options)) {
    Application::SetCommandLine(std::span<char* const>(argv, static_cast<std::size_t>(std::max(0, argc))));
    Application::SetTargetFrameRate(60);
    if (options_.fixedStep > 0) Time::SetFixedStep(options_.fixedStep);
    OpenWindow();
}

App::~App() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void App::OpenWindow() {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // Drawing off-screen is for tests and tours, which ask for it: a player without a display hears so at once
    // rather than get a game that runs where nobody can see it.
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    const bool asked = chosen && *chosen;
    constexpr const char* kHeadless = "Without a display, set SDL_VIDEODRIVER=offscreen to draw off-screen.";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw PlatformError(fmt::format("No display could be opened: {}. {}", SDL_GetError(), kHeadless));
    driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!asked && (driver_ == "offscreen" || driver_ == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw PlatformError(fmt::format("No display could be opened. {}", kHeadless));
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const auto [width, height] = FitToDisplay(options_.width, options_.height);
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               flags);
    if (!window_) throw PlatformError(std::string("The window could not be opened: ") + SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) throw PlatformError(std::string("No OpenGL ES 3.0 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    PinLoadedLibraries();
    SDL_GL_SetSwapInterval(0);  // the loop paces itself
    partCopier_ = PartCopier::ForCurrentContext();
    // A window that shows parts of its back buffer keeps its picture there; so does an off-screen one, whose
    // single buffer its swap leaves as it is.
    runtime_.SetWindowKeepsBuffer(partCopier_ != nullptr || driver_ == "offscreen");
    SDL_StartTextInput();
    FollowWindow();
    base::LogInfo("Window {} x {} on the '{}' video driver", Screen::Width(), Screen::Height(), driver_);
}

std::pair<int, int> App::FitToDisplay(int width, int height) const {
    SDL_Rect usable{};
    if (driver_ == "offscreen" || driver_ == "dummy" || SDL_GetDisplayUsableBounds(0, &usable) != 0) return {width, height};
    return FitWindow(width, height, usable.w, usable.h);
}

std::pair<int, int> FitWindow(int width, int height, int usableWidth, int usableHeight) {
    if (usableWidth <= 0 || usableHeight <= 0 || (width <= usableWidth && height <= usableHeight)) return {width, height};
    const double k = std::min(static_cast<double>(usableWidth) / width, static_cast<double>(usableHeight) / height);
    return {std::max(1, static_cast<int>(width * k)), std::max(1, static_cast<int>(height * k))};
}

void App::FollowWindow() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    runtime_.SetWindowSize(w, h);
    if (!requestedSurface_) Screen::SetSize(w, h);
}

void App::ApplyScreenRequest() {
    const auto request = Application::TakeScreenRequest();
    if (!request) return;
    // The window shrinks to fit the desktop; the surface keeps the size asked for and is drawn off-screen.
    int w = request->width, h = request->height;
    SDL_Rect usable{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const double fit = std::min({1.0, static_cast<double>(usable.w) / w, static_cast<double>(usable.h) / h});
        w = std::max(1, static_cast<int>(std::floor(w * fit)));
        h = std::max(1, static_cast<int>(std::floor(h * fit)));
    }
    expectedWidth_ = w;
    expectedHeight_ = h;
    SDL_SetWindowSize(window_, w, h);
    requestedSurface_ = true;
    Screen::SetSize(request->width, request->height);
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    runtime_.SetWindowSize(dw > 0 ? dw : w, dh > 0 ? dh : h);
}

glm::vec2 App::ToSurface(float windowX, float windowY) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww <= 0 || wh <= 0) return {windowX, windowY};
    return {windowX * static_cast<float>(Screen::Width()) / static_cast<float>(ww),
            windowY * static_cast<float>(Screen::Height()) / static_cast<float>(wh)};
}

void App::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                Application::Quit(Application::ExitCode());
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION:
            case SDL_MOUSEWHEEL:
                PointerEvent(event);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
            case SDL_TEXTINPUT:
            case SDL_TEXTEDITING:
                KeyEvent(event);
                break;
            case SDL_WINDOWEVENT:
                WindowEvent(event.window);
                break;
            default:
                break;
        }
    }
}

// The mouse is one finger: a button press, its release, a move, and the wheel's scroll.
void App::PointerEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN: {
            const int button = ButtonOf(event.button.button);
            if (button < 0) break;
            SDL_CaptureMouse(SDL_TRUE);  // a drag that leaves the window still ends here
            InputFeed::PointerDown(ToSurface(static_cast<float>(event.button.x), static_cast<float>(event.button.y)),
                                   button, event.button.clicks);
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            const int button = ButtonOf(event.button.button);
            if (button < 0) break;
            InputFeed::PointerUp(ToSurface(static_cast<float>(event.button.x), static_cast<float>(event.button.y)),
                                 button);
            if ((SDL_GetMouseState(nullptr, nullptr) & (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK | SDL_BUTTON_MMASK)) == 0)
                SDL_CaptureMouse(SDL_FALSE);
            break;
        }
        case SDL_MOUSEMOTION:
            InputFeed::PointerMove(ToSurface(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEWHEEL: {
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            InputFeed::Wheel({event.wheel.preciseX * flip, event.wheel.preciseY * flip});
            break;
        }
        default:
            break;
    }
}

void App::WindowEvent(const SDL_WindowEvent& window) {
    switch (window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // A size other than the one asked for comes from the player: the surface follows the window.
            if (window.data1 != expectedWidth_ || window.data2 != expectedHeight_) requestedSurface_ = false;
            FollowWindow();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            if (auto* renderer = runtime_.Renderer()) renderer->Invalidate();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            runtime_.Pause(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            runtime_.Pause(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            runtime_.Focus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            InputFeed::ReleaseAll();
            runtime_.Focus(false);
            break;
        default:
            break;
    }
}

bool App::RunFrame() {
    const double now = base::MonotonicSeconds();
    const double measured = firstFrame_ ? 0 : now - lastFrame_;
    lastFrame_ = now;
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    InputFeed::BeginFrame();
    ApplyScreenRequest();
    PumpEvents();
    Http::Poll();
    runtime_.RunFrame(measured);
    if (firstFrame_) {
        firstFrame_ = false;
        runtime_.Focus(Application::Focused());  // every component hears the focus once, also without a display
    }
    // A frame that would have shown the picture on screen again was not drawn: the window keeps it. A picture that
    // stays in the back buffer has the parts drawn again copied into the window.
    if (const auto* renderer = runtime_.Renderer(); !renderer || renderer->Drawn()) {
        // Parts are copied only into a drawable of the size the last picture was shown at: after a resize the back
        // buffer and the window disagree until a whole picture is swapped in.
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        const bool sameSize = w == shownWidth_ && h == shownHeight_;
        shownWidth_ = w;
        shownHeight_ = h;
        const auto* parts = renderer ? renderer->ShownParts() : nullptr;
        if (parts && partCopier_ && sameSize)
            partCopier_->Show(*parts);
        else
            SDL_GL_SwapWindow(window_);
    }
    ++frames_;
    if (options_.maxFrames > 0 && frames_ >= options_.maxFrames) Application::Quit(Application::ExitCode());
    return !Application::QuitRequested();
}

int App::Run() {
    nextFrame_ = base::MonotonicSeconds();
    while (RunFrame()) {
        const int rate = Application::TargetFrameRate();
        if (options_.fixedStep > 0 || rate <= 0) continue;
        // Sleeps until the next frame is due; a loop that fell behind starts counting again from now.
        nextFrame_ += 1.0 / rate;
        const double now = base::MonotonicSeconds();
        if (nextFrame_ < now - 0.25) nextFrame_ = now;
        if (nextFrame_ > now) std::this_thread::sleep_for(std::chrono::duration<double>(nextFrame_ - now));
    }
    runtime_.Quit();
    return Application::ExitCode();
}

}  // namespace engine
