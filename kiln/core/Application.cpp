/*
 * Drives the world one frame at a time: pump events, advance the world, let the backend finish the
 * frame, run the callback, then sleep if needed. The quit and focus flags are file-wide state, and
 * Run clears only the quit flag when it starts, so a Quit made before Run has no effect.
 */
#include "kiln/core/Application.h"

#include <chrono>
#include <thread>

namespace kiln {
namespace {
bool g_quit = false;
bool g_focused = true;
}  // namespace

void Application::Quit() {
    g_quit = true;
}
bool Application::isQuitRequested() {
    return g_quit;
}
bool Application::isFocused() {
    return g_focused;
}

void Application::ResetForTests() {
    g_quit = false;
    g_focused = true;
}

void Application::SetFocus(World& world, bool focused) {
    if (g_focused == focused) return;
    g_focused = focused;
    world.NotifyFocus(focused);
}

int Application::Run(World& world, PlatformBackend& backend, const RunOptions& options) {
    g_quit = false;
    long long frames = 0;
    double nextFrameAt = world.clock().Now();
    while (!g_quit && (options.maxFrames < 0 || frames < options.maxFrames)) {
        if (!backend.PumpEvents(world)) break;
        if (options.fixedFrameTime > 0) {
            world.Step(options.fixedFrameTime);
        } else {
            world.Frame();
        }
        backend.EndFrame(world);
        if (options.afterFrame) options.afterFrame(world);
        ++frames;
        const int fps = world.time().targetFrameRate;
        if (options.fixedFrameTime <= 0 && fps > 0 && !backend.pacesFrames()) {
            // Deadlines advance by a fixed step rather than from the current time, so sleeping too
            // long once shortens the next wait: at 50 fps they lie 0.02 s apart.
            nextFrameAt += 1.0 / fps;
            const double wait = nextFrameAt - world.clock().Now();
            if (wait > 0) {
                std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            } else if (wait < -0.25) {
                nextFrameAt = world.clock().Now();  // fell far behind: don't sprint to catch up
            }
        }
    }
    world.NotifyQuit();
    return 0;
}

}  // namespace kiln
