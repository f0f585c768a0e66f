// Arbitrary bytes as an input script with the game's verbs, played against the game's UI
// root with the main panel open: "click" on any target must press what is there or say
// why not, never crash.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/core/CoreComponents.h"
#include "game/core/ScriptVerbs.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/assets/EngineComponents.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"
#include "kiln/input/InputScript.h"
#include "kiln/input/InputSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kiln::World* world = [] {
        kiln::Log::SetConsoleEnabled(false);
        kiln::RegisterEngineComponents();
        meltrun::RegisterGameComponents();
        meltrun::RegisterGameScriptVerbs();
        auto* w = new kiln::World();  // kept for the whole run: building the UI is slow
        kiln::Instantiate(*w, *kiln::Resources::Load("UI/UIRoot"));
        if (meltrun::UIRoot* root = meltrun::UIRoot::Inst()) root->Add<meltrun::MainPanel>();
        w->StepFrames(2, 1.0 / 60);
        return w;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kiln::InputScript script;
    std::string error;
    if (!kiln::InputScript::Parse(text, "fuzz.txt", script, error)) return 0;
    kiln::InputSystem& input = world->GetService<kiln::InputSystem>();
    int events = 0;
    for (const kiln::InputScriptEvent& e : script.events()) {
        if (++events > 64) break;
        e.handler->run(e, *world, input);
        world->Step(1.0 / 60);
    }
    return 0;
}
