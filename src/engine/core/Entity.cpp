#include "engine/core/Entity.h"

#include "engine/core/Runtime.h"

namespace engine {

Entity::~Entity() {
    // Routines hold guards on their components' fields: stop them all while every component is still whole,
    // then destroy the components last-attached first.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) (*it)->StopAllRoutines();
    while (!components_.empty()) {
        auto last = std::move(components_.back());
        components_.pop_back();
        last.reset();
    }
}

void Entity::Attach(std::unique_ptr<Component> component) {
    component->entity_ = this;
    Component& attached = *component;
    components_.push_back(std::move(component));
    Guarded("Awake", [&] { attached.Awake(); });
}

}  // namespace engine
