#pragma once
// Internal: walks an object's components of one type without building a vector (the UI
// asks these questions for every graphic every frame).
#include "kiln/core/Component.h"
#include "kiln/core/GameObject.h"

namespace kiln::ui::detail {

template <class T, class Fn>
void ForEachComponent(const GameObject* g, Fn&& fn) {
    for (const auto& c : g->components())
        if (auto* t = ComponentCast<T>(c.get())) fn(t);
}

// The first component of type T on `g` that is enabled (and, if asked, active and enabled).
template <class T>
T* FirstEnabled(const GameObject* g, bool requireActive = false) {
    for (const auto& c : g->components()) {
        auto* t = ComponentCast<T>(c.get());
        if (t && (requireActive ? t->isActiveAndEnabled() : t->enabled())) return t;
    }
    return nullptr;
}

}  // namespace kiln::ui::detail
