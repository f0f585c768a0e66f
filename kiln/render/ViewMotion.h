#pragma once
// Where a box lies against a camera's view, kept from frame to frame.
//
// A camera that moves a little changes where few boxes lie: one well inside the view stays
// inside, one far beyond a side of it stays outside. A test keeps how far the box is from
// changing (its margin) and how far the camera had travelled and turned by then; while the
// camera's motion since is smaller than the margin the kept answer still holds, and the box is
// not tested again. A box that grew uses up as much of the margin as the farthest its new
// points lie from the old box (a moving object's box grows every frame). A box whose bounds
// changed otherwise, or a camera whose projection changed (field of view, aspect, clip
// planes), is tested afresh.
//
// Why the bound holds: with the projection fixed, each plane of the view is n.(x - e) + c = 0
// with n = R a, for the camera's rotation R and eye e, and a (unit) and c fixed by the
// projection. From one view to another, a point's distance to a plane changes by at most
// |R' - R| |x - e| + |e' - e| (|R' - R| no more than its Frobenius norm), and by the triangle
// inequality the per-frame steps can be summed once per camera instead of kept per box.
#include <cstdint>

#include "kiln/core/Math.h"

namespace kiln {

class Camera;

// Where a box lies against a view.
enum class Coverage { Outside, Partial, Inside };

// A camera's view as far as kept coverage is concerned.
struct ViewMotion {
    uint64_t id = 0;       // new whenever earlier answers cannot carry over
    int slot = -1;         // which KeptCoverage of a box is this camera's; -1: none kept
    double travelled = 0;  // the eye's steps, summed
    double turned = 0;     // the rotation's steps (Frobenius norm), summed
};

// A box's coverage as last tested by the camera of one slot.
struct KeptCoverage {
    uint64_t viewId = 0;  // the view it was tested in (0: never)
    uint64_t boundsVersion = 0;
    double travelled = 0, turned = 0;  // the camera's motion at the test
    float margin = 0;  // how far any point of the box may drift before the answer can change
    float reach = 0;   // the distance from the eye at the test to the farthest point of the box
    Coverage cover = Coverage::Partial;

    bool Holds(const ViewMotion& view, uint64_t bounds) const {
        if (viewId != view.id || boundsVersion != bounds) return false;
        const double drift = (view.travelled - travelled) + (view.turned - turned) * reach;
        return drift < margin;
    }
    // How much of the margin is left after `view`'s motion since the test (for an answer
    // kept in `view`): the answer holds while what the camera moves from now on stays below.
    double Left(const ViewMotion& view) const {
        return margin - ((view.travelled - travelled) + (view.turned - turned) * reach);
    }
    // Holds, rearranged: the answer holds while view.travelled + view.turned * reach stays
    // below this (the rounding that moves is far below the slack a kept margin has).
    double Until() const { return margin + travelled + turned * reach; }
    // The box grew, none of its points further than `by` from the box as it was: each lies
    // at most `by` nearer to the planes, and at most `by` further from the eye.
    void Grew(float by) {
        margin -= by;
        reach += by;
    }
};

// The views of the cameras drawn frame after frame: a slot per camera (the first kSlots),
// and the motion of each since it took its slot.
class ViewTracker {
  public:
    static constexpr int kSlots = 4;

    // This frame's motion record of `camera`, seen from `eye` with `view` and `projection`.
    const ViewMotion& Follow(const Camera* camera, const Matrix4& view, const Matrix4& projection,
                             const Vector3& eye);
    // Cameras not followed since the last call give up their slots.
    void EndFrame();

  private:
    struct Track {
        const Camera* camera = nullptr;
        bool seen = false;
        Matrix4 view{1.0f}, projection{1.0f};
        Vector3 eye{0};
        ViewMotion motion;
    };
    Track tracks_[kSlots];
    ViewMotion untracked_;  // for cameras beyond the slots: a fresh id every time
    uint64_t nextId_ = 1;
};

// A box's kept coverage, one per camera slot.
struct KeptCoverages {
    KeptCoverage slots[ViewTracker::kSlots];
};

}  // namespace kiln
