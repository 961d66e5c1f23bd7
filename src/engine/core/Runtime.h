#pragma once
// The runtime: owns the entities and runs one frame at a time in a fixed order (see FrameHooks.h). The platform's
// loop calls RunFrame once per frame after feeding the input; tests call it directly. Every callback is guarded:
// an exception is logged as an exception and the frame goes on.

#include "engine/core/Entity.h"
#include "engine/core/FrameHooks.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime that currently runs (the last one created and still alive), or null.
    static Runtime* Current();

    Entity& CreateEntity(std::string name);
    // Destroys the entity and its components (and their routines) at the end of this frame.
    void DestroyEntity(Entity& entity);
    const std::vector<std::unique_ptr<Entity>>& Entities() const { return entities_; }

    void SetGuiDriver(GuiDriver* driver) { gui_ = driver; }
    void SetRenderer(FrameRenderer* renderer) { renderer_ = renderer; }
    GuiDriver* Gui() const { return gui_; }
    FrameRenderer* Renderer() const { return renderer_; }

    // One frame that began `measuredSeconds` after the previous one (ignored under a fixed step).
    void RunFrame(double measuredSeconds);

    // The kind of GUI pass that runs now (Layout outside the GUI passes) and whether a GUI pass runs.
    const GuiEvent* CurrentGuiEvent() const { return currentEvent_; }
    bool InGuiPass() const { return currentEvent_ != nullptr; }

    // The platform's events: minimised or restored, focus gained or lost (also once at start), quitting.
    void Pause(bool paused);
    void Focus(bool focused);
    void Quit();

    // The window's drawable size in pixels, which the platform sets; without a window it is the Screen's size.
    void SetWindowSize(int width, int height) { windowWidth_ = width, windowHeight_ = height; }
    // Whether the platform's window keeps the picture in its back buffer once shown (FrameSize::keepsBuffer).
    void SetWindowKeepsBuffer(bool can) { windowKeepsBuffer_ = can; }
    // What the renderer is told at BeginFrame: Screen's size and the window's.
    FrameSize CurrentFrameSize() const;

    bool Paused() const { return paused_; }
    bool Focused() const { return focused_; }

private:
    template <class F>
    void ForEachComponent(F&& callback);
    void StartNewComponents();
    void GuiPass(const GuiEvent& event);
    void StepRoutines(base::WaitPhase phase);
    void DestroyPending();

    std::vector<std::unique_ptr<Entity>> entities_;
    std::vector<Entity*> doomed_;
    GuiDriver* gui_ = nullptr;
    FrameRenderer* renderer_ = nullptr;
    const GuiEvent* currentEvent_ = nullptr;
    Runtime* previous_ = nullptr;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    bool windowKeepsBuffer_ = false;
    bool paused_ = false;
    bool focused_ = true;
};

// Runs `callback`, logging an escaping exception as an exception with `what` as its context.
template <class F>
void Guarded(const char* what, F&& callback);
void LogCallbackException(const char* what);

template <class F>
void Guarded(const char* what, F&& callback) {
    try {
        callback();
    } catch (...) {
        LogCallbackException(what);
    }
}

}  // namespace engine
