#include "kiln/render/ViewMotion.h"

#include <cmath>

namespace kiln {

const ViewMotion& ViewTracker::Follow(const Camera* camera, const Matrix4& view,
                                      const Matrix4& projection, const Vector3& eye) {
    Track* track = nullptr;
    Track* free = nullptr;
    for (Track& t : tracks_) {
        if (t.camera == camera) {
            track = &t;
            break;
        }
        if (!t.camera && !free) free = &t;
    }
    if (!track && !free) {
        untracked_.id = nextId_++;
        return untracked_;
    }
    if (!track) {
        // A camera at a freed one's address may take over its track: the bound is about
        // the successive views, whoever's they are.
        track = free;
        track->camera = camera;
        track->motion = ViewMotion{nextId_++, static_cast<int>(track - tracks_), 0, 0};
    } else if (track->projection != projection) {
        track->motion.id = nextId_++;
    } else {
        float turned = 0;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) {
                const float d = view[c][r] - track->view[c][r];
                turned += d * d;
            }
        track->motion.travelled += static_cast<double>(glm::length(eye - track->eye));
        track->motion.turned += static_cast<double>(std::sqrt(turned));
        // A view gone to infinities or NaNs: nothing kept can be trusted any more.
        if (!std::isfinite(track->motion.travelled + track->motion.turned)) {
            track->motion.id = nextId_++;
            track->motion.travelled = track->motion.turned = 0;
        }
    }
    track->seen = true;
    track->view = view;
    track->projection = projection;
    track->eye = eye;
    return track->motion;
}

void ViewTracker::EndFrame() {
    for (Track& t : tracks_) {
        if (!t.seen) t.camera = nullptr;
        t.seen = false;
    }
}

}  // namespace kiln
