// The game's panels: opening and closing the main panel from its template, and a frame with
// the HUD open (layout, hit-testing set-up and batching of every canvas).
#include <benchmark/benchmark.h>

#include "game/data/DataContral.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "game/ui/UiComponents.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/core/Log.h"
#include "kiln/ui/UIBatcher.h"
#include "kiln/ui/UISystem.h"

namespace {

struct Setup {
    Setup() {
        kiln::Log::SetConsoleLevel(kiln::LogLevel::Error);
        meltrun::RegisterUiComponents();
        meltrun::DataContral::playerData = std::make_unique<meltrun::PlayerInfo>();
        meltrun::DataContral::playerData->InitDefault();
        meltrun::DataContral::Player =
            std::make_unique<meltrun::PlayerModel>(meltrun::DataContral::playerData.get());
    }
    ~Setup() { meltrun::DataContral::Reset(); }
};

// Open and close the main panel; each round also runs the frame that destroys it.
void BM_OpenAndCloseMainPanel(benchmark::State& state) {
    Setup setup;
    kiln::World world;
    meltrun::UIRoot* root = kiln::Instantiate("UI/UIRoot")->GetComponent<meltrun::UIRoot>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(root->Add<meltrun::MainPanel>());
        root->Close<meltrun::MainPanel>();
        world.Step(1.0 / 60);
    }
}
BENCHMARK(BM_OpenAndCloseMainPanel)->Unit(benchmark::kMicrosecond);

// One headless frame with the main panel open, plus building the UI draw list.
void BM_FrameWithMainPanel(benchmark::State& state) {
    Setup setup;
    kiln::World world;
    meltrun::UIRoot* root = kiln::Instantiate("UI/UIRoot")->GetComponent<meltrun::UIRoot>();
    meltrun::MainPanel* main = root->Add<meltrun::MainPanel>();
    world.StepFrames(10, 1.0 / 60);
    kiln::ui::UIDrawList list;
    float money = 0;
    for (auto _ : state) {
        main->SetMoney(++money);  // the counter's text changes every frame
        world.Step(1.0 / 60);
        kiln::ui::BuildDrawList(world.GetService<kiln::ui::UISystem>(), list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
}
BENCHMARK(BM_FrameWithMainPanel)->Unit(benchmark::kMicrosecond);

}  // namespace
