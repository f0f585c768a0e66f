/*
 * Ties the names that prefabs use to C++ component classes in one shared registry. The full
 * registration runs the engine's types first, then the core, runner and UI groups; the core group
 * is the one spelled out here.
 */
#include "game/core/CoreComponents.h"

#include "game/core/DevTools.h"
#include "game/core/GameContral.h"
#include "game/core/GameSupport.h"
#include "game/core/LoadScene.h"
#include "game/core/ParticleDestroySelf.h"
#include "game/core/S0.h"
#include "game/core/SDKManager.h"
#include "game/core/SFX.h"
#include "game/core/VFX.h"
#include "game/data/OfflineControl.h"
#include "game/runner/RunnerComponents.h"
#include "game/ui/UiComponents.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/assets/EngineComponents.h"

namespace meltrun {

void RegisterCoreComponents() {
    kiln::RegisterEnumNames<PoolType>({{"VFX", PoolType::VFX}, {"SFX", PoolType::SFX}});
    auto& r = kiln::ComponentRegistry::Instance();
    // The string is the key that data refers to, separate from the C++ class name. When a class is
    // renamed, its string has to stay as it is, or prefabs that use the old name no longer match.
    r.Register<GameContral>("GameContral");
    r.Register<GameSupport>("GameSupport");
    r.Register<S0>("S0");
    r.Register<LoadScene>("LoadScene");
    r.Register<SDKManager>("SDKManager");
    r.Register<VFX>("VFX");
    r.Register<SFX>("SFX");
    r.Register<ParticleDestroySelf>("ParticleDestroySelf");
    r.Register<SwitchScene>("SwitchScene");
    r.Register<Edit>("Edit");
    r.Register<FPSCounter>("FPSCounter");
    r.Register<OfflineControl>("OfflineControl");
}

void RegisterGameComponents() {
    kiln::RegisterEngineComponents();
    RegisterCoreComponents();
    RegisterRunnerComponents();
    RegisterUiComponents();
}

}  // namespace meltrun
