#pragma once

namespace meltrun {

// Makes the runner's components known to prefabs and level maps by name.
void RegisterRunnerComponents();

}  // namespace meltrun
