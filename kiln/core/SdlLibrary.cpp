#include "kiln/core/SdlLibrary.h"

#include <cstdlib>

#include "kiln/core/Log.h"
#include "kiln/core/SharedLibrary.h"

namespace kiln {

namespace {

constexpr const char* kSoname = "libSDL2-2.0.so.0";
constexpr const char* kWhat = "SDL";

struct Loaded {
    SdlLibrary library;
    std::string error;  // empty when the library opened with every function
    bool open = false;
};

Loaded& State() {
    static Loaded state = [] {
        Loaded s;
        void* handle = OpenSharedLibrary(kSoname, kWhat, s.error);
        if (!handle) return s;
        bool ok = true;
#define KILN_SDL_BIND(name) \
    ok = BindFunction(handle, "SDL_" #name, kWhat, s.library.name, s.error) && ok;
        KILN_SDL_FUNCTIONS(KILN_SDL_BIND)
#undef KILN_SDL_BIND
        s.open = ok;
        return s;
    }();
    return state;
}

// Set once State() has run: IfOpen must not be the one to load the library.
bool g_tried = false;

}  // namespace

const SdlLibrary* SdlLibrary::Open(std::string& error) {
    g_tried = true;
    Loaded& s = State();
    if (!s.open) error = s.error;
    return s.open ? &s.library : nullptr;
}

const SdlLibrary& SdlLibrary::Running() {
    std::string error;
    const SdlLibrary* sdl = Open(error);
    if (!sdl) {
        Log::Error(error);
        std::abort();
    }
    return *sdl;
}

const SdlLibrary* SdlLibrary::IfOpen() {
    if (!g_tried) return nullptr;
    std::string ignored;
    return Open(ignored);
}

}  // namespace kiln
