/*
 * Awake caches the transform and the Pointer child, and Update does the turning and the distance
 * test. Without a live target the frame is skipped, so arrow and pointer stay as they last were.
 */
#include "game/runner/LookAtArrow.h"

#include "game/core/UnityExtension.h"
#include "kiln/core/Log.h"

namespace meltrun {

void LookAtArrow::Awake() {
    Tra = transform();
    Pointer = transform()->Find("Pointer");
    if (!Pointer) kiln::Log::Error("LookAtArrow \"", transform()->Path(), "\": no \"Pointer\"");
}

void LookAtArrow::Update() {
    kiln::Transform* target = Target.get();
    if (!target) return;
    const kiln::Vector3 at = target->position();
    UnityExtension::LookAtXZ(Tra, at);
    if (Pointer)
        UnityExtension::SetActiveBetter(
            Pointer->gameObject(), UnityExtension::DistanceXZ(Tra->position(), at) > HideDistance);
}

}  // namespace meltrun
