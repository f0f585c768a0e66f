/*
 * Sets the runner's target speed on entering and leaving the belt, and scrolls the belt's material
 * every frame. A missing plane is logged and costs only the scrolling; the speed change still
 * works.
 */
#include "game/runner/ConveyerBelt.h"

#include "game/core/Const.h"
#include "game/runner/RunPlayer.h"
#include "kiln/core/Log.h"
#include "kiln/core/Time.h"
#include "kiln/render/Material.h"
#include "kiln/render/Renderer.h"

namespace meltrun {

void ConveyerBelt::Awake() {
    TriggerItem::Awake();
    TimeValue = 0;
    if (kiln::Transform* plane = transform()->Find(kPlanePath))
        if (auto* r = plane->gameObject()->GetComponent<kiln::Renderer>()) Plane = r->material();
    if (!Plane) kiln::Log::Error(transform()->Path(), ": no renderer at \"", kPlanePath, "\"");
}

void ConveyerBelt::Update() {
    TimeValue += static_cast<float>(kiln::Time::deltaTime());
    if (Plane) Plane->SetMainTextureOffset({0, TimeValue});
}

void ConveyerBelt::OnTriggerEnter(kiln::Collider* other) {
    PlayerContact(other);
    if (!IsPlayer(other)) return;
    // Computed from the constant, not from the current target, so repeated contacts do not
    // compound: Value 0.5 gives half the normal speed each time.
    if (RunPlayer* runner = Runner()) runner->m_TargetSpeed = Const::PlayerMoveSpeed * Value;
}

void ConveyerBelt::OnTriggerExit(kiln::Collider* other) {
    if (!IsPlayer(other)) return;
    if (RunPlayer* runner = Runner()) runner->m_TargetSpeed = Const::PlayerMoveSpeed;
}

}  // namespace meltrun
