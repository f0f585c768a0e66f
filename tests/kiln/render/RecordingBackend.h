#pragma once
// A render backend that records what would be drawn, for the pipeline's tests.
#include <vector>

#include "kiln/render/RenderBackend.h"
#include "kiln/render/RenderPipeline.h"

namespace kiln::test {

// Records the backend calls so tests can see what would be drawn.
struct RecordingBackend : RenderBackend {
    struct Call {
        const Mesh* mesh;
        const Material* material;
        size_t count;
        std::vector<Vector3> positions;
    };
    std::vector<Call> draws;
    std::vector<Rect> viewports;
    LightingState lighting;
    const char* name() const override { return "recording"; }
    bool drawsPixels() const override { return false; }
    void BeginFrame(int, int) override { draws.clear(); }
    void SetViewport(const Rect& r) override { viewports.push_back(r); }
    void Clear(const Color*, bool) override {}
    void SetView(const ViewState&) override {}
    void SetLighting(const LightingState& l) override { lighting = l; }
    void Draw(const DrawBatch& b) override {
        Call c{b.mesh, b.material, b.count, {}};
        for (size_t i = 0; i < b.count; ++i)
            c.positions.push_back(Vector3(b.models[i][3]));
        draws.push_back(c);
    }
    bool ReadPixels(Picture&) override { return false; }
};

struct BackendScope {
    RecordingBackend backend;
    BackendScope() { RenderPipeline::SetBackend(&backend); }
    ~BackendScope() { RenderPipeline::SetBackend(nullptr); }
};

}  // namespace kiln::test
