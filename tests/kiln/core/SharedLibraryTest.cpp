#include <gtest/gtest.h>

#include <string>

#include "kiln/core/SdlLibrary.h"
#include "kiln/core/SharedLibrary.h"

using namespace kiln;

// A library or function that is not there is an error naming it, never a null call later.
TEST(SharedLibrary, MissingLibrariesAndFunctionsAreNamed) {
    std::string error;
    EXPECT_EQ(OpenSharedLibrary("libkiln-no-such-library.so.9", "Widgets", error), nullptr);
    EXPECT_EQ(error.rfind("Widgets cannot be loaded: ", 0), 0u) << error;
    EXPECT_NE(error.find("libkiln-no-such-library.so.9"), std::string::npos) << error;

    error.clear();
    void* sdl = OpenSharedLibrary("libSDL2-2.0.so.0", "SDL", error);
    ASSERT_NE(sdl, nullptr) << error;
    int (*fn)(void) = nullptr;
    EXPECT_FALSE(BindFunction(sdl, "SDL_NoSuchFunction", "SDL", fn, error));
    EXPECT_EQ(fn, nullptr);
    EXPECT_EQ(error, "SDL has no SDL_NoSuchFunction");
}

// Every function in the list is in the system's SDL (Open binds them all or fails), and
// calls through the table reach the same library the tests link.
TEST(SdlLibrary, OpensWithEveryFunctionItCalls) {
    std::string error;
    const SdlLibrary* sdl = SdlLibrary::Open(error);
    ASSERT_NE(sdl, nullptr) << error;
    EXPECT_EQ(SdlLibrary::IfOpen(), sdl);
    EXPECT_EQ(sdl->GetKeyName(SDLK_SPACE), std::string(SDL_GetKeyName(SDLK_SPACE)));
}
