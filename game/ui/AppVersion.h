#pragma once
// The version the game shows on its loading and settings screens.

namespace meltrun {

inline constexpr const char* kAppVersion = "0.1.0";

}  // namespace meltrun
