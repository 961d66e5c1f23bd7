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
        lookups_.clear();  // a component going away may have been found
        last.reset();
    }
}

void Entity::Remember(std::size_t slot, void* found) const {
    if (slot >= lookups_.size()) lookups_.resize(slot + 1);
    lookups_[slot] = {true, found};
}

void Entity::Attach(std::unique_ptr<Component> component) {
    component->entity_ = this;
    Component& attached = *component;
    components_.push_back(std::move(component));
    lookups_.clear();  // a type that found nothing may find the new component
    Guarded("Awake", [&] { attached.Awake(); });
}

}  // namespace engine
