#pragma once
// What a drawing backend provides. One implementation per file:
//   NullRenderBackend  draws nothing (headless runs and tests); the frame logic still runs
//   GlRenderBackend    OpenGL ES 3.0 (needs a current context, see WindowPlatform)
//
// The pipeline (RenderPipeline.h) decides what to draw and in what order; a backend only
// turns these calls into pixels. A backend must provide:
//   BeginFrame(w, h)     start of a frame for a drawable of w x h pixels
//   SetViewport(rect)    pixels, origin bottom-left
//   Clear(colour?, depth)
//   SetView(view)        camera matrices and the camera position
//   SetLighting(light)   directional light and ambient colour for lit shaders
//   Draw(batch)          one draw call: a mesh with a material at one or more model matrices
//   ReadPixels(image)    the picture drawn so far (false if it has none)
//   EndFrame()
#include <cstdint>
#include <string>
#include <vector>

#include "kiln/core/Math.h"
#include "kiln/core/Rect.h"

namespace kiln {

class Mesh;
class Material;

struct ViewState {
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Vector3 position{0, 0, 0};
};

struct LightingState {
    Vector3 direction{0, -1, 0};  // where the light travels to (the light's forward)
    Color color{0, 0, 0, 1};      // colour x intensity; black when there is no light
    Color ambient{0.2f, 0.2f, 0.2f, 1};
};

struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    const Matrix4* models = nullptr;  // `count` model (object to world) matrices
    size_t count = 0;
};

// A captured frame: RGBA8, row 0 is the top row (as image files store it).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // Reads a pixel with (0, 0) at the bottom-left, kiln's screen convention.
    const uint8_t* PixelFromBottom(int x, int y) const {
        return &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
    }
};

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    // False for backends that produce no picture (Screenshot then fails cleanly).
    virtual bool drawsPixels() const = 0;
    virtual void BeginFrame(int width, int height) = 0;
    virtual void SetViewport(const Rect& pixels) = 0;
    virtual void Clear(const Color* color, bool depth) = 0;
    virtual void SetView(const ViewState& view) = 0;
    virtual void SetLighting(const LightingState& lighting) = 0;
    virtual void Draw(const DrawBatch& batch) = 0;
    virtual bool ReadPixels(Picture& out) = 0;
    virtual void EndFrame() {}
};

}  // namespace kiln
