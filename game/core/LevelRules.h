#pragma once
// The rules a level map keeps for its track objects, on top of the track's own rules
// (MapRules): what the runner, the flames, the flows and the cut block rely on when they
// meet the objects. The level checker (tools/meltrun-levelcheck) runs both on every map.
//
//   - every track object stands on the lane (its centre within x = ±2.5), and none carries
//     the runner's tag "Player" or lies on the runner's layers (6 and 9), where triggers
//     would take it for the runner;
//   - gates lie on layer 7, where the flames find them, and no two gates overlap (a sliding
//     gate counts with its whole slide);
//   - the molten-metal channel runs at x = -3.92, where the flows go;
//   - the map's root is at the origin, the runner's start;
//   - exactly one active cut block, with StartPoint, NextPoint, LiquidEnter, CutTools (a
//     tool model for each rank) and a group of cubes on layer 8;
//   - an end trigger before the closing safe, which is the last object on the track;
//   - every iron cube lies before LiquidEnter, so its flows can reach the block, and names a
//     flow template that exists.
#include <string>
#include <vector>

#include "game/core/MapRules.h"

namespace meltrun {

struct LevelRules {
    static constexpr float kChannelX = -3.92f;
    static constexpr int kGateLayer = 7;
    static constexpr int kCubeLayer = 8;
    static constexpr int kRanks = 5;

    // The track's rules (MapRules::Check) and then the track objects' rules, for the built
    // map under `map`; empty when the map keeps them all.
    static std::vector<MapProblem> Check(const kiln::Transform& map, const std::string& file);
    // The track objects' rules alone.
    static std::vector<MapProblem> CheckObjects(const kiln::Transform& map,
                                                const std::string& file);
};

}  // namespace meltrun
