/*
 * Works out where the play camera stands and looks, and turns the pointer position into physics
 * rays. SwitchCamMode remembers the outgoing preset and restarts Scale; LateUpdate then mixes the
 * old and new offsets by Scale around the runner's position. Placement does nothing until Init has
 * cached the transform, since Awake only registers the instance and finds the camera.
 */
#include "game/runner/CameraControl.h"

#include <algorithm>

#include "game/core/EvtDispatcher.h"
#include "game/core/GameContral.h"
#include "game/runner/CameraBlend.h"
#include "game/runner/RunPlayer.h"
#include "kiln/input/Input.h"
#include "kiln/physics/Collider.h"
#include "kiln/render/Camera.h"
#include "kiln/tween/Tweens.h"

namespace meltrun {
namespace {
size_t Index(CameraAnglePreset p) {
    return static_cast<size_t>(p);
}
}  // namespace

void CameraControl::DeclareFields(kiln::FieldTable<CameraControl>& f) {
    f.Add("m_CameraAnglePreset", &CameraControl::m_CameraAnglePreset)
        .Add("m_Offset", &CameraControl::m_Offset)
        .Add("m_LookAtOffset", &CameraControl::m_LookAtOffset)
        .Add("m_LockCameraPosition", &CameraControl::m_LockCameraPosition)
        .Add("IsTest", &CameraControl::IsTest)
        .Add("_TestOffset", &CameraControl::_TestOffset)
        .Add("_TestLookAtOffset", &CameraControl::_TestLookAtOffset);
}

void CameraControl::Awake() {
    s_Inst = this;
    Cam = gameObject()->GetComponent<kiln::Camera>();
    // Equal presets make the blend a no-op until the first switch.
    OldCameraAnglePreset = m_CameraAnglePreset;
}

void CameraControl::Init() {
    TargetLayer = 64;     // layer 6
    CamPlaneLayer = 128;  // layer 7
    m_Transform = transform();
    // The 0.01 s blend settles on Behind almost at once, whichever preset the field was loaded
    // with.
    SwitchCamMode(CameraAnglePreset::Behind, 0.01f);
}

void CameraControl::SwitchCamMode(CameraAnglePreset newMode, float time) {
    // Only the preset is remembered, not the camera's current place, so a switch in mid-blend
    // begins from the outgoing preset's full offset.
    OldCameraAnglePreset = m_CameraAnglePreset;
    m_CameraAnglePreset = newMode;
    StartBlend(this, Scale, time);
    _TestOffset = m_PresetOffsets[Index(newMode)];
    _TestLookAtOffset = m_PresetLookAtOffsets[Index(newMode)];
}

float CameraControl::GetH() const {
    return transform()->position().y;
}

kiln::Transform* CameraControl::GetRaycastHit() {
    return GetRaycastHit(TargetLayer);
}

kiln::Transform* CameraControl::GetRaycastHit(int layerMask) {
    if (!Cam) return nullptr;
    const kiln::Vector2 p = kiln::Input::pointerPosition();
    ray = Cam->ScreenPointToRay({p.x, p.y, 0});
    // Cleared first, so that a miss does not leave the previous hit readable.
    otherHit = {};
    if (!kiln::Physics::Raycast(ray.origin, ray.direction, otherHit, 100.0f, layerMask))
        return nullptr;
    return otherHit.collider ? otherHit.collider->transform() : nullptr;
}

kiln::Vector3 CameraControl::GetWorldPos() {
    if (!Cam) return oldPos;
    const kiln::Vector2 p = kiln::Input::pointerPosition();
    const kiln::Ray r = Cam->ScreenPointToRay({p.x, p.y, 0});
    kiln::RaycastHit hit;
    if (kiln::Physics::Raycast(r.origin, r.direction, hit, 100.0f, CamPlaneLayer))
        oldPos = hit.point;
    return oldPos;
}

kiln::Vector3 CameraControl::GetCameraOffset() const {
    // In test mode the old and current getters return the same value, which cancels the blend.
    // m_Offset is added on both sides and so applies in full throughout.
    return (IsTest ? _TestOffset : m_PresetOffsets[Index(m_CameraAnglePreset)]) + m_Offset;
}
kiln::Vector3 CameraControl::GetOldCameraOffset() const {
    return (IsTest ? _TestOffset : m_PresetOffsets[Index(OldCameraAnglePreset)]) + m_Offset;
}
kiln::Vector3 CameraControl::GetCameraLookAtOffset() const {
    return (IsTest ? _TestLookAtOffset : m_PresetLookAtOffsets[Index(m_CameraAnglePreset)]) +
           m_LookAtOffset;
}
kiln::Vector3 CameraControl::GetOldCameraLookAtOffset() const {
    return (IsTest ? _TestLookAtOffset : m_PresetLookAtOffsets[Index(OldCameraAnglePreset)]) +
           m_LookAtOffset;
}
bool CameraControl::GetCameraLockStatus() const {
    return m_LockCameraPosition || m_PresetLockCameraPosition[Index(m_CameraAnglePreset)];
}

kiln::Vector3 CameraControl::GetPlayerPosition() const {
    kiln::Vector3 p(0, 1, 0);
    if (GameContral* level = GameContral::Inst())
        if (level->player) p = level->player->GetPlayerTop();
    // Drops the sideways part: (2, 1, 30) becomes (0, 1, 30), so a locked camera ignores the
    // runner's moves to the side.
    if (GetCameraLockStatus()) p *= k_CenteredScale;
    return p;
}

void CameraControl::SetCameraPositionAndOrientation(bool) {
    if (!m_Transform) return;
    const kiln::Vector3 p = GetPlayerPosition();
    // Halfway from Behind (0, 6.8, -5.73) to Boss (12.9, 8, -15.21) the mixed offset is (6.45,
    // 7.4, -10.47).
    const kiln::Vector3 target = p + BlendBetween(GetOldCameraOffset(), GetCameraOffset(), Scale);
    const kiln::Vector3 look =
        BlendBetween(GetOldCameraLookAtOffset(), GetCameraLookAtOffset(), Scale);
    if (m_CameraAnglePreset == CameraAnglePreset::Behind) {
        const kiln::Vector3 current = m_Transform->position();
        // Only x trails; y and z follow at once. A gap of 1 closes by 0.08 in the first frame and
        // 0.0736 in the next.
        const float x = current.x + (target.x - current.x) * 0.08f;  // per frame, on purpose
        m_Transform->SetPosition({x, target.y, target.z});
        // Aims from the eased x rather than the runner's, so the camera slides sideways without
        // turning while it catches up.
        m_Transform->LookAt(kiln::Vector3(x + look.x, p.y + look.y, p.z + look.z));
    } else {
        m_Transform->SetPosition(target);
        m_Transform->LookAt(p + look);
    }
}

void CameraControl::Update() {
    if (kiln::Input::pointerHeld()) EvtDispatcher::Trigger(Events::OnTouchStart);
}

void CameraControl::LateUpdate() {
    SetCameraPositionAndOrientation(false);
}

}  // namespace meltrun
