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
class Door;
class LockedGate;
class RunPlayer;
class CutBlock;

class TrackPlan {
  public:
    // How the bot reads an object: a gate, the second-hand gate, a safe, a rebound door, or
    // any other track object by its ItemType.
    enum class Kind { Item, Gate, SecondHand, Safe, Rebound };

    struct Feature {
        Kind kind = Kind::Item;
        kiln::Handle<TriggerItem> item;  // null for a rebound door
        kiln::Handle<Door> gate;         // for Kind::Gate
        kiln::Handle<kiln::Collider> collider;
        float zMin = 0, zMax = 0;  // along the lane
        float halfWidth = 0;       // half its extent across the lane
        float xOffset = 0;         // from its object's x to the middle of its collider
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
    // What a feature is worth now with the body touching it, near it, or its flames on it:
    // everything but the x, worked out once a frame instead of once per candidate x.
    struct Outlook {
        float centreX;                      // where it will be when the runner gets there
        float touchGap, nearGap, flameGap;  // the body is within these of its centre
        float worth[8];                     // by touches | near << 1 | flames << 2
    };
    Outlook Look(const Feature& f, float seconds, const RunPlayer& runner) const;
    static float Worth(const Outlook& o, float x, const RunPlayer& runner);
    float WorthIf(const Feature& f, bool touches, bool near, bool flames,
                  const RunPlayer& runner) const;
    // What passing a gate is worth: the share by which it changes the flame, in per cent.
    static float GateWorth(const Door& gate, const RunPlayer& runner);
    // Whether the flames can melt `left` (of a lock or a safe) before the body reaches it,
    // `distance` ahead.
    static bool CanMelt(float left, float distance, const RunPlayer& runner);

    std::vector<Feature> features_;
    std::vector<int> row_;           // the features being decided on (reused every frame)
    std::vector<Outlook> outlooks_;  // theirs, this frame
    kiln::Handle<CutBlock> block_;
    float blockXMin_ = 0, blockXMax_ = 0;
    bool hasBlockSpan_ = false;
};

}  // namespace meltrun
