/*
 * Turns a held drag into walking, in two stages per frame: ReadFinger moves GroundTarget, then
 * Update steps the walker toward it and takes the height from FreeScene. Awake has to create
 * GroundTarget first, because both stages return early without it and FreeScene's Start hands it
 * to the camera. Touching a character is passed on to FreeScene, which does the counting.
 */
#include "game/runner/FreePlayer.h"

#include <algorithm>

#include "game/core/UnityExtension.h"
#include "game/runner/AdjustModel.h"
#include "game/runner/FollowTip.h"
#include "game/runner/FreeAI.h"
#include "game/runner/FreeScene.h"
#include "game/runner/LookAtArrow.h"
#include "kiln/core/Time.h"
#include "kiln/core/World.h"
#include "kiln/input/Input.h"
#include "kiln/physics/Collider.h"
#include "kiln/ui/EventSystem.h"

namespace meltrun {

void FreePlayer::Awake() {
    kiln::Transform* model = transform()->Find("Model");
    Model = model ? model->gameObject()->GetComponent<AdjustModel>() : nullptr;
    kiln::Transform* label = transform()->Find("Label");
    Label = label ? label->gameObject()->GetComponent<FollowTip>() : nullptr;
    kiln::Transform* arrow = transform()->Find("Arrow");
    Arrow = arrow ? arrow->gameObject()->GetComponent<LookAtArrow>() : nullptr;
    // The target is a sibling and not a child: as a child it would be carried along by the walker
    // and never be reached. It starts at the walker's position, so nothing moves before the first
    // drag.
    kiln::GameObject* target = world().CreateGameObject("GroundTarget", transform()->parent());
    target->transform()->SetPosition(transform()->position());
    GroundTarget = target->transform();
}

void FreePlayer::ReadFinger() {
    const kiln::Vector2 pointer = kiln::Input::pointerPosition();
    if (kiln::Input::pointerPressed()) {
        // A press on a button (a panel or a sign) is not a walk.
        kiln::ui::EventSystem* events = kiln::ui::EventSystem::current();
        // Decided only in the frame of the press, so a finger that went down on the UI stays
        // ignored until the next press, even if it slides off.
        dragging_ = !(events && events->IsPointerOverGameObject());
        dragStart_ = pointer;
    }
    if (!kiln::Input::pointerHeld()) dragging_ = false;
    if (!dragging_ || !GroundTarget) return;
    const kiln::Vector2 drag = pointer - dragStart_;
    if (glm::length(drag) < DeadZone) return;
    // Only the direction counts, not the length of the drag. At MoveSpeed 6 and a frame of 1/60 s
    // the target moves 0.1 units.
    const kiln::Vector2 dir = glm::normalize(drag);
    const float step = MoveSpeed * static_cast<float>(kiln::Time::deltaTime());
    const kiln::Vector3 from = GroundTarget->position();
    kiln::Vector3 p = from + kiln::Vector3(dir.x, 0, dir.y) * step;
    p.x = std::clamp(p.x, -AreaHalfSize, AreaHalfSize);
    p.z = std::clamp(p.z, -AreaHalfSize, AreaHalfSize);
    // Into a house's wall: slide along it (keep whichever axis is free), or stop.
    if (const FreeScene* scene = FreeScene::Inst(); scene && scene->InsideHouse(p)) {
        if (!scene->InsideHouse({p.x, 0, from.z}))
            p.z = from.z;
        else if (!scene->InsideHouse({from.x, 0, p.z}))
            p.x = from.x;
        else
            p = from;
    }
    // The target runs only a little ahead of the walker, so letting go stops it soon.
    const kiln::Vector3 me = transform()->position();
    const kiln::Vector3 lead(p.x - me.x, 0, p.z - me.z);
    constexpr float kMaxLead = 1.5f;
    // At the default speed of 6, a lead of 1.5 is walked off in about a quarter of a second.
    if (glm::length(lead) > kMaxLead) p = me + glm::normalize(lead) * kMaxLead;
    GroundTarget->SetPosition({p.x, 0, p.z});
}

void FreePlayer::Update() {
    ReadFinger();
    if (!GroundTarget) return;
    kiln::Transform* t = transform();
    const kiln::Vector3 me = t->position();
    const kiln::Vector3 goal = GroundTarget->position();
    const kiln::Vector3 to(goal.x - me.x, 0, goal.z - me.z);
    const float distance = glm::length(to);
    const float step = MoveSpeed * static_cast<float>(kiln::Time::deltaTime());
    // Returning here also keeps the division by distance below away from zero.
    if (distance < 1e-4f) return;
    UnityExtension::LookAtXZ(t, goal);
    const kiln::Vector3 next =
        distance <= step ? kiln::Vector3(goal.x, me.y, goal.z) : me + to / distance * step;
    const FreeScene* scene = FreeScene::Inst();
    t->SetPosition({next.x, scene ? scene->GroundHeight(next) : me.y, next.z});
}

void FreePlayer::OnTriggerEnter(kiln::Collider* other) {
    if (!other) return;
    FreeAI* ai = other->gameObject()->GetComponentInParent<FreeAI>();
    if (!ai || ai->IsCollected()) return;
    if (FreeScene* scene = FreeScene::Inst()) scene->Collect(ai);
}

}  // namespace meltrun
