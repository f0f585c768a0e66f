/*
 * Opens an SDL window with an OpenGL ES 3.0 context, installs a GL backend in RenderPipeline, and
 * then serves as the platform that pumps events and presents frames. Create works in a strict
 * order, since each step needs the one before it: display check, SDL video, attributes, window,
 * context, GL functions, backend. The destructor takes the same things down in reverse. PumpEvents
 * feeds the input service, focus state and Screen, while EndFrame swaps the buffers.
 */
#include "kiln/render/WindowPlatform.h"

#include <cstdlib>
#include <cstring>

#include "kiln/core/Log.h"
#include "kiln/core/Screen.h"
#include "kiln/core/SdlLibrary.h"
#include "kiln/input/InputSystem.h"
#include "kiln/input/SdlInput.h"
#include "kiln/render/GlFunctions.h"
#include "kiln/render/GlRenderBackend.h"
#include "kiln/render/RenderPipeline.h"

namespace kiln {

// Defined here so that the header need not include SdlInput. The unique_ptr to it needs the
// complete type where it is destroyed, which is why the destructor lives in this file too.
struct WindowPlatform::InputBridge {
    SdlInput sdl;
};

// SDL_VIDEODRIVER is judged first: "offscreen" passes with no display at all, and "dummy" fails
// even when DISPLAY is set. Another value, such as "x11", still needs one of the display
// variables. A variable set to an empty string counts as unset. The reason is optional and written
// only when the result is false.
bool WindowPlatform::DisplayAvailable(std::string* reason) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) {
        if (std::strcmp(driver, "offscreen") == 0) return true;
        if (std::strcmp(driver, "dummy") == 0) {
            if (reason)
                *reason =
                    "no display: SDL_VIDEODRIVER=dummy cannot show a window or draw with OpenGL ES";
            return false;
        }
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 && *x11) || (wayland && *wayland)) return true;
    if (reason)
        *reason =
            "no display: neither DISPLAY nor WAYLAND_DISPLAY is set "
            "(run with --headless, under xvfb-run, or with SDL_VIDEODRIVER=offscreen)";
    return false;
}

std::unique_ptr<WindowPlatform> WindowPlatform::Create(const WindowOptions& options,
                                                       std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<WindowPlatform> {
        if (error) *error = why;
        return nullptr;
    };
    std::string reason;
    if (!DisplayAvailable(&reason)) return fail(reason);
    const SdlLibrary* sdl = SdlLibrary::Open(reason);
    if (!sdl) return fail(reason);
    // SDL counts these calls, so a successful one needs exactly one matching QuitSubSystem: made
    // by hand while window or context creation can still fail, and by the destructor after that.
    if (sdl->InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("cannot start SDL video: ") + sdl->GetError());

    std::unique_ptr<WindowPlatform> p(new WindowPlatform());
    // SDL reads the attributes when the window and context are created, so they must be set before
    // both. The reset drops values left over from an earlier window.
    sdl->GL_ResetAttributes();
    sdl->GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    sdl->GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    sdl->GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    sdl->GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    sdl->GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    sdl->GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    sdl->GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    sdl->GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // With ALLOW_HIGHDPI the drawable may have more pixels than the window has screen units;
    // UpdateScreenSize derives the density from that ratio.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    p->window_ = sdl->CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!p->window_) {
        // The error text is copied before the cleanup, because later SDL calls may replace it.
        const std::string why = std::string("cannot create a window: ") + sdl->GetError();
        sdl->QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    }
    p->context_ = sdl->GL_CreateContext(p->window_);
    if (!p->context_) {
        const std::string why =
            std::string("cannot create an OpenGL ES 3.0 context: ") + sdl->GetError();
        sdl->DestroyWindow(p->window_);
        // Returning destroys p. With window_ null its destructor stops early instead of destroying
        // the window and quitting SDL video a second time.
        p->window_ = nullptr;
        sdl->QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    }
    const char* driver = sdl->GetCurrentVideoDriver();
    p->swapPresents_ = !(driver && std::strcmp(driver, "offscreen") == 0);
    // True only if vsync was asked for and the driver accepted the interval; pacesFrames reports
    // this result, not the request. Without vsync the interval is set to 0 explicitly rather than
    // left at the driver's default.
    p->vsync_ = options.vsync && sdl->GL_SetSwapInterval(1) == 0;
    if (!options.vsync) sdl->GL_SetSwapInterval(0);

    std::string backendError;
    // Needs a current context, which GL_CreateContext has just provided.
    if (!LoadGlFunctions(sdl->GL_GetProcAddress, backendError))
        return fail("cannot set up drawing: " + backendError);  // the destructor cleans up
    p->backend_ = GlRenderBackend::Create(&backendError);
    if (!p->backend_)
        return fail("cannot set up drawing: " + backendError);  // the destructor cleans up
    // The pipeline gets a plain pointer while this object keeps ownership, so the destructor has
    // to withdraw it before the backend goes away.
    RenderPipeline::SetBackend(p->backend_.get());
    p->input_ = std::make_unique<InputBridge>();
    p->UpdateScreenSize();
    return p;
}

