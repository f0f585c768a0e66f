#pragma once
// The bot's reading of a level: every track object it knows, where it lies along the lane
// and what touching it is worth, and from that the x the runner should be at now.
//
// The plan is built once when a map is built (Build) and read every frame (ChooseX). It
// keeps handles, so objects that are passed, hidden or destroyed drop out by themselves;
// values that change in play (a gate's lock melting, a gate growing under the flame) are
// read live. A frame allocates nothing.
#include <vector>

#include "kiln/core/Handle.h"
#include "kiln/core/Math.h"

namespace kiln {
class Collider;
class Transform;
}  // namespace kiln

namespace meltrun {

class TriggerItem;
class RunPlayer;
class CutBlock;

class TrackPlan {
  public:
    // What the bot wants of an object.
    enum class Want {
        Touch,  // run into it (pickups, good gates, the end trigger)
        Flame,  // keep the flame on it while approaching (iron cubes, safes, locks)
        Avoid,  // keep the body away (bombs, rebound doors, bad gates)
    };

    struct Feature {
        kiln::Handle<TriggerItem> item;  // null for objects that are not TriggerItems
        kiln::Handle<kiln::Collider> collider;
        float zMin = 0, zMax = 0;  // along the lane
        float halfWidth = 0;       // half its extent across the lane
        // Moving objects slide between -amplitude and +amplitude in `moveTime` seconds.
        float amplitude = 0, moveTime = 0;
        float lastX = 0;
        bool moving = false;
    };

    // Reads the map under `map`; `block` is the level's cut block (may be null).
    void Build(kiln::Transform* map, CutBlock* block);
    void Clear();

    // The x the runner should steer to now, within ±maxX.
    float ChooseX(const RunPlayer& runner, float maxX);
    // The cut block's cubes across the lane, for sweeping while cutting; false if unknown.
    bool BlockSpan(float& xMin, float& xMax) const;

    const std::vector<Feature>& features() const { return features_; }

  private:
    // Where a feature's centre will be when the runner reaches it.
    float PredictX(const Feature& f, float seconds) const;
    // What being at x with the body (or the flame) is worth for this feature now.
    float Worth(const Feature& f, float centreX, float x, const RunPlayer& runner) const;

    std::vector<Feature> features_;
    std::vector<int> row_;  // the features being decided on (reused every frame)
    kiln::Handle<CutBlock> block_;
    float blockXMin_ = 0, blockXMax_ = 0;
    bool hasBlockSpan_ = false;
};

}  // namespace meltrun
