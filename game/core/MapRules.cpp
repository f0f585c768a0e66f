/*
 * Checks the fixed parts of a level map's track by path, position and size, and collects what is
 * wrong. A Checker holds the problem list while MapRules::Check looks up each part and measures
 * those it found. A missing part is recorded and the rest still checked, except where later rules
 * depend on it: an empty map, no Track or no usable Lane ends the check with the problems so far.
 */
#include "game/core/MapRules.h"

#include <cmath>
#include <sstream>

#include "kiln/core/Transform.h"

namespace meltrun {

std::string MapProblem::ToString() const {
    return file + ": " + (objectPath.empty() ? "" : objectPath + ": ") + message;
}

namespace {

std::string Number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

class Checker {
  public:
    Checker(const kiln::Transform& map, const std::string& file) : map_(map), file_(file) {}

    // The object at `path`, or null with a problem recorded.
    const kiln::Transform* Require(const std::string& path, const std::string& what) {
        const kiln::Transform* t = map_.Find(path);
        if (!t) Problem(path, "missing: " + what);
        return t;
    }
    void Near(const std::string& path, const char* what, float found, float wanted) {
        // Written as a negated "within tolerance" so that NaN, for which every comparison is
        // false, is reported too.
        if (!(std::fabs(found - wanted) <= MapRules::kTolerance))
            Problem(path,
                    std::string(what) + " is " + Number(found) + "; it must be " + Number(wanted));
    }
    void Problem(const std::string& path, std::string message) {
        problems_.push_back({file_, path, std::move(message)});
    }
    // Empties the checker, so it is called once, at the end.
    std::vector<MapProblem> Take() { return std::move(problems_); }

  private:
    const kiln::Transform& map_;
    std::string file_;
    std::vector<MapProblem> problems_;
};

}  // namespace

std::vector<MapProblem> MapRules::Check(const kiln::Transform& map, const std::string& file) {
    Checker check(map, file);
    // One message here replaces a separate "missing" line for every part.
    if (map.childCount() == 0) {
        check.Problem("", "the map is empty; it needs a \"Track\" and an \"Items\" holder");
        return check.Take();
    }
    check.Require("Items", "the holder for the track objects");
    // Without Track each path below it would fail as well, so the check stops at the cause.
    if (!check.Require("Track", "the track the runner runs on")) return check.Take();

    const kiln::Transform* lane = check.Require("Track/Lane", "the lane the runner stands on");
    const kiln::Transform* left = check.Require("Track/LaneEdgeL", "the lane's left edge");
    const kiln::Transform* right = check.Require("Track/LaneEdgeR", "the lane's right edge");
    check.Require("Track/MetalChannel", "the molten-metal channel");
    const kiln::Transform* finish = check.Require("Track/Finish", "the finish area");

    if (left) check.Near("Track/LaneEdgeL", "its x", left->position().x, -kLaneHalfWidth);
    if (right) check.Near("Track/LaneEdgeR", "its x", right->position().x, kLaneHalfWidth);
    if (!lane) return check.Take();
    const kiln::Vector3 centre = lane->position();
    const kiln::Vector3 size = lane->lossyScale();
    // The world scale serves as the lane's size: centred at z = 45 with a length of 100, it runs
    // from -5 to 95.
    const float start = centre.z - size.z / 2;
    const float end = centre.z + size.z / 2;
    // A zero, negative or NaN length makes start and end meaningless, so the rules that use them
    // are skipped.
    if (!(size.z > 0)) {
        check.Problem("Track/Lane", "has no length along z");
        return check.Take();
    }
    check.Near("Track/Lane", "its top", centre.y + size.y / 2, 0);
    if (!(start <= 0))
        check.Problem("Track/Lane",
                      "starts at z = " + Number(start) + ", past the runner's start at the origin");
    // In the example above, Finish must stand at z = 95.
    if (finish)
        check.Near("Track/Finish", "its z (where the lane ends)", finish->position().z, end);
    return check.Take();
}

}  // namespace meltrun
