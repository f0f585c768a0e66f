/*
 * Ties the names used in prefabs and level maps to the runner's enums and component classes. One
 * function does it all: first the names of three enums, then the component types, with a group of
 * props registered through a call of its own. It has to run before anything is looked up by these
 * names.
 */
#include "game/runner/RunnerComponents.h"

#include "game/runner/BaseCube.h"
#include "game/runner/CameraControl.h"
#include "game/runner/CameraFollow.h"
#include "game/runner/ChildTriggerEvent.h"
#include "game/runner/ConveyerBelt.h"
#include "game/runner/CutBlock.h"
#include "game/runner/CuttingHand.h"
#include "game/runner/Flamethrower.h"
#include "game/runner/FlowWater.h"
#include "game/runner/Fragment.h"
#include "game/runner/Gates.h"
#include "game/runner/Group.h"
#include "game/runner/InputManager.h"
#include "game/runner/IronCube.h"
#include "game/runner/Item.h"
#include "game/runner/Markers.h"
#include "game/runner/PropComponents.h"
#include "game/runner/RunPlayer.h"
#include "game/runner/SafeCube.h"
#include "game/runner/Soldiers.h"
#include "game/runner/TouchPad.h"
#include "game/runner/TriggerItem.h"
#include "game/runner/Walls.h"
#include "kiln/assets/ComponentRegistry.h"

namespace meltrun {

// A new component needs its header included above and a line here, and a new enum value needs an
// entry in its table.
void RegisterRunnerComponents() {
    // The strings are what the data spells out, so an enumerator can be renamed in code as long as
    // its string stays.
    kiln::RegisterEnumNames<CameraAnglePreset>({{"Behind", CameraAnglePreset::Behind},
                                                {"Overhead", CameraAnglePreset::Overhead},
                                                {"Side", CameraAnglePreset::Side},
                                                {"Boss", CameraAnglePreset::Boss},
                                                {"Custom", CameraAnglePreset::Custom}});
    // DoubleHand, ConveyerBelt and CutBlock are also component names below; here they are values
    // of TriggerType.
    kiln::RegisterEnumNames<TriggerType>({{"Num", TriggerType::Num},
                                          {"Diamond", TriggerType::Diamond},
                                          {"Trap", TriggerType::Trap},
                                          {"End", TriggerType::End},
                                          {"Boss", TriggerType::Boss},
                                          {"MoveRange", TriggerType::MoveRange},
                                          {"Hat", TriggerType::Hat},
                                          {"Trampoline", TriggerType::Trampoline},
                                          {"Melt", TriggerType::Melt},
                                          {"DoubleHand", TriggerType::DoubleHand},
                                          {"ConveyerBelt", TriggerType::ConveyerBelt},
                                          {"CutBlock", TriggerType::CutBlock},
                                          {"Snow", TriggerType::Snow}});
    // The same three values that RunPlayer::AdjustNum switches on. A new one needs a case there
    // too, or it would change no stat.
    kiln::RegisterEnumNames<DoorType>(
        {{"Power", DoorType::Power}, {"Speed", DoorType::Speed}, {"Length", DoorType::Length}});
    auto& r = kiln::ComponentRegistry::Instance();
    // The string is the key and the template argument is the class, so renaming the class alone
    // leaves existing data valid.
    r.Register<RunPlayer>("RunPlayer");
    r.Register<Flamethrower>("Flamethrower");
    r.Register<InputManager>("InputManager");
    r.Register<TouchPad>("TouchPad");
    r.Register<CameraControl>("CameraControl");
    r.Register<CameraFollow>("CameraFollow");
    r.Register<CutBlock>("CutBlock");
    RegisterPropComponents();
    // Track objects
    r.Register<TriggerItem>("TriggerItem");
    r.Register<Item>("Item");
    r.Register<Bomb>("Bomb");
    r.Register<CuttingHand>("CuttingHand");
    r.Register<ChildTriggerEvent>("ChildTriggerEvent");
    r.Register<BaseCube>("BaseCube");
    r.Register<Group>("Group");
    r.Register<Fragment>("Fragment");
    r.Register<FlowWater>("FlowWater");
    r.Register<IronCube>("IronCube");
    r.Register<SafeCube>("SafeCube");
    // Bomb, Door, FootPoint and some others come from headers that do not carry their name.
    r.Register<Door>("Door");
    r.Register<RandomDoor>("RandomDoor");
    r.Register<DoubleHand>("DoubleHand");
    r.Register<Wall>("Wall");
    r.Register<EndWall>("EndWall");
    r.Register<ReboundDoor>("ReboundDoor");
    r.Register<Soldiers>("Soldiers");
    r.Register<ConveyerBelt>("ConveyerBelt");
    r.Register<FootPoint>("FootPoint");
    r.Register<DiamondObj>("DiamondObj");
}

}  // namespace meltrun
