#pragma once
// The camera of the free-roaming scenes: it keeps a preset offset from its target's ground
// position (the target's height never matters) with the preset's Euler angles, blends
// between presets when switched, can fly to a point (following pauses meanwhile), and tells
// whether a box around a world point is in view.
#include <array>
#include <functional>

#include "game/runner/FreeCameraType.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/Bounds.h"
#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"
#include "kiln/render/Frustum.h"

namespace kiln {
class Camera;
}

namespace meltrun {

class FreeCameraControl : public kiln::Component {
  public:
    static FreeCameraControl* Inst() { return s_Inst.get(); }

    kiln::Handle<kiln::Camera> Cam;
    FreeCameraType m_CameraAnglePreset = FreeCameraType::Normal;
    kiln::Vector3 m_Offset{0, 0, 0};
    kiln::Vector3 m_LookAtOffset{0, 0, 0};
    kiln::Handle<kiln::Transform> Target;
    bool m_SmoothCameraFollow = false;
    float m_SmoothCameraFollowStrength = 10;
    FreeCameraType OldCameraAnglePreset = FreeCameraType::Normal;
    float Scale = 0;
    bool IsMoveing = false;
    kiln::Transform* m_Transform = nullptr;
    bool IsTest = false;
    kiln::Vector3 TestOffset{0, 0, 0};
    kiln::Vector3 TestLookAtOffset{0, 0, 0};
    kiln::FrustumPlanes mTempCameraPlanes{};
    kiln::Bounds bounds{{0, 0, 0}, {2, 2, 2}};

    std::array<kiln::Vector3, 5> m_PresetOffsets{
        kiln::Vector3(0, 14, -6.9f), kiln::Vector3(-4.44f, 5.9f, -7.77f),
        kiln::Vector3(13.5f, 25, -21), kiln::Vector3(0, 1, 0), kiln::Vector3(0, 0, 0)};
    std::array<kiln::Vector3, 5> m_PresetLookAtOffsets{
        kiln::Vector3(56, 0, 0), kiln::Vector3(33.9f, 29.5f, 0), kiln::Vector3(-0.5f, 1, 2),
        kiln::Vector3(0, 1, 2), kiln::Vector3(0, 0, 0)};

    void Init();
    void ResetCamera() {}
    void SwitchCamMode(FreeCameraType newMode, float time = 0.5f);
    void MoveTo(const kiln::Vector3& pos, float time, std::function<void()> cb = nullptr);
    kiln::FrustumPlanes CalculateFrustumPlanes() const { return mTempCameraPlanes; }
    // Tests the 2-unit box around `center` (`size` is not used: the box keeps its size).
    bool Check_WoldPointIsVisableInMainCamera_ByBonds(const kiln::Vector3& center,
                                                      const kiln::Vector3& size);

    static void DeclareFields(kiln::FieldTable<FreeCameraControl>& f);

  protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    kiln::Vector3 Offset() const;
    kiln::Vector3 LookAtOffset() const;
    kiln::Vector3 GetCameraOffset() const;
    kiln::Vector3 GetOldCameraOffset() const;
    kiln::Vector3 GetCameraLookAtOffset() const;
    kiln::Vector3 GetOldCameraLookAtOffset() const;
    void Place(bool smooth);

    static inline kiln::Handle<FreeCameraControl> s_Inst;
};

}  // namespace meltrun
