/*
 * Turns one power figure into timed hits and a visible flame. RefreshData sets the interval, power
 * and reach. Update counts the time and calls OnceHit, which searches a box around the flame's
 * tip.
 */
#include "game/runner/Flamethrower.h"

#include "kiln/core/Log.h"
#include "kiln/core/Time.h"
#include "kiln/physics/Collider.h"
#include "kiln/physics/Physics.h"
#include "kiln/render/Beam.h"

namespace meltrun {

void Flamethrower::Awake() {
    Fire = transform()->Find("Fire");
    if (!Fire) kiln::Log::Error("Flamethrower: no child \"Fire\" under ", transform()->Path());
    Lasers = gameObject()->GetComponentsInChildren<kiln::Beam>(true);
}

void Flamethrower::RefreshData(float power, float onceAttTime, float length) {
    OnceAttTime = onceAttTime;
    AttLength = ClampReach(length);
    // Power per hit becomes power per second: 10 every 0.5 s gives 20. onceAttTime must therefore
    // not be 0.
    longPower = power / onceAttTime;
    oncePower = power;
    RefreshAttLength();
}

void Flamethrower::RefreshAttLength() {
    if (Fire) Fire->SetLocalScale({1, 1, AttLength});
    for (kiln::Beam* beam : Lasers)
        if (beam) beam->maxLength = AttLength;
}

void Flamethrower::Update() {
    AttTimeValue += static_cast<float>(kiln::Time::deltaTime());
    if (AttTimeValue > OnceAttTime) {
        OnceHit();
        // The overshoot is dropped, so a long frame still gives one hit.
        AttTimeValue = 0;
    }
}

void Flamethrower::OnceHit() {
    if (!Fire || Fire->childCount() == 0) return;
    const kiln::Vector3 tip = Fire->GetChild(0)->position();
    // The box is centred on the tip and extends half the reach each way along z: 1.5 for a reach
    // of 3.
    const kiln::Vector3 half(0.1f, 0.1f, Fire->localScale().z * 0.5f);
    if (kiln::Physics::OverlapBox(tip, half, hits_, kMeltLayerMask) == 0) return;
    if (auto* melt = hits_.front()->gameObject()->GetComponent<IMelt>())
        melt->OnceAttack(oncePower);
}

}  // namespace meltrun
