#pragma once
// Conversions between screen points and points on a rect's plane, as seen by a camera. A null
// camera means a screen-space overlay canvas, whose world space is screen pixels.
#include "kiln/core/Math.h"

namespace kiln {
class Camera;
}

namespace kiln::ui {

class RectTransform;

class RectTransformUtility {
  public:
    // Where the line of sight through `screenPoint` meets the rect's plane, in world space.
    // False when it misses the plane (parallel to it, or behind the camera).
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                   const Vector2& screenPoint, const Camera* camera,
                                                   Vector3& worldPoint);
    // The same point in the rect's local space (pivot at the origin).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                   const Vector2& screenPoint, const Camera* camera,
                                                   Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                             const Camera* camera);
    // Screen pixels of a world point (for overlay canvases, with a null camera: its x, y).
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint);
};

}  // namespace kiln::ui
