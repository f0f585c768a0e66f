/*
 * Holds the camera's offset tables, its tuning fields and the blend state its methods share. The
 * tables are indexed by the numeric value of CameraAnglePreset, so the enum and the arrays must
 * keep the same order and length. A caller gets the instance through Inst and must run Init before
 * ResetCamera has any effect.
 */
#pragma once
// The play scene's camera: placed from one of five presets relative to a point one unit
// above the runner, blending from the previous preset whenever the preset switches. Also
// reports a held finger as OnTouchStart every frame, and casts pointer rays.
#include <array>

#include "game/runner/CameraAnglePreset.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/Ray.h"
#include "kiln/core/World.h"
#include "kiln/physics/Physics.h"

namespace kiln {
class Camera;
}

namespace meltrun {

class CameraControl : public kiln::Component {
  public:
    // Refers to the component that ran Awake last.
    static CameraControl* Inst() { return s_Inst.get(); }

    void Init();
    void SwitchCamMode(CameraAnglePreset newMode, float time = 0.5f);
    float GetH() const;
    kiln::Transform* GetRaycastHit();
    kiln::Transform* GetRaycastHit(int layerMask);
    void ResetCamera() { SetCameraPositionAndOrientation(false); }

    kiln::Camera* Cam = nullptr;
    kiln::Ray ray;
    kiln::RaycastHit otherHit;
    // Both masks stay 0 until Init sets them, so pointer casts with the default mask belong after
    // it.
    int TargetLayer = 0;
    int CamPlaneLayer = 0;
    kiln::Vector3 oldPos{0, 0, 0};
    CameraAnglePreset m_CameraAnglePreset = CameraAnglePreset::Behind;
    kiln::Vector3 m_Offset{0, 0, 0};
    kiln::Vector3 m_LookAtOffset{0, 0, 0};
    bool m_LockCameraPosition = false;
    CameraAnglePreset OldCameraAnglePreset = CameraAnglePreset::Behind;
    // Runs from 0 (old preset) to 1 (current one). The tween writes through a pointer to this
    // field, and BlendBetween clamps what it reads.
    float Scale = 0;
    bool IsTest = false;
    kiln::Vector3 _TestOffset{0, 0, 0};
    kiln::Vector3 _TestLookAtOffset{0, 0, 0};
    // The Custom entry is all zero, which leaves m_Offset alone to place the camera there.
    std::array<kiln::Vector3, 5> m_PresetOffsets{
        kiln::Vector3(0, 6.8f, -5.73f), kiln::Vector3(4.7f, 10.89f, -7.73f),
        kiln::Vector3(0, 8.7f, -0.9f), kiln::Vector3(12.9f, 8, -15.21f), kiln::Vector3(0, 0, 0)};
    std::array<kiln::Vector3, 5> m_PresetLookAtOffsets{
        kiln::Vector3(0, 2.95f, 6), kiln::Vector3(0, 3.13f, 2.33f), kiln::Vector3(0, -5.3f, 7.5f),
        kiln::Vector3(0, 0, 1.64f), kiln::Vector3(0, 0, 0)};
    // Combined by "or" with m_LockCameraPosition: a true entry locks its preset even when that
    // field is false.
    std::array<bool, 5> m_PresetLockCameraPosition{false, false, false, false, false};

    static inline const kiln::Vector3 k_CenteredScale{0, 1, 1};

    static void DeclareFields(kiln::FieldTable<CameraControl>& f);

  protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

  private:
    kiln::Vector3 GetWorldPos();
    kiln::Vector3 GetCameraOffset() const;
    kiln::Vector3 GetOldCameraOffset() const;
    kiln::Vector3 GetCameraLookAtOffset() const;
    kiln::Vector3 GetOldCameraLookAtOffset() const;
    bool GetCameraLockStatus() const;
    kiln::Vector3 GetPlayerPosition() const;
    void SetCameraPositionAndOrientation(bool smoothCameraFollow);

    kiln::Transform* m_Transform = nullptr;
    static inline kiln::Handle<CameraControl> s_Inst;
};

}  // namespace meltrun
