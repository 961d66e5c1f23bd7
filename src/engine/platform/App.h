#pragma once
// The desktop application: SDL's window with an OpenGL ES 3.0 context, the event pump that feeds `Input`, and the
// frame loop that runs the runtime at the target frame rate and sleeps when ahead.
//
// The window opens at 540 x 960 and is resizable; its shape picks portrait or landscape. `SDL_VIDEODRIVER=offscreen`
// gives a context without a display. A requested screen size (Application::RequestScreenSize) becomes the
// drawing surface's size even where it is larger than the desktop: the renderer draws it off-screen and shows it
// scaled into the window. The mouse is one finger, the wheel scrolls, Escape is back; minimising pauses, and
// focus is separate.

#include "engine/core/Runtime.h"

#include <glm/vec2.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

struct SDL_Window;
struct SDL_WindowEvent;
union SDL_Event;

namespace engine {

struct PlatformError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct AppOptions {
    std::string title = "Quillmoor Tallory";
    int width = 540;
    int height = 960;
    // Seconds per frame for headless review runs: every frame counts exactly this long and the loop never sleeps.
    double fixedStep = 0;
    // Ends the loop after this many frames (0: no end but a quit).
    long long maxFrames = 0;
};

// The window size for a wanted size on a display whose usable area is given: the wanted size when it fits,
// else scaled down to fit with its shape kept (a laptop screen shorter than the portrait window still shows all of it).
std::pair<int, int> FitWindow(int width, int height, int usableWidth, int usableHeight);

class App {
public:
    // Opens SDL, the window and the GL context, or throws PlatformError with the reason.
    App(int argc, char** argv, AppOptions options = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Runtime& GetRuntime() { return runtime_; }
    SDL_Window* Window() const { return window_; }
    const std::string& VideoDriver() const { return driver_; }

    // Runs frames until a quit (window closed, Application::Quit) and returns the exit code.
    int Run();
    // One frame: events, HTTP, the runtime's frame, the swap. False once a quit was asked for.
    bool RunFrame();

private:
    void OpenWindow();
    void PumpEvents();
    void PointerEvent(const SDL_Event& event);
    void WindowEvent(const SDL_WindowEvent& window);
    void ApplyScreenRequest();
    void FollowWindow();
    std::pair<int, int> FitToDisplay(int width, int height) const;
    glm::vec2 ToSurface(float windowX, float windowY) const;
    struct PartCopier;

    AppOptions options_;
    Runtime runtime_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string driver_;
    bool requestedSurface_ = false;
    int expectedWidth_ = 0;
    int expectedHeight_ = 0;
    bool firstFrame_ = true;
    double lastFrame_ = 0;
    double nextFrame_ = 0;
    long long frames_ = 0;
    std::unique_ptr<PartCopier> partCopier_;  // null where the window can only swap
    int shownWidth_ = 0, shownHeight_ = 0;    // the drawable's size when a picture was last shown
};

}  // namespace engine
