#pragma once
// The size of the screen (window drawable) in pixels, set by the platform backend.
// Screen coordinates everywhere in kiln (input, cameras, UI) have their origin at the
// bottom-left corner, x to the right and y up.

namespace kiln {

class Screen {
  public:
    static int width() { return width_; }
    static int height() { return height_; }
    static float dpi() { return dpi_; }
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }
    static void SetDpi(float dpi) { dpi_ = dpi; }

  private:
    // Portrait phone size until a backend says otherwise.
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline float dpi_ = 160.0f;
};

}  // namespace kiln
