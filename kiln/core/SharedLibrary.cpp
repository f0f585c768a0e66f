/*
 * Wraps the dynamic linker so that a failed open or lookup comes back as null plus a readable
 * message in the caller's string.
 */
#include "kiln/core/SharedLibrary.h"

#include <dlfcn.h>

namespace kiln {

void* OpenSharedLibrary(const char* soname, const char* what, std::string& error) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) error = std::string(what) + " cannot be loaded: " + dlerror();
    return library;
}

void* FindFunction(void* library, const char* name, const char* what, std::string& error) {
    void* fn = dlsym(library, name);
    if (!fn) error = std::string(what) + " has no " + name;
    return fn;
}

}  // namespace kiln
