#pragma once
// How an area makes its screens: each is made once, kept by the router under its slot, and handed back for the
// bindings and entries that the area sets up next.

#include "ui/frame/PageRouter.h"

#include <memory>
#include <utility>

namespace ui {

template <class T, class... Args>
T& MakeScreen(PageRouter& router, Slot slot, Args&&... args) {
    auto screen = std::make_unique<T>(std::forward<Args>(args)...);
    T& made = *screen;
    router.Provide(slot, std::move(screen));
    return made;
}

}  // namespace ui
