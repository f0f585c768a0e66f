#include "game/core/GameScenes.h"

#include "game/core/GameSupport.h"
#include "game/core/SDKManager.h"
#include "game/core/SFX.h"
#include "game/data/DataContral.h"
#include "game/ui/PlayScenes.h"
#include "game/ui/UIRoot.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"

namespace meltrun {
namespace {

void Build(const char* path) {
    if (!kiln::Instantiate(path)) kiln::Log::Error("scene: could not build \"", path, "\"");
}

}  // namespace

void RegisterGameScenes(kiln::SceneRegistry& scenes) {
    scenes.Register("S0", [](kiln::World&) {
        // Objects that live for the whole run are made once; a second visit to the start
        // scene (a forced level) finds them alive. The SDK facade comes first: the
        // bootstrap starts it as soon as it wakes.
        if (!SDKManager::Inst()) Build("Scenes/SDKManager");
        if (!GameSupport::Inst()) Build("Scenes/GameSupport");
        if (SFX::IsDestroy) Build("Scenes/SoundPool");
        if (!UIRoot::Inst()) Build("UI/UIRoot");
        Build("Scenes/S0");
    });
    scenes.Register("S1", [](kiln::World&) { Build("Scenes/S1"); });
    scenes.Register("LoadScene", [](kiln::World&) { Build("Scenes/LoadScene"); });
    // The free-mode areas, and "Play": the area the player is in (the first one at first).
    for (int index = 0; index < kFreeSceneCount; ++index) {
        const std::string name = FreeSceneName(index);
        scenes.Register(name, [name](kiln::World&) { Build(("Scenes/" + name).c_str()); });
    }
    scenes.Register("Play", [](kiln::World&) {
        const WorldModel* world = DataContral::CurrentWorld();
        const int index = world ? world->FreeModel.CurrentIndex() : -1;
        Build(
            ("Scenes/" + FreeSceneName(index >= 0 && index < kFreeSceneCount ? index : 0)).c_str());
    });
}

}  // namespace meltrun
