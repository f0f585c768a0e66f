/*
 * Keeps a per-world list of enabled cameras and converts points between world, viewport and screen
 * space. OnEnable and OnDisable maintain the list, and the static lookups read it from the current
 * world. Screen conversions go through viewport space, so pixelRect is the one place that ties
 * them to the window. The view and projection matrices are cached, and each call compares their
 * inputs again, so changing a field or the transform needs no notification.
 */
#include "kiln/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "kiln/core/Screen.h"
#include "kiln/core/StableSortInPlace.h"
#include "kiln/core/World.h"

namespace kiln {
namespace {

// The enabled cameras of one world, in the order they were enabled.
struct CameraList : WorldService {
    explicit CameraList(World&) {}
    std::vector<Camera*> cameras;
};

// Null when there is no current world or it has no list; callers treat both as having no cameras.
CameraList* CurrentList() {
    World* world = World::Current();
    return world ? world->FindService<CameraList>() : nullptr;
}

}  // namespace

void Camera::OnEnable() {
    world().GetService<CameraList>().cameras.push_back(this);
}

void Camera::OnDisable() {
    auto& cameras = world().GetService<CameraList>().cameras;
    // Erasing this way keeps the remaining cameras in enabling order, which main() and the
    // tie-breaking in AllCameras rely on.
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

Camera* Camera::main() {
    CameraList* list = CurrentList();
    if (!list) return nullptr;
    // Enabling order decides between several tagged cameras, not depth. An object being destroyed
    // can still be listed, hence the second test.
    for (Camera* c : list->cameras)
        if (c->gameObject()->CompareTag("MainCamera") && !c->gameObject()->isDestroying()) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    AllCameras(out);
    return out;
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    // Cleared before the early return, so a missing world leaves no stale pointers in the caller's
    // vector.
    out.clear();
    CameraList* list = CurrentList();
    if (!list) return;
    for (Camera* c : list->cameras)
        if (!c->gameObject()->isDestroying()) out.push_back(c);
    // Stable, so cameras of equal depth stay in enabling order and their draw order does not
    // flicker.
    StableSortInPlace(out.begin(), out.end(),
                      [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

size_t Camera::allCamerasCount() {
    CameraList* list = CurrentList();
    if (!list) return 0;
    // Must use the same filter as AllCameras for the two counts to agree.
    return static_cast<size_t>(
        std::count_if(list->cameras.begin(), list->cameras.end(),
                      [](const Camera* c) { return !c->gameObject()->isDestroying(); }));
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // Clip the normalised rect to the screen, as a viewport cannot leave it.
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    // The edges are clamped, not the size: x = -0.25 with width 0.5 on an 800-pixel screen leaves
    // 0 to 0.25, which is 200 pixels. A rect wholly off the screen gets zero size.
    const float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f);
    const float y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
    if (aspectOverride_ > 0) return aspectOverride_;
    const Rect r = pixelRect();
    // An empty viewport falls back to 1, which avoids dividing by zero.
    return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    const Vector3 eye = t->position();
    const Quaternion q = t->rotation();
    if (!view_.set || std::memcmp(&eye, &view_.eye, sizeof eye) != 0 ||
        std::memcmp(&q, &view_.rotation, sizeof q) != 0) {
        view_.eye = eye;
        view_.rotation = q;
        view_.matrix = glm::lookAtLH(eye, eye + q * math::Forward(), q * math::Up());
        view_.set = true;
    }
    return view_.matrix;
}

Matrix4 Camera::projectionMatrix() const {
    // Every value the matrix depends on must be in this struct; one left out would let a stale
    // matrix be returned. Calling aspect() here also picks up screen and rect changes.
    const ProjectionInputs in{aspect(),     fieldOfView,      nearClipPlane,
                              farClipPlane, orthographicSize, orthographic ? 1 : 0};
    if (projection_.set && std::memcmp(&in, &projection_.inputs, sizeof in) == 0)
        return projection_.matrix;
    const float a = in.aspect;
    if (orthographic) {
        // Size 5 with aspect 2 shows x from -10 to 10 and y from -5 to 5.
        const float h = orthographicSize;
        projection_.matrix = glm::orthoLH_NO(-h * a, h * a, -h, h, nearClipPlane, farClipPlane);
    } else {
        projection_.matrix =
            glm::perspectiveLH_NO(fieldOfView * math::kDeg2Rad, a, nearClipPlane, farClipPlane);
    }
    projection_.inputs = in;
    projection_.set = true;
    return projection_.matrix;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = projectionMatrix() * view;
    // A point on the camera plane has no perspective projection; keep it finite.
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // The z returned is the view-space distance, not clip depth, so ViewportToWorldPoint can
    // reverse the conversion. Behind a perspective camera w is negative and x and y come out
    // mirrored, so check z > 0 before using them.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const float nx = viewport.x * 2.0f - 1.0f;
    const float ny = viewport.y * 2.0f - 1.0f;
    const float dist = viewport.z;
    float halfH;
    if (orthographic) {
        halfH = orthographicSize;
    } else {
        // Half the view's height at that distance: 60 degrees at 10 units gives about 5.77. At
        // distance 0 every viewport point collapses onto the camera's position.
        halfH = dist * std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    }
    const Vector3 local(nx * halfH * aspect(), ny * halfH, dist);
    const Transform* t = transform();
    // Uses position and rotation without scale, matching worldToCameraMatrix.
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const Rect r = pixelRect();
    // An empty viewport maps to 0 on that axis instead of dividing by zero.
    return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f,
            r.height > 0 ? (screen.y - r.y) / r.height : 0.0f, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    // Orthographic rays are parallel and differ only in origin.
    if (orthographic) return Ray(nearPoint, transform()->rotation() * math::Forward());
    // Both points lie on one line through the eye, so their difference is the ray's direction; the
    // extra unit of depth keeps it from being zero.
    const Vector3 farther = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane + 1.0f});
    return Ray(nearPoint, farther - nearPoint);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace kiln
