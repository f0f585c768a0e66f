/*
 * Finds where the line of sight through a screen point meets a rect's plane, then carries that
 * point into the rect's local space and tests it against the rect. The three steps build on one
 * another, and a miss in the first makes the others return false with the output left unwritten.
 * WorldToScreenPoint goes the opposite way.
 */
#include "kiln/ui/RectTransformUtility.h"

#include <cmath>

#include "kiln/render/Camera.h"
#include "kiln/ui/RectTransform.h"

namespace kiln::ui {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                              const Vector2& screenPoint,
                                                              const Camera* camera,
                                                              Vector3& worldPoint) {
    if (!rect) return false;
    const Vector3 planePoint = rect->position();
    // The plane passes through the rect's pivot, and its normal is the rect's own forward axis, so
    // tilted rects work too.
    const Vector3 normal = rect->rotation() * math::Forward();
    if (!camera) {
        // Overlay: look straight down +z at the screen pixel.
        if (std::abs(normal.z) < 1e-6f) return false;
        // Solves the plane equation for z with x and y fixed. For a plane through the origin with
        // normal (0.6, 0, 0.8), a point at x = 4 gives z = -2.4 / 0.8 = -3.
        const float z = planePoint.z - (normal.x * (screenPoint.x - planePoint.x) +
                                        normal.y * (screenPoint.y - planePoint.y)) /
                                           normal.z;
        worldPoint = {screenPoint.x, screenPoint.y, z};
        return true;
    }
    const Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
    const float denom = glm::dot(normal, ray.direction);
    // A ray almost parallel to the plane would divide by nearly zero below.
    if (std::abs(denom) < 1e-6f) return false;
    const float t = glm::dot(planePoint - ray.origin, normal) / denom;
    // A negative t puts the plane behind the ray's origin.
    if (t < 0) return false;
    worldPoint = ray.GetPoint(t);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              const Vector2& screenPoint,
                                                              const Camera* camera,
                                                              Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    localPoint = Vector2(rect->InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect,
                                                        const Vector2& screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    // The order matters: a null rect or a miss returns false first, so rect is not dereferenced
    // and `local` is not read unset.
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) &&
           rect->rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint) {
    if (!camera) return {worldPoint.x, worldPoint.y};
    return Vector2(camera->WorldToScreenPoint(worldPoint));
}

}  // namespace kiln::ui
