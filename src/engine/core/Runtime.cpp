/*
 * Drives entities and their components through each frame. RunFrame starts new components,
 * delivers messages, updates, runs the GUI passes and destroys marked entities last. Callbacks go
 * through ForEachComponent and Guarded, so one that throws stops neither the other components nor
 * the frame. Runtimes nest: the newest becomes the current one and gives way to the previous when
 * destroyed.
 */
#include "engine/core/Runtime.h"

#include "base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Messages.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <memory>
#include <string>

namespace engine {
namespace {

Runtime* current = nullptr;

}  // namespace

void LogCallbackException(const char* what) { base::Log::HandledException(std::string("in ") + what); }

Runtime::Runtime() : previous_(current) { current = this; }

Runtime::~Runtime() {
    // Destroys the newest entity first, and takes each off the list beforehand so that code run by
    // its destructor does not meet a half-destroyed entity there.
    while (!entities_.empty()) {
        auto last = std::move(entities_.back());
        entities_.pop_back();
        last.reset();
    }
    if (current == this) current = previous_;
}

Runtime* Runtime::Current() { return current; }

Entity& Runtime::CreateEntity(std::string name) {
    entities_.push_back(std::make_unique<Entity>(std::move(name)));
    return *entities_.back();
}

void Runtime::DestroyEntity(Entity& entity) {
    // Only marks the entity, once however often it is asked. The object stays valid until
    // DestroyPending, but ForEachComponent skips it from now on.
    if (std::find(doomed_.begin(), doomed_.end(), &entity) == doomed_.end()) doomed_.push_back(&entity);
}

template <class F>
void Runtime::ForEachComponent(F&& callback) {
    // Indexes, not iterators: a callback may create entities or attach components.
    for (std::size_t e = 0; e < entities_.size(); ++e) {
        Entity* entity = entities_[e].get();
        if (std::find(doomed_.begin(), doomed_.end(), entity) != doomed_.end()) continue;
        for (std::size_t c = 0; c < entity->Components().size(); ++c) {
            Component& component = *entity->Components()[c];
            // A component attached during a frame gets no callbacks until StartNewComponents has
            // started it.
            if (component.started_) callback(component);
        }
    }
}

void Runtime::StartNewComponents() {
    for (std::size_t e = 0; e < entities_.size(); ++e) {
        Entity* entity = entities_[e].get();
        for (std::size_t c = 0; c < entity->Components().size(); ++c) {
            Component& component = *entity->Components()[c];
            if (component.started_) continue;
            // Set before the call, so a Start that throws is not run again in the next frame.
            // Entities created by a Start go to the end of the list and are reached by this same
            // loop.
            component.started_ = true;
            Guarded("Start", [&] { component.Start(); });
        }
    }
}

void Runtime::StepRoutines(base::WaitPhase phase) {
    ForEachComponent([phase](Component& component) {
        Guarded("a routine", [&] { component.routines_.Step(phase); });
    });
}

void Runtime::GuiPass(const GuiEvent& event) {
    currentEvent_ = &event;
    if (gui_) Guarded("the GUI pass", [&] { gui_->BeginPass(event); });
    ForEachComponent([](Component& component) { Guarded("OnGui", [&] { component.OnGui(); }); });
    if (gui_) Guarded("the GUI pass", [&] { gui_->EndPass(); });
    // Reached even when a callback throws, because Guarded catches it; the pointer must not
    // outlive the caller's event.
    currentEvent_ = nullptr;
}

void Runtime::RunFrame(double measuredSeconds) {
    Time::BeginFrame(measuredSeconds);
    StartNewComponents();
    // Follows the starts, so a handler registered in Start already hears messages waiting in this
    // frame.
    Messages::Deliver();
    ForEachComponent([](Component& component) { Guarded("Update", [&] { component.Update(); }); });
    StepRoutines(base::WaitPhase::Update);
    ForEachComponent([](Component& component) { Guarded("LateUpdate", [&] { component.LateUpdate(); }); });

    if (renderer_) Guarded("drawing the scene", [&] { renderer_->BeginFrame(CurrentFrameSize()); });
    const GuiEvent layout{.type = GuiEventType::Layout};
    // A copy: a pass may feed input (tests do), which must not move the events under it.
    const std::vector<GuiEvent> events(Input::GuiEvents().begin(), Input::GuiEvents().end());
    // Each event gets a layout pass before it, and so does the repaint: two events make six
    // passes.
    for (const GuiEvent& event : events) {
        GuiPass(layout);
        GuiPass(event);
    }
    GuiPass(layout);
    GuiPass(GuiEvent{.type = GuiEventType::Repaint});
    if (renderer_) Guarded("drawing the GUI", [&] { renderer_->EndFrame(); });

    StepRoutines(base::WaitPhase::EndOfFrame);
    // Comes after the end-of-frame routines, so entities they mark are destroyed in this frame
    // too.
    DestroyPending();
}

FrameSize Runtime::CurrentFrameSize() const {
    // Both sides must be positive; otherwise the Screen's size stands in and the buffer counts as
    // not kept.
    const bool window = windowWidth_ > 0 && windowHeight_ > 0;
    return {Screen::Width(),
            Screen::Height(),
            window ? windowWidth_ : Screen::Width(),
            window ? windowHeight_ : Screen::Height(),
            window,
            window && windowKeepsBuffer_};
}

void Runtime::DestroyPending() {
    // Loops until the list is empty, since a destructor may mark further entities.
    while (!doomed_.empty()) {
        Entity* entity = doomed_.back();
        doomed_.pop_back();
        const auto it = std::find_if(entities_.begin(), entities_.end(),
                                     [entity](const auto& owned) { return owned.get() == entity; });
        // The pointer is compared but not followed, so an entity that is already gone is skipped.
        if (it == entities_.end()) continue;
        auto owned = std::move(*it);
        entities_.erase(it);
        owned.reset();
    }
}

void Runtime::Pause(bool paused) {
    // A repeated state is ignored here, while Focus passes on every call, including the first one
    // that matches the default `focused_`.
    if (paused == paused_) return;
    paused_ = paused;
    Application::SetPaused(paused);
    ForEachComponent([paused](Component& component) { Guarded("OnPause", [&] { component.OnPause(paused); }); });
}

void Runtime::Focus(bool focused) {
    focused_ = focused;
    Application::SetFocused(focused);
    ForEachComponent([focused](Component& component) { Guarded("OnFocus", [&] { component.OnFocus(focused); }); });
}

void Runtime::Quit() {
    ForEachComponent([](Component& component) { Guarded("OnQuit", [&] { component.OnQuit(); }); });
}

}  // namespace engine
