#pragma once
// SDL, opened the first time something needs it rather than linked. Debian's SDL brings in
// some fifty libraries (X11, Wayland, PulseAudio, ALSA, codecs, D-Bus ...): loading them took
// a headless run longer than the rest of its start-up, and a headless run never opens a
// window or a sound device. What opens SDL: a window, a sound device, decoding a WAV file,
// the user's data folder, a file inside an Android package.
//
//   std::string error;
//   const SdlLibrary* sdl = SdlLibrary::Open(error);
//   if (!sdl) return Fail(error);              // "SDL cannot be loaded: ..."
//   if (sdl->InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(sdl->GetError());
//
// Members are SDL's functions without the SDL_ prefix, with SDL's own signatures; SDL's
// headers still give the types and constants.
#include <SDL.h>

#include <string>

// Every SDL function the engine calls. Add a name here to call it through SdlLibrary.
// clang-format off
#define KILN_SDL_FUNCTIONS(X)                                                               \
    /* errors, memory, subsystems */                                                        \
    X(GetError) X(ClearError) X(free) X(InitSubSystem) X(QuitSubSystem) X(WasInit)         \
    /* files and sounds */                                                                  \
    X(RWFromConstMem) X(RWFromFile) X(RWsize) X(RWread) X(RWclose) X(LoadWAV_RW)            \
    X(FreeWAV) X(GetPrefPath)                                                               \
    /* rumble */                                                                            \
    X(NumHaptics) X(HapticOpen) X(HapticRumbleInit) X(HapticRumblePlay)                     \
    /* the window, its events and its GL context */                                        \
    X(CreateWindow) X(DestroyWindow) X(GetWindowSize) X(GetWindowSizeInPixels)              \
    X(GetCurrentVideoDriver) X(PollEvent) X(GetKeyName) X(GL_ResetAttributes)               \
    X(GL_SetAttribute) X(GL_CreateContext) X(GL_DeleteContext) X(GL_SetSwapInterval)        \
    X(GL_SwapWindow) X(GL_GetDrawableSize) X(GL_GetProcAddress)
// clang-format on

namespace kiln {

struct SdlLibrary {
    // The library, opened on the first call; null with `error` set when it cannot be
    // loaded or lacks a function (a failure is remembered: later calls fail alike).
    static const SdlLibrary* Open(std::string& error);
    // For code that runs only once SDL is running (it made the window, sent the event):
    // the open library. Opens it if need be and stops the program if it cannot.
    static const SdlLibrary& Running();
    // The library if something has already opened it, else null: for extras (rumble) that
    // use SDL when it is there and never load it themselves.
    static const SdlLibrary* IfOpen();

#define KILN_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
    KILN_SDL_FUNCTIONS(KILN_SDL_MEMBER)
#undef KILN_SDL_MEMBER
};

}  // namespace kiln
