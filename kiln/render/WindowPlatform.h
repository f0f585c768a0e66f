#pragma once
// The desktop platform: an SDL2 window with an OpenGL ES 3.0 context, drawn by
// GlRenderBackend.
//
//   std::string error;
//   auto window = WindowPlatform::Create(WindowOptions{}, &error);
//   if (!window) { /* error says why: no display, no GL ... */ }
//   Application::Run(world, *window, options);
//
// PumpEvents turns SDL events into input, focus changes (window focus, and on phones the app
// going to and coming back from the background) into Application::SetFocus and the
// window's close button into a quit; it also keeps kiln::Screen at the drawable size in
// pixels (larger than the window size on high-density displays). The pipeline draws during
// the frame's render phase; EndFrame presents the picture (vsync when the driver allows it).
#include <memory>
#include <string>

#include "kiln/core/Application.h"

struct SDL_Window;

namespace kiln {

struct WindowOptions {
    int width = 540;  // window size in screen units (portrait phone by default)
    int height = 960;
    std::string title = "Meltrun";
    bool vsync = true;
    bool resizable = true;
};

class GlRenderBackend;

class WindowPlatform final : public PlatformBackend {
  public:
    // Null with `error` set when there is no display or no ES 3.0 context can be made.
    static std::unique_ptr<WindowPlatform> Create(const WindowOptions& options, std::string* error);
    // False with a reason when SDL would have nowhere to show a window: no X11 or Wayland
    // display and no SDL_VIDEODRIVER naming a driver that needs none (offscreen).
    static bool DisplayAvailable(std::string* reason);
    ~WindowPlatform() override;

    bool PumpEvents(World& world) override;
    void EndFrame(World& world) override;
    bool pacesFrames() const override { return vsync_; }

    SDL_Window* window() const { return window_; }
    // Re-reads the drawable size into kiln::Screen.
    void UpdateScreenSize();
    // The context's version and renderer, for the log.
    std::string contextDescription() const;

  private:
    WindowPlatform() = default;
    struct InputBridge;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GlRenderBackend> backend_;
    std::unique_ptr<InputBridge> input_;
    bool vsync_ = false;
    bool swapPresents_ = true;  // false on the offscreen driver (see EndFrame)
};

}  // namespace kiln
