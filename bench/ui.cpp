// UI costs per frame on a phone-sized screen: raycasting a tap, batching the canvases into
// vertex lists, laying out text, and a whole headless frame with a busy HUD.
#include <benchmark/benchmark.h>

#include "kiln/core/Screen.h"
#include "kiln/core/World.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/EventSystem.h"
#include "kiln/ui/GraphicRaycaster.h"
#include "kiln/ui/Image.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/Text.h"
#include "kiln/ui/UIBatcher.h"
#include "kiln/ui/UISystem.h"

using namespace kiln;
using namespace kiln::ui;

namespace {

// `elements` buttons in a grid, each with an icon and a label; two canvases.
void BuildHud(int elements) {
    // Takes no World: each benchmark constructs one before calling this, and the objects made
    // below depend on that order.
    Screen::SetSize(1080, 1920);
    for (int c = 0; c < 2; ++c) {
        GameObject* canvasGo = CreateUIObject(c ? "popup" : "hud");
        canvasGo->AddComponent<Canvas>()->sortingOrder = c;
        canvasGo->AddComponent<GraphicRaycaster>();
        // Splits the elements between the canvases by parity: with 50, the hud gets 0, 2 ... 48
        // and the popup, sorted above it, gets 1, 3 ... 49.
        for (int i = c; i < elements; i += 2) {
            GameObject* b = CreateUIObject("button", canvasGo->transform());
            RectTransform* rt = MakeRectTransform(b);
            rt->SetAnchors({0, 0}, {0, 0});
            rt->SetSizeDelta({100, 60});
            // Nine columns, filled row by row; the integer division gives the row. Element 40 is
            // column 4, row 4, so (500, 320). At 800 elements the last row is at 40 + 88 * 70 =
            // 6200, far past the screen height.
            rt->SetAnchoredPosition({60.0f + (i % 9) * 110, 40.0f + (i / 9) * 70});
            b->AddComponent<ui::Image>();
            b->AddComponent<Button>();
            GameObject* icon = CreateUIObject("icon", b->transform());
            MakeRectTransform(icon)->SetSizeDelta({40, 40});
            // With the icon and label opted out, the button's own image is the one raycast target
            // per element.
            icon->AddComponent<ui::Image>()->raycastTarget = false;
            GameObject* label = CreateUIObject("label", b->transform());
            MakeRectTransform(label)->StretchToParent();
            auto* t = label->AddComponent<Text>();
            t->SetText("Item " + std::to_string(i));
            t->SetFontSize(24);
            t->raycastTarget = false;
        }
    }
}

void BM_RaycastTap(benchmark::State& state) {
    World world;
    BuildHud(static_cast<int>(state.range(0)));
    // Fetched before the loop so that the service lookup stays out of the timing.
    EventSystem& events = world.GetService<EventSystem>();
    for (auto _ : state)
        benchmark::DoNotOptimize(events.RaycastAll({500, 300}));
    // N is the element count over both canvases, not the graphics count, which is three times
    // that.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RaycastTap)->Arg(50)->Arg(200)->Arg(800)->Complexity();

void BM_BuildDrawList(benchmark::State& state) {
    World world;
    BuildHud(static_cast<int>(state.range(0)));
    UISystem& ui = world.GetService<UISystem>();
    // Declared outside the loop, so one list is passed to every build and still holds the last
    // result for the counters below.
    UIDrawList list;
    for (auto _ : state) {
        BuildDrawList(ui, list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["commands"] = static_cast<double>(list.commands.size());
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildDrawList)->Arg(50)->Arg(200)->Arg(800)->Complexity();

// The same with one label counting up every build: the cost should follow that one text,
// not the size of the HUD.
void BM_BuildDrawListOneTextChanging(benchmark::State& state) {
    World world;
    BuildHud(static_cast<int>(state.range(0)));
    UISystem& ui = world.GetService<UISystem>();
    Text* counter = nullptr;
    // Keeps the first label found; the smallest argument, 50, puts labels on both canvases, so
    // counter is set before the loop uses it.
    for (Canvas* c : ui.canvases())
        if (!counter) counter = c->gameObject()->GetComponentInChildren<Text>();
    UIDrawList list;
    // The first build covers the whole HUD, so it runs untimed.
    BuildDrawList(ui, list);
    int n = 0;
    for (auto _ : state) {
        // Incrementing first makes the string differ on every pass, so no build sees the same text
        // twice.
        counter->SetText(std::to_string(++n));
        BuildDrawList(ui, list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildDrawListOneTextChanging)->Arg(50)->Arg(200)->Arg(800)->Complexity();

void BM_TextLayoutParagraph(benchmark::State& state) {
    auto font = Font::Default();
    TextSettings s;
    s.fontSize = 32;
    // The 900-unit width limits the lines of the paragraph.
    s.boxSize = {900, 600};
    const std::string text =
        "Swipe to steer, collect every coin on the track and reach the finish line before "
        "the heat melts you down. Upgrades in the shop make you faster and cooler.";
    for (auto _ : state)
        benchmark::DoNotOptimize(LayoutText(*font, std::string_view(text), s));
}
BENCHMARK(BM_TextLayoutParagraph);

// A headless frame (layout, input, null drawing) with a 200-element HUD.
void BM_HeadlessFrameWithHud(benchmark::State& state) {
    World world;
    BuildHud(200);
    // Runs the first frame untimed, so its one-off set-up does not count; the timed frames change
    // nothing in the HUD.
    world.Step(1.0 / 60);
    for (auto _ : state)
        world.Step(1.0 / 60);
}
BENCHMARK(BM_HeadlessFrameWithHud);

}  // namespace
