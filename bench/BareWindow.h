#pragma once
// A bare SDL window of the game's size with a GL context of its own, beside the game's in the same process: each
// frame draws four blended full-screen quads straight into the window's framebuffer and presents them. What any
// frame costs on this machine before a game draws anything of its own.

#include <SDL.h>

namespace bench {

class BareWindow {
public:
    BareWindow(int width, int height);
    ~BareWindow();
    BareWindow(const BareWindow&) = delete;
    BareWindow& operator=(const BareWindow&) = delete;

    bool Open() const { return context_ != nullptr; }
    // One frame: the four layers and the swap; `finish` then waits for the card.
    void Frame(bool finish);
    // Hands the GL context back to the window that had it before this one was made current.
    void Leave();

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    SDL_Window* previousWindow_ = nullptr;
    SDL_GLContext previousContext_ = nullptr;
    int width_, height_;
    unsigned program_ = 0, vertexArray_ = 0, buffer_ = 0;
    int colour_ = -1;
};

}  // namespace bench
