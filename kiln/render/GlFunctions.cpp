#include "kiln/render/GlFunctions.h"

namespace kiln {

namespace gl {
// (Here the gl names are already the table's: take each entry's type from its declaration.)
#define KILN_GL_DEFINE(name) decltype(name) name = nullptr;
KILN_GL_FUNCTIONS(KILN_GL_DEFINE)
#undef KILN_GL_DEFINE
}  // namespace gl

bool LoadGlFunctions(void* (*lookup)(const char* name), std::string& error) {
    bool ok = true;
#define KILN_GL_LOAD(entry)                                                 \
    gl::entry = reinterpret_cast<decltype(gl::entry)>(lookup("gl" #entry)); \
    if (!gl::entry && ok) {                                                 \
        error = "the OpenGL ES driver has no gl" #entry;                    \
        ok = false;                                                         \
    }
    KILN_GL_FUNCTIONS(KILN_GL_LOAD)
#undef KILN_GL_LOAD
    return ok;
}

}  // namespace kiln
