#include "kiln/core/Component.h"

#include "kiln/core/World.h"

namespace kiln {

Transform* Component::transform() const {
    return owner_ ? owner_->transform() : nullptr;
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
