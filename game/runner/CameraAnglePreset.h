#pragma once

namespace meltrun {

// Camera placements of the play scene, relative to a point one unit above the runner.
enum class CameraAnglePreset { Behind = 0, Overhead = 1, Side = 2, Boss = 3, Custom = 4 };

}  // namespace meltrun
