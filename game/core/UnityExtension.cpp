/*
 * Holds stateless helpers that change one aspect of an object or transform, measure distance on
 * the ground plane, or search a hierarchy recursively by name.
 */
#include "game/core/UnityExtension.h"

#include <cmath>

namespace meltrun {

void UnityExtension::SetActiveBetter(kiln::GameObject* go, bool state) {
    if (!go || go->activeSelf() == state) return;
    go->SetActive(state);
}

void UnityExtension::SetX(kiln::Transform* trans, float x) {
    kiln::Vector3 p = trans->position();
    p.x = x;
    trans->SetPosition(p);
}

void UnityExtension::LookAtXZ(kiln::Transform* trans, const kiln::Vector3& target) {
    // Using the transform's own height for the target keeps the look direction horizontal, so it
    // does not tilt.
    trans->LookAt(kiln::Vector3(target.x, trans->position().y, target.z));
}

float UnityExtension::DistanceXZ(const kiln::Vector3& pos, const kiln::Vector3& target) {
    const float dx = pos.x - target.x;
    const float dz = pos.z - target.z;
    return std::sqrt(dx * dx + dz * dz);
}

kiln::Transform* UnityExtension::FindFunc(kiln::Transform* parent, const std::string& targetName) {
    if (!parent) return nullptr;
    // This level is tried before descending, so a direct child wins over a deeper match in an
    // earlier branch.
    if (kiln::Transform* direct = parent->Find(targetName)) return direct;
    for (kiln::Transform* child : parent->children())
        if (kiln::Transform* hit = FindFunc(child, targetName)) return hit;
    return nullptr;
}

}  // namespace meltrun
