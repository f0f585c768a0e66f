/*
 * Registers component types and scenes, giving the registry a name and a builder function for each
 * demo scene and the showcase.
 */
#include "app/SceneList.h"

#include "app/DemoComponents.h"
#include "app/ShowcaseScene.h"
#include "game/core/CoreComponents.h"
#include "game/core/GameScenes.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/core/World.h"

namespace meltrun {

void RegisterPlayerScenes(kiln::SceneRegistry& scenes) {
    RegisterGameComponents();
    RegisterGameScenes(scenes);
    RegisterDemoComponents();
    scenes.Register("Demo", [](kiln::World& world) {
        // Instantiation sits inside the builder, so registering the scene does not create its
        // objects.
        kiln::Instantiate("Demo/DemoScene");
        // The carrier survives scene loads; a second visit must not make another.
        if (!world.FindObjectOfType<DemoCarrier>(true)) kiln::Instantiate("Demo/Carrier");
    });
    // Unlike Demo, this builder makes no separate carrier.
    scenes.Register("Demo2", [](kiln::World&) { kiln::Instantiate("Demo/SecondScene"); });
    scenes.Register(kShowcaseScene, [](kiln::World& world) { BuildShowcase(world); });
}

std::string StartSceneName() {
    return kStartScene;
}

}  // namespace meltrun
