#pragma once
// Shared libraries the engine opens at run time, when a feature first needs them, instead of
// linking them: SDL (windows, sound, package files) and SDL_mixer pull in dozens of other
// libraries that a headless run would otherwise load, relocate and map for nothing.
//
//   std::string error;
//   void* lib = OpenSharedLibrary("libfoo.so.1", "foo", error);
//   int (*FooInit)(int) = nullptr;
//   if (!lib || !BindFunction(lib, "foo_init", FooInit, error)) Log::Error(error);
//
// A library stays open for the rest of the run: functions bound from it never dangle.
#include <string>

namespace kiln {

// The library's handle; null with `error` set ("<what> cannot be loaded: <why>").
void* OpenSharedLibrary(const char* soname, const char* what, std::string& error);

// The address of `name` in `library`; null with `error` set ("<what> has no <name>").
void* FindFunction(void* library, const char* name, const char* what, std::string& error);

template <class Fn>
bool BindFunction(void* library, const char* name, const char* what, Fn& fn, std::string& error) {
    fn = reinterpret_cast<Fn>(FindFunction(library, name, what, error));
    return fn != nullptr;
}

}  // namespace kiln
