/*
 * Breaks a model into pieces that each get a collider and a body, shrinks them, and has IRemove
 * destroy the whole object, all started by one Explosion call.
 */
#include "game/runner/Fragment.h"

#include "game/core/VFX.h"
#include "kiln/physics/Colliders.h"
#include "kiln/physics/Rigidbody.h"
#include "kiln/render/MeshRenderer.h"
#include "kiln/routine/RoutineScheduler.h"
#include "kiln/tween/Tweens.h"

namespace meltrun {

void Fragment::Explosion() {
    kiln::Transform* t = transform();
    t->SetParent(nullptr, true);
    // Must come before StartRoutine, since a routine ends when its object is deactivated.
    gameObject()->SetActive(true);
    if (kiln::Transform* burst = VFX::GetResources("Explosioncar"))
        burst->SetPosition(t->position() + kiln::Vector3(0, 2, 0));
    for (kiln::Transform* piece : t->children()) {
        kiln::GameObject* go = piece->gameObject();
        auto* collider = go->AddComponent<kiln::MeshCollider>();
        if (auto* filter = go->GetComponent<kiln::MeshFilter>())
            if (filter->sharedMesh()) collider->SetVertices(filter->sharedMesh()->vertices);
        go->AddComponent<kiln::Rigidbody>();
        // The 2.5 s delay plus 0.5 s of shrinking ends at 3 s, just when IRemove destroys the
        // object; change these times together.
        kiln::tween::DOScale(piece, 0.01f, 0.5).SetEase(kiln::Ease::Linear).SetDelay(2.5);
    }
    kiln::StartRoutine(this, IRemove());
}

kiln::Routine Fragment::IRemove() {
    co_await kiln::WaitForSeconds(3);
    world().Destroy(gameObject());
    gameObject()->SetActive(false);  // last: deactivating ends this routine
}

}  // namespace meltrun
