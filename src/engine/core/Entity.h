#pragma once
// An entity: a named object that carries components in the order they were attached. Attaching creates the
// component and calls its Awake at once; Start follows before the component's first step. Lookup by type returns
// the first component that is (or derives from) the type.

#include "engine/core/Component.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Entity {
public:
    explicit Entity(std::string name) : name_(std::move(name)) {}
    ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    const std::string& Name() const { return name_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component));
        return added;
    }

    // Remembered per type until the next attachment, so that a lookup every frame costs an index.
    template <class T>
    T* GetComponent() const {
        const std::size_t slot = LookupSlot<T>();
        if (slot < lookups_.size() && lookups_[slot].known) return static_cast<T*>(lookups_[slot].found);
        T* found = nullptr;
        for (const auto& component : components_) {
            found = dynamic_cast<T*>(component.get());
            if (found) break;
        }
        Remember(slot, const_cast<std::remove_cv_t<T>*>(found));
        return found;
    }

    // The components in attachment order. The list may grow while the frame loop walks it.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    // What a lookup of one type found (null when nothing matched).
    struct Lookup {
        bool known = false;
        void* found = nullptr;
    };
    // A small number of its own for each type looked up, in every entity.
    template <class T>
    static std::size_t LookupSlot() {
        static const std::size_t slot = nextSlot_.fetch_add(1, std::memory_order_relaxed);
        return slot;
    }
    void Remember(std::size_t slot, void* found) const;
    void Attach(std::unique_ptr<Component> component);

    static inline std::atomic<std::size_t> nextSlot_{0};
    std::string name_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<Lookup> lookups_;
};

template <class T>
T* Component::GetComponent() const {
    return entity_ ? entity_->GetComponent<T>() : nullptr;
}

}  // namespace engine
