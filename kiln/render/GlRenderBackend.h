#pragma once
// The OpenGL ES 3.0 backend. Needs a current ES 3.0 context (WindowPlatform makes one) for
// its whole life: create it after the context, destroy it before.
//
// Meshes and textures are uploaded on first use and again when their version changes; GPU
// copies not used for a few seconds of frames are freed. Each Draw is one instanced
// glDrawElementsInstanced call: the batch's model matrices stream into an instance buffer.
#include <memory>
#include <string>

#include "kiln/render/RenderBackend.h"

namespace kiln {

class GlRenderBackend final : public RenderBackend {
  public:
    // Null (and `error` set) when the shaders cannot be built on this context.
    static std::unique_ptr<GlRenderBackend> Create(std::string* error);
    ~GlRenderBackend() override;

    const char* name() const override { return "gles3"; }
    bool drawsPixels() const override { return true; }
    void BeginFrame(int width, int height) override;
    void SetViewport(const Rect& pixels) override;
    void Clear(const Color* color, bool depth) override;
    void SetView(const ViewState& view) override;
    void SetLighting(const LightingState& lighting) override;
    void Draw(const DrawBatch& batch) override;
    bool ReadPixels(Picture& out) override;
    void EndFrame() override;
    // Waits until the GPU has drawn everything submitted so far.
    void Finish();

    // "OpenGL ES 3.0 Mesa ..." of the current context.
    static std::string ContextDescription();

  private:
    struct State;
    GlRenderBackend();
    std::unique_ptr<State> s_;
};

}  // namespace kiln
