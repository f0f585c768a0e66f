// Frame cost of the renderer: N lit cubes (one mesh, three materials) plus a screen-space
// panel, drawn at 540x960 with OpenGL ES on Mesa's software renderer through SDL's offscreen
// driver; and the same scene on the null backend (everything but the drawing).
//
//   SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=4 build/release/bench/bench_render_frame
//
// Counters: draw_calls and instances per frame (the draw calls must not grow with N).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kiln/core/GameObject.h"
#include "kiln/core/Screen.h"
#include "kiln/core/World.h"
#include "kiln/render/Camera.h"
#include "kiln/render/Light.h"
#include "kiln/render/MeshRenderer.h"
#include "kiln/render/RenderPipeline.h"
#include "kiln/render/WindowPlatform.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/Image.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/Text.h"

using namespace kiln;

namespace {

kiln::WindowPlatform* Window(std::string* why) {
    static std::string error;
    static std::unique_ptr<WindowPlatform> window = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
        WindowOptions o;
        o.vsync = false;
        return WindowPlatform::Create(o, &error);
    }();
    if (why) *why = error;
    return window.get();
}

// Returns the cubes' transforms.
std::vector<Transform*> BuildScene(int cubes) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 8, -22});
    cam->transform()->LookAt(Vector3(0, 0, 0));
    cam->AddComponent<Camera>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();

    // 12 x 12 columns, as deep as the count needs (216 is a 6-cube on a side instead).
    const int side = cubes < 144 * 2 ? 6 : 12;
    std::shared_ptr<Material> bands[3];
    for (int i = 0; i < 3; ++i) {
        bands[i] = std::make_shared<Material>("Standard");
        bands[i]->SetColor(Color(0.9f, 0.3f + 0.25f * static_cast<float>(i), 0.2f));
    }
    auto mesh = Mesh::Primitive(PrimitiveType::Cube);
    std::vector<Transform*> placed;
    for (int i = 0; i < cubes; ++i) {
        const int x = i % side, y = (i / side) % side, z = i / (side * side);
        GameObject* cube = GameObject::Create("Cube");
        cube->transform()->SetPosition({static_cast<float>(x) * 0.5f - 3,
                                        static_cast<float>(y) * 0.5f - 3,
                                        static_cast<float>(z) * 0.5f - 3});
        cube->transform()->SetLocalScale(Vector3(0.4f));
        cube->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        cube->AddComponent<MeshRenderer>()->SetSharedMaterial(bands[i % 3]);
        placed.push_back(cube->transform());
    }

    using namespace kiln::ui;
    GameObject* canvas = CreateUIObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = CreateUIObject("Panel", canvas->transform());
    auto* rt = MakeRectTransform(panel);
    rt->SetAnchors({0, 0}, {1, 0});
    rt->SetPivot({0.5f, 0});
    rt->SetSizeDelta({-40, 220});
    rt->SetAnchoredPosition({0, 20});
    panel->AddComponent<ui::Image>()->SetColor(Color(0.1f, 0.1f, 0.2f, 0.9f));
    GameObject* button = CreateUIObject("Button", panel->transform());
    MakeRectTransform(button)->SetSizeDelta({300, 80});
    button->AddComponent<ui::Image>()->SetColor(Color(0.2f, 0.7f, 0.4f));
    button->AddComponent<Button>();
    GameObject* label = CreateUIObject("Label", button->transform());
    MakeRectTransform(label)->SetSizeDelta({300, 80});
    auto* text = label->AddComponent<Text>();
    text->SetText("Clicks: 0");
    text->SetFontSize(34);
    GameObject* fill = CreateUIObject("Fill", panel->transform());
    MakeRectTransform(fill)->SetSizeDelta({400, 30});
    auto* fillImage = fill->AddComponent<ui::Image>();
    fillImage->SetType(ImageType::Filled);
    fillImage->SetFillAmount(0.4f);
    return placed;
}

// `moving` of the cubes (spread through the block) bob up and down every frame; with `pan` the
// camera stands inside the block's edge and sways sideways a little every frame, so that the
// cubes' groups straddle its view and each cube's answer is kept or found again.
void RunFrames(benchmark::State& state, bool draw, int moving = 0, bool pan = false) {
    const int cubes = static_cast<int>(state.range(0));
    WindowPlatform* window = nullptr;
    if (draw) {
        std::string why;
        window = Window(&why);
        if (!window) {
            state.SkipWithError(("no GL context: " + why).c_str());
            return;
        }
    } else {
        Screen::SetSize(540, 960);
    }
    // The window installed its GL backend; the headless runs swap in the null one.
    RenderBackend* previous = &RenderPipeline::backend();
    if (!draw) RenderPipeline::SetBackend(nullptr);
    {
        World world;
        const std::vector<Transform*> placed = BuildScene(cubes);
        Transform* eye = Camera::main()->transform();
        if (pan) {
            eye->SetPosition({2.5f, 0, -6});
            eye->SetRotation(Quaternion(1, 0, 0, 0));
        }
        world.StepFrames(3, 1.0 / 60);  // uploads and layout happen once, outside the timing
        double stepSeconds = 0;
        int frame = 0;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            if (pan) {
                const int swing = frame % 100 < 50 ? frame % 50 : 50 - frame % 50;
                eye->SetPosition({2.5f + 0.02f * static_cast<float>(swing), 0, -6});
            }
            const float bob = (++frame % 2) ? 0.05f : -0.05f;
            for (int i = 0; i < moving; ++i)
                placed[static_cast<size_t>(i) * placed.size() / static_cast<size_t>(moving)]
                    ->Translate({0, bob, 0});
            world.Step(1.0 / 60);
            stepSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (window) window->EndFrame(world);  // swap: waits for the rasteriser
        }
        const FrameStats& stats = world.GetService<RenderPipeline>().lastFrame();
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["instances"] = stats.instances;
        state.counters["frame_logic_and_submit_ms"] =
            benchmark::Counter(stepSeconds * 1000.0 / static_cast<double>(state.iterations()));
    }
    RenderPipeline::SetBackend(previous);
}

void BM_GlFrame(benchmark::State& state) {
    RunFrames(state, true);
}
void BM_NullBackendFrame(benchmark::State& state) {
    RunFrames(state, false);
}
// The same with some cubes moving: the frame's cost follows the moving ones.
void BM_NullBackendFrameMoving(benchmark::State& state) {
    RunFrames(state, false, static_cast<int>(state.range(1)));
}
// A camera swaying at the block's edge: the frame's cost follows the cubes crossing it.
void BM_NullBackendFramePanning(benchmark::State& state) {
    RunFrames(state, false, 0, true);
}

}  // namespace

BENCHMARK(BM_GlFrame)->Arg(216)->Arg(1728)->Arg(6912)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NullBackendFrame)
    ->Arg(216)
    ->Arg(1728)
    ->Arg(6912)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_NullBackendFrameMoving)
    ->Args({6912, 69})
    ->Args({6912, 691})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_NullBackendFramePanning)->Arg(6912)->Unit(benchmark::kMillisecond)->UseRealTime();
