#include "app/Player.h"

namespace meltrun {

std::unique_ptr<kiln::PlatformBackend> CreatePlatform(const PlayerOptions& options,
                                                      std::string& error) {
    if (options.headless) return std::make_unique<kiln::NullPlatform>();
    error = "the window is not available yet; run with --headless";
    return nullptr;
}

}  // namespace meltrun
