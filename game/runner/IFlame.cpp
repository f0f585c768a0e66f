#include "game/runner/IFlame.h"

#include <typeinfo>
#include <vector>

#include "kiln/core/Time.h"
#include "kiln/physics/Collider.h"

namespace meltrun {
namespace {

// `c` as an IFlame, or null. Whether the cast succeeds depends only on the component's type,
// so a miss is remembered by type: every contact of every physics step asks, and a failed
// cast compares type names for each component up the collider's chain.
IFlame* AsFlame(kiln::Component* c) {
    struct Known {
        const std::type_info* type;
        bool flame;
    };
    static std::vector<Known> known;
    const std::type_info* type = &typeid(*c);
    for (const Known& k : known)
        if (k.type == type) return k.flame ? dynamic_cast<IFlame*>(c) : nullptr;
    IFlame* flame = dynamic_cast<IFlame*>(c);
    known.push_back({type, flame != nullptr});
    return flame;
}

}  // namespace

IFlame* FindFlame(const kiln::Collider* other) {
    if (!other) return nullptr;
    // The first IFlame on the object, else on the nearest ancestor that has one.
    for (const kiln::GameObject* g = other->gameObject(); g; g = g->parentObject())
        for (const auto& c : g->components())
            if (IFlame* flame = AsFlame(c.get())) return flame;
    return nullptr;
}

std::optional<float> FlameStepPower(const kiln::Collider* other) {
    const IFlame* flame = FindFlame(other);
    if (!flame) return std::nullopt;
    return flame->LongPower() * static_cast<float>(kiln::Time::fixedDeltaTime());
}

}  // namespace meltrun
