#pragma once

namespace meltrun {

// Which pool a pooled effect or sound returns to.
enum class PoolType { VFX = 0, SFX = 1 };

}  // namespace meltrun
