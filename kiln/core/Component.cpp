/*
 * Hands out component kind bits and links a component to its owner's name and world.
 */
#include "kiln/core/Component.h"

#include <atomic>
#include <cstdlib>

#include "kiln/core/Log.h"
#include "kiln/core/World.h"

namespace kiln {

uint32_t NewComponentKindBit() {
    static std::atomic<int> next{0};
    const int n = next++;
    // The third type gets n = 2, so bit 4; a 33rd would shift a 32-bit value by 32, which is
    // undefined.
    if (n >= 32) {
        Log::Error("ComponentKind: more than 32 component types have a kind");
        std::abort();
    }
    return 1u << n;
}

World& Component::world() const {
    return owner_->world();
}

const std::string& Component::name() const {
    return owner_->name;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_) owner_->world().SyncComponent(this);
}

}  // namespace kiln