WindowPlatform::~WindowPlatform() {
    if (backend_) {
        // Withdraws the backend only if it is still the installed one; a backend set by someone
        // else in the meantime stays in place.
        if (&RenderPipeline::backend() == backend_.get()) RenderPipeline::SetBackend(nullptr);
        backend_.reset();  // while the context is still current
    }
    if (!window_) return;  // Create gave up before the window and cleaned up itself
    const SdlLibrary& sdl = SdlLibrary::Running();
    if (context_) sdl.GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    sdl.DestroyWindow(window_);
    sdl.QuitSubSystem(SDL_INIT_VIDEO);
}

std::string WindowPlatform::contextDescription() const {
    return GlRenderBackend::ContextDescription();
}

// Screen gets its size in pixels, and its dpi from the widths alone. A window 540 units wide with
// a 1080 pixel drawable gives 160 * 1080 / 540 = 320 dpi. A window width of 0 gives 160, which
// avoids dividing by zero.
void WindowPlatform::UpdateScreenSize() {
    int w = 0, h = 0, ww = 0, wh = 0;
    const SdlLibrary& sdl = SdlLibrary::Running();
    sdl.GL_GetDrawableSize(window_, &w, &h);
    sdl.GetWindowSize(window_, &ww, &wh);
    Screen::SetSize(w, h);
    // 160 dpi is a density-1 phone; a drawable larger than the window means a denser screen.
    Screen::SetDpi(ww > 0 ? 160.0f * static_cast<float>(w) / static_cast<float>(ww) : 160.0f);
}

bool WindowPlatform::PumpEvents(World& world) {
    bool keepRunning = true;
    InputSystem& input = world.GetService<InputSystem>();
    const SdlViewport viewport = SdlViewport::FromWindow(window_);
    const SdlLibrary& sdl = SdlLibrary::Running();
    SDL_Event e;
    while (sdl.PollEvent(&e)) {
        input_->sdl.Translate(e, input, viewport);
        switch (e.type) {
            case SDL_QUIT:
                // The loop goes on after a quit, so events queued behind it still reach input and
                // focus before false is returned.
                keepRunning = false;
                break;
            // On a phone the app is sent to the background and brought back.
            case SDL_APP_WILLENTERBACKGROUND:
                Application::SetFocus(world, false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                Application::SetFocus(world, true);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        Application::SetFocus(world, true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        Application::SetFocus(world, false);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // SDL can send both events for one resize. Handling both is fine, as
                    // UpdateScreenSize reads the current sizes rather than those in the event.
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateScreenSize();
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    return keepRunning;
}

void WindowPlatform::EndFrame(World& world) {
    (void)world;
    SdlLibrary::Running().GL_SwapWindow(window_);
    // The offscreen driver draws into a pbuffer, whose swap neither presents nor waits:
    // nothing would ever hold the frames back, and Mesa queues each one's commands and
    // buffers (about 1.6 MB a frame) faster than it draws them. Wait for the frame, as
    // a display's swap would.
    if (!swapPresents_ && backend_) backend_->Finish();
}

}  // namespace kiln
