#pragma once
// Shared set-up for tests that draw with OpenGL ES through SDL's offscreen driver (EGL, no
// X server needed). Tests skip only when no GL context can be made at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "kiln/render/RenderBackend.h"
#include "kiln/render/WindowPlatform.h"

namespace gltest {

inline void UseOffscreenDriver() {
    // ctest runs every test with SDL_VIDEODRIVER=dummy, which has no GL.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
    setenv("LP_NUM_THREADS", "4", 0);
}

// Null (the test should GTEST_SKIP with `why`) when no context can be created.
inline std::unique_ptr<kiln::WindowPlatform> OpenWindow(int w, int h, std::string* why) {
    UseOffscreenDriver();
    kiln::WindowOptions o;
    o.width = w;
    o.height = h;
    o.vsync = false;
    return kiln::WindowPlatform::Create(o, why);
}

struct Rgb {
    int r, g, b;
};

// The mean colour of a region (pixels, origin bottom-left).
inline Rgb Mean(const kiln::Picture& img, int x0, int y0, int w, int h) {
    long long r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            const uint8_t* p = img.PixelFromBottom(x, y);
            r += p[0];
            g += p[1];
            b += p[2];
            ++n;
        }
    if (n == 0) return {0, 0, 0};
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

}  // namespace gltest
