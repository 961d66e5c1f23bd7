#pragma once
// An entity: a named object that carries components in the order they were attached. Attaching creates the
// component and calls its Awake at once; Start follows before the component's first step. Lookup by type returns
// the first component that is (or derives from) the type.

#include "engine/core/Component.h"

#include <memory>
#include <string>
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

    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_)
            if (auto* found = dynamic_cast<T*>(component.get())) return found;
        return nullptr;
    }

    // The components in attachment order. The list may grow while the frame loop walks it.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    void Attach(std::unique_ptr<Component> component);
    std::string name_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return entity_ ? entity_->GetComponent<T>() : nullptr;
}

}  // namespace engine
