/*
 * Places the camera at an offset from its target, with angles that come from the preset.
 * LateUpdate refreshes the frustum planes used by the visibility check, then calls Place unless a
 * MoveTo flight is running. SwitchCamMode records the old and new presets and starts a blend of
 * Scale, which Offset and LookAtOffset use to mix the two. With IsTest set, both return the test
 * values instead.
 */
#include "game/runner/FreeCameraControl.h"

#include <algorithm>

#include "game/runner/CameraBlend.h"
#include "kiln/core/Time.h"
#include "kiln/core/Transform.h"
#include "kiln/render/Camera.h"
#include "kiln/tween/Tweens.h"

namespace meltrun {

namespace {
size_t Index(FreeCameraType t) {
    // The value indexes both preset arrays, so a new camera type needs an entry in each.
    return static_cast<size_t>(t);
}
}  // namespace

void FreeCameraControl::DeclareFields(kiln::FieldTable<FreeCameraControl>& f) {
    f.Add("m_CameraAnglePreset", &FreeCameraControl::m_CameraAnglePreset)
        .Add("m_Offset", &FreeCameraControl::m_Offset)
        .Add("m_LookAtOffset", &FreeCameraControl::m_LookAtOffset)
        .Add("Target", &FreeCameraControl::Target)
        .Add("m_SmoothCameraFollow", &FreeCameraControl::m_SmoothCameraFollow)
        .Add("m_SmoothCameraFollowStrength", &FreeCameraControl::m_SmoothCameraFollowStrength);
}

void FreeCameraControl::Awake() {
    s_Inst = this;
    Cam = gameObject()->GetComponent<kiln::Camera>();
    // With the same preset at both ends, the blend factor does not matter until the first switch.
    OldCameraAnglePreset = m_CameraAnglePreset;
    IsTest = false;
    m_Transform = transform();
}

void FreeCameraControl::OnDestroy() {
    // Cleared only if no later camera has taken the place in its own Awake.
    if (s_Inst.get() == this) s_Inst.reset();
}

void FreeCameraControl::Init() {
    m_Transform = transform();
}

void FreeCameraControl::SwitchCamMode(FreeCameraType newMode, float time) {
    OldCameraAnglePreset = m_CameraAnglePreset;
    m_CameraAnglePreset = newMode;
    // A blend still running would keep writing its own factor over the new one (for a frame,
    // or after the new one ends): the new blend replaces it.
    kiln::tween::Kill(this);
    StartBlend(this, Scale, time);
    TestOffset = m_PresetOffsets[Index(newMode)];
    TestLookAtOffset = m_PresetLookAtOffsets[Index(newMode)];
}

void FreeCameraControl::MoveTo(const kiln::Vector3& pos, float time, std::function<void()> cb) {
    IsMoveing = true;
    kiln::Handle<FreeCameraControl> self(this);
    // IsMoveing keeps LateUpdate off the position until the tween completes. In Normal with no
    // m_Offset, a pos of (5, 0, 5) leads to (5, 14, -1.9). cb runs even if the component is gone
    // by then.
    kiln::tween::DOMove(transform(), pos + GetCameraOffset(), time).OnComplete([self, cb] {
        if (self) self->IsMoveing = false;
        if (cb) cb();
    });
}

bool FreeCameraControl::Check_WoldPointIsVisableInMainCamera_ByBonds(const kiln::Vector3& center,
                                                                     const kiln::Vector3&) {
    bounds.center = center;
    return kiln::TestPlanesAABB(mTempCameraPlanes, bounds);
}

kiln::Vector3 FreeCameraControl::GetCameraOffset() const {
    return m_PresetOffsets[Index(m_CameraAnglePreset)] + m_Offset;
}
kiln::Vector3 FreeCameraControl::GetOldCameraOffset() const {
    return m_PresetOffsets[Index(OldCameraAnglePreset)] + m_Offset;
}
kiln::Vector3 FreeCameraControl::GetCameraLookAtOffset() const {
    return m_PresetLookAtOffsets[Index(m_CameraAnglePreset)] + m_LookAtOffset;
}
kiln::Vector3 FreeCameraControl::GetOldCameraLookAtOffset() const {
    return m_PresetLookAtOffsets[Index(OldCameraAnglePreset)] + m_LookAtOffset;
}

kiln::Vector3 FreeCameraControl::Offset() const {
    if (IsTest) return TestOffset;
    return BlendBetween(GetOldCameraOffset(), GetCameraOffset(), Scale);
}

kiln::Vector3 FreeCameraControl::LookAtOffset() const {
    if (IsTest) return TestLookAtOffset;
    return BlendBetween(GetOldCameraLookAtOffset(), GetCameraLookAtOffset(), Scale);
}

void FreeCameraControl::LateUpdate() {
    // Taken before Place moves the camera, so checks use the view from before this frame's
    // placing.
    if (Cam) mTempCameraPlanes = kiln::CalculateFrustumPlanes(*Cam);
    if (m_Transform && !IsMoveing) Place(m_SmoothCameraFollow);
}

void FreeCameraControl::Place(bool smooth) {
    kiln::Transform* target = Target.get();
    if (!target) return;
    const kiln::Vector3 t = target->position();
    const kiln::Vector3 goal = kiln::Vector3(t.x, 0, t.z) + Offset();
    if (smooth) {
        // The share of the remaining gap closed this frame: 0.02 s at strength 10 closes 0.2. The
        // clamp stops longer frames, over 0.1 s here, from overshooting.
        const float k = std::clamp(
            static_cast<float>(kiln::Time::deltaTime()) * m_SmoothCameraFollowStrength, 0.0f, 1.0f);
        const kiln::Vector3 from = m_Transform->position();
        m_Transform->SetPosition(from + (goal - from) * k);
    } else {
        m_Transform->SetPosition(goal);
    }
    // The look-at offset holds Euler angles, not a point, and is applied without smoothing.
    m_Transform->SetLocalEulerAngles(LookAtOffset());
}

}  // namespace meltrun
