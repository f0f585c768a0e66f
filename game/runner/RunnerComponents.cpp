#include "game/runner/RunnerComponents.h"

#include "game/runner/CameraControl.h"
#include "game/runner/CameraFollow.h"
#include "game/runner/CutBlock.h"
#include "game/runner/Flamethrower.h"
#include "game/runner/InputManager.h"
#include "game/runner/PropComponents.h"
#include "game/runner/RunPlayer.h"
#include "game/runner/TouchPad.h"
#include "kiln/assets/ComponentRegistry.h"

namespace meltrun {

void RegisterRunnerComponents() {
    kiln::RegisterEnumNames<CameraAnglePreset>({{"Behind", CameraAnglePreset::Behind},
                                                {"Overhead", CameraAnglePreset::Overhead},
                                                {"Side", CameraAnglePreset::Side},
                                                {"Boss", CameraAnglePreset::Boss},
                                                {"Custom", CameraAnglePreset::Custom}});
    auto& r = kiln::ComponentRegistry::Instance();
    r.Register<RunPlayer>("RunPlayer");
    r.Register<Flamethrower>("Flamethrower");
    r.Register<InputManager>("InputManager");
    r.Register<TouchPad>("TouchPad");
    r.Register<CameraControl>("CameraControl");
    r.Register<CameraFollow>("CameraFollow");
    r.Register<CutBlock>("CutBlock");
    RegisterPropComponents();
}

}  // namespace meltrun
