#pragma once
// A component: behaviour attached to an entity, called by the frame loop. Awake runs when it is attached, Start
// before its first step; then each frame Update, the routine step, LateUpdate, and OnGui once per GUI event. An
// exception leaving any callback is logged and the frame goes on. A component owns the routines it starts; they
// end with it.

#include "base/Routine.h"

#include <cstddef>

namespace engine {

class Entity;
class Runtime;

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGui() {}
    // Minimised (true) and restored (false).
    virtual void OnPause(bool paused) { (void)paused; }
    virtual void OnFocus(bool focused) { (void)focused; }
    virtual void OnQuit() {}

    // Adopts a routine that already ran up to its first wait; it is resumed by the frame loop from now on.
    base::RoutineSet::Id StartRoutine(base::Routine routine) { return routines_.Add(std::move(routine)); }
    void StopRoutine(base::RoutineSet::Id id) { routines_.Stop(id); }
    // Stops every routine of this component, also the one that calls it (destroyed once it suspends).
    void StopAllRoutines() { routines_.StopAll(); }
    std::size_t RoutineCount() const { return routines_.Count(); }

    Entity& GetEntity() const { return *entity_; }
    // The first component of type T on the same entity.
    template <class T>
    T* GetComponent() const;

private:
    friend class Entity;
    friend class Runtime;
    Entity* entity_ = nullptr;
    bool started_ = false;
    base::RoutineSet routines_;
};

}  // namespace engine

// Entity.h defines GetComponent, once Entity is complete.
#include "engine/core/Entity.h"
