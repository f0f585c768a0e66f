#pragma once
// Looking a widget up by child path, as panels and the widgets they carry do when they are
// created. A missing child (or component) is an error in the template: it is logged with the
// owner and the path, and null is returned.
#include <string>
#include <type_traits>

#include "kiln/core/Component.h"
#include "kiln/core/GameObject.h"
#include "kiln/core/Log.h"
#include "kiln/core/Transform.h"

namespace meltrun {

template <class T>
T* FindWidget(const kiln::Component& owner, const std::string& path) {
    kiln::Transform* t = owner.transform()->Find(path);
    if (!t) {
        kiln::Log::Error(owner.name(), ": the template has no child \"", path, "\"");
        return nullptr;
    }
    if constexpr (std::is_same_v<T, kiln::Transform>) {
        return t;
    } else if constexpr (std::is_same_v<T, kiln::GameObject>) {
        return t->gameObject();
    } else {
        T* c = t->gameObject()->template GetComponent<T>();
        if (!c)
            kiln::Log::Error(owner.name(), ": the template's \"", path,
                             "\" lacks the component the code needs");
        return c;
    }
}

}  // namespace meltrun
