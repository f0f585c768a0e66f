#pragma once
// The backend that draws nothing: headless players and tests. Every pipeline step still
// runs (renderers are gathered, batched and counted), only the pixels are missing.
#include "kiln/render/RenderBackend.h"

namespace kiln {

class NullRenderBackend final : public RenderBackend {
  public:
    const char* name() const override { return "null"; }
    bool drawsPixels() const override { return false; }
    void BeginFrame(int, int) override {}
    void SetViewport(const Rect&) override {}
    void Clear(const Color*, bool) override {}
    void SetView(const ViewState&) override {}
    void SetLighting(const LightingState&) override {}
    void Draw(const DrawBatch&) override {}
    bool ReadPixels(Picture&) override { return false; }
};

}  // namespace kiln
