#pragma once
// The root of a UI: everything below a canvas is laid out in its rect and drawn with its
// sort order.
//
//   ScreenSpaceOverlay  drawn over every camera; the root rect covers the screen (pixels,
//                       origin bottom-left, divided by the scale factor of a CanvasScaler)
//   ScreenSpaceCamera   covers the view of `worldCamera` like an overlay, but as a plane
//                       planeDistance in front of that camera, drawn and hit through it
//                       (3D objects nearer the camera show in front); without a camera it
//                       behaves as an overlay
//   WorldSpace          placed by its own transform (set its size and scale), drawn and hit
//                       through `worldCamera` (Camera::main() when unset)
//
// Higher sortingOrder draws on top. A canvas nested in another draws as part of its parent
// (in hierarchy order) unless overrideSorting is set: then it draws with its own sortingOrder.
#include <cstdint>
#include <memory>

#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"

namespace kiln {
class Camera;
}

namespace kiln::ui {

class RectTransform;
namespace detail {
struct DriveInputs;
}

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
  public:
    using KindSelf = Canvas;
    Canvas();
    ~Canvas() override;
    // Serialised fields, for prefabs (defined in UIReflection.cpp).
    template <class Table>
    static void DeclareFields(Table& fields);

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Handle<Camera> worldCamera;
    float planeDistance = 100;  // ScreenSpaceCamera: world units in front of the camera
    int sortingOrder = 0;
    bool overrideSorting = false;

    RectTransform* rectTransform() const;
    // No enabled canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The render mode of the root canvas (nested canvases follow their root).
    RenderMode effectiveRenderMode() const;
    // The camera that draws this canvas and turns screen points into rays: null for
    // screen-space overlay, worldCamera for screen-space camera (null without one: then it
    // is an overlay), worldCamera or else the main camera for world space.
    Camera* eventCamera() const;
    // Drawn over every camera in screen pixels (overlay, or screen-space camera without one).
    bool drawsAsOverlay() const;
    // The same two for a canvas known to be a root, without looking up the hierarchy.
    Camera* eventCameraAsRoot() const;
    bool drawsAsOverlayAsRoot() const;
    // eventCameraAsRoot() given Camera::main(), for a caller that asks of many canvases.
    Camera* eventCameraAsRoot(Camera* mainCamera) const;
    // Whether eventCameraAsRoot() is the main camera (a world-space canvas without its own).
    bool seenByMainCameraAsRoot() const {
        return renderMode == RenderMode::WorldSpace && !worldCamera.get();
    }
    // Sort order this canvas draws with: its own when root or overriding, else its parent's.
    int renderOrder() const;
    // Canvas units to screen pixels (root screen-space canvases; 1 otherwise).
    float scaleFactor() const;

    // Sizes and places a root screen-space canvas for the screen (or its camera's view), then
    // lays out every rect below it if that changed anything or rects were made since this
    // canvas's last layout, or else the rects moved in the hierarchy below it since.
    void UpdateLayout();

    // Counts changes told by the graphics drawn with this canvas as their group's canvas
    // (see Graphic::DrawsWith): a draw list keeps what such a group gave while it stays.
    const std::shared_ptr<uint64_t>& graphicsChanges() const { return graphicsChanges_; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::shared_ptr<uint64_t> graphicsChanges_ = std::make_shared<uint64_t>(0);
    // The inputs of this root's last drive that found nothing to change (see Canvas.cpp).
    std::unique_ptr<detail::DriveInputs> steadyDrive_;
    // RectTransform's counters as of this canvas's last layout.
    uint64_t laidOutCreated_ = ~uint64_t(0);
    uint64_t laidOutHierarchy_ = ~uint64_t(0);
};

}  // namespace kiln::ui
