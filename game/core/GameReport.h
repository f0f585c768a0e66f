#pragma once
// A snapshot of the running game as JSON, for tests and bots (the player's --report):
// frame, scene, open panels in order with each one's key state, the map that was built,
// the runner's position, speeds, state and run stats, the level counter, the sound and
// vibration settings, the current world's balances and its upgrade items (level, value,
// price) and, when a LevelLog watches the world, one entry per level played.
#include <string>

#include <nlohmann/json.hpp>

namespace kiln {
class World;
}

namespace meltrun {

nlohmann::json BuildGameReport(kiln::World& world);
// The class name of a panel object as the UI calls it ("MainPanel"); worked out once per
// class, so asking every frame takes no heap.
const std::string& PanelClassName(const void* panel, const std::type_info& type);

}  // namespace meltrun
