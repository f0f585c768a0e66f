#pragma once
// A camera: how the world is seen and where on the screen it lands.
//
// Conventions (see kiln/core/Math.h and Screen.h):
//   - left-handed, y up; the camera looks along its transform's forward (+z).
//   - screen points are pixels from the bottom-left corner of the screen;
//     viewport points are 0..1 across this camera's `rect`;
//     the z of a screen or viewport point is the distance in world units in front of the
//     camera, measured along its forward axis (not along the ray).
//   - the aspect ratio follows kiln::Screen and the viewport rect unless set explicitly.
//
// Cameras draw in increasing `depth`; a camera only draws objects whose layer bit is set in
// `cullingMask`. Camera::main() is the first enabled camera on an object tagged "MainCamera".
#include <cstdint>
#include <vector>

#include "kiln/core/Component.h"
#include "kiln/core/Math.h"
#include "kiln/core/Ray.h"
#include "kiln/core/Rect.h"

namespace kiln {

enum class CameraClearFlags {
    SolidColor,  // clear colour and depth
    Depth,       // keep the colour of cameras drawn before, clear depth
    Nothing,     // draw over whatever is there
};

class Camera : public Component {
  public:
    // Projection
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    float fieldOfView = 60.0f;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    // Output
    Rect rect{0, 0, 1, 1};  // viewport, in 0..1 units of the screen
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0;                     // cameras draw from low to high depth
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit n set: objects on layer n are drawn

    // The enabled camera tagged "MainCamera" in the current world, or null.
    static Camera* main();
    // Every enabled camera of the current world, ordered by depth (stable).
    static std::vector<Camera*> allCameras();
    // The same into `out` (cleared first), which keeps its capacity from frame to frame.
    static void AllCameras(std::vector<Camera*>& out);
    // How many allCameras() would return.
    static size_t allCamerasCount();

    // Width / height of the viewport in pixels, or the value set with SetAspect.
    float aspect() const;
    void SetAspect(float aspect) { aspectOverride_ = aspect; }
    void ResetAspect() { aspectOverride_ = 0; }
    // The viewport in screen pixels.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    bool DrawsLayer(int layer) const {
        return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u;
    }

    // World to camera space (the view matrix; glm::lookAtLH from the transform, scale ignored).
    Matrix4 worldToCameraMatrix() const;
    // Camera space to clip space (glm::perspectiveLH_NO or orthoLH_NO; depth -1..1).
    Matrix4 projectionMatrix() const;
    Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // A ray from the near plane through the screen point (x, y in pixels; z is ignored).
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    float aspectOverride_ = 0;
    // The last view and projection matrices and what they were worked out from: asked for
    // several times a frame (drawing, culling, screen conversions) of a camera that mostly
    // stands still. Inputs are compared as bytes, so a value that only looks the same (-0 for
    // 0, a NaN) is worked out again.
    struct ProjectionInputs {
        float aspect, fieldOfView, nearClipPlane, farClipPlane, orthographicSize;
        int orthographic;  // 0 or 1, an int so that the struct has no padding bytes
    };
    mutable struct {
        Vector3 eye{0};
        Quaternion rotation{1, 0, 0, 0};
        Matrix4 matrix{1.0f};
        bool set = false;
    } view_;
    mutable struct {
        ProjectionInputs inputs{};
        Matrix4 matrix{1.0f};
        bool set = false;
    } projection_;
};

}  // namespace kiln
