/*
 * Picks the platform backend: one without a window for a headless run, otherwise a real window,
 * whose creation can fail.
 */
#include "app/Player.h"
#include "kiln/core/Log.h"
#include "kiln/core/Screen.h"
#include "kiln/render/WindowPlatform.h"

namespace meltrun {

std::unique_ptr<kiln::PlatformBackend> CreatePlatform(const PlayerOptions& options,
                                                      std::string& error) {
    if (options.headless) {
        // With no window to give the screen a size, the requested one is set directly.
        kiln::Screen::SetSize(options.screenWidth, options.screenHeight);
        return std::make_unique<kiln::NullPlatform>();
    }
    kiln::WindowOptions window;
    window.width = options.screenWidth;
    window.height = options.screenHeight;
    auto platform = kiln::WindowPlatform::Create(window, &error);
    if (!platform) return nullptr;
    // Logs the size Screen reports, not the one requested.
    kiln::Log::Info("meltrun: window ", kiln::Screen::width(), "x", kiln::Screen::height(),
                    " pixels, ", platform->contextDescription(),
                    platform->pacesFrames() ? ", vsync" : "");
    return platform;
}

}  // namespace meltrun
