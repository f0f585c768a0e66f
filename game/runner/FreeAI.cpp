/*
 * Walks a character between random yard spots, with a short pause at each, until Collect removes
 * it. PickGoal supplies a spot when none is held; Update walks there and clears it on arrival.
 * Collect sets collected_, which stops Update and makes further calls do nothing.
 */
#include "game/runner/FreeAI.h"

#include "game/core/UnityExtension.h"
#include "game/runner/FreeHouse.h"
#include "game/runner/RandomArea.h"
#include "kiln/core/Random.h"
#include "kiln/core/Time.h"
#include "kiln/core/World.h"
#include "kiln/physics/Collider.h"
#include "kiln/tween/Tweens.h"

namespace meltrun {

void FreeAI::PickGoal() {
    FreeHouse* house = House.get();
    if (!house || !house->Yard) return;
    goal_ = house->Yard->GetPosition();
    hasGoal_ = true;
}

void FreeAI::Update() {
    if (collected_) return;
    if (pause_ > 0) {
        pause_ -= static_cast<float>(kiln::Time::deltaTime());
        return;
    }
    if (!hasGoal_) PickGoal();
    if (!hasGoal_) return;
    kiln::Transform* t = transform();
    kiln::Vector3 p = t->position();
    const kiln::Vector3 to(goal_.x - p.x, 0, goal_.z - p.z);
    const float distance = glm::length(to);
    const float step = MoveSpeed * static_cast<float>(kiln::Time::deltaTime());
    // Snapping onto the goal avoids overshooting it and keeps a zero distance out of the division
    // below. At speed 2 a 0.02 s frame gives a step of 0.04.
    if (distance <= step) {
        t->SetPosition({goal_.x, p.y, goal_.z});
        hasGoal_ = false;
        pause_ = kiln::Random::Range(0.3f, 1.2f);  // a look around before the next stroll
        return;
    }
    UnityExtension::LookAtXZ(t, goal_);
    p += to / distance * step;
    t->SetPosition(p);
}

void FreeAI::Collect() {
    if (collected_) return;
    collected_ = true;
    // Off at once, so the character is not touched again while it shrinks.
    for (kiln::Collider* c : gameObject()->GetComponentsInChildren<kiln::Collider>(true))
        c->SetEnabled(false);
    kiln::tween::Kill(transform());
    // The object may be gone before the 0.25 s tween ends.
    kiln::Handle<kiln::GameObject> self(gameObject());
    kiln::tween::DOScale(transform(), 0.0f, 0.25).SetEase(kiln::Ease::InBack).OnComplete([self] {
        if (self) kiln::Destroy(self.get());
    });
}

}  // namespace meltrun
