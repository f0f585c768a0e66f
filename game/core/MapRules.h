#pragma once
// The rules every level map must keep, in one place: the level controller checks a map with
// them when it builds it, and tools and tests that look at maps use the same function.
//
// A map is a prefab whose root is the track (see README.md, "How to add a level"):
//   Track            the fixed track, holding
//     Lane           the lane the runner stands on: a box whose top is at y = 0, running
//                    along +z from behind the origin (where the runner starts) to the finish
//     LaneEdgeL/R    the lane's edges, at x = -2.5 and 2.5
//     MetalChannel   the molten-metal channel beside the lane
//     Finish         the finish area, where the lane ends
//   Items            the holder for the track objects (gates, cubes, the cut block, ...)
#include <string>
#include <vector>

namespace kiln {
class Transform;
}

namespace meltrun {

struct MapProblem {
    std::string file;        // the map's resource path, e.g. "Map/L3"
    std::string objectPath;  // below the map's root, e.g. "Track/Finish"; "" for the root
    std::string message;     // what is wrong

    // "<file>: <objectPath>: <message>" (the path left out for the root).
    std::string ToString() const;
};

struct MapRules {
    static constexpr float kLaneHalfWidth = 2.5f;
    // How far a measured position may be from the rule's value.
    static constexpr float kTolerance = 1e-3f;

    // Every rule `map` (the built map's root) breaks, in a fixed order; empty when it keeps
    // them all. `file` names the map in the problems.
    static std::vector<MapProblem> Check(const kiln::Transform& map, const std::string& file);
};

}  // namespace meltrun
