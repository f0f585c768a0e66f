/*
 * Connects the names used in prefab data to the C++ types of the props and the free mode.
 * RegisterPropComponents first gives the enums their value names, then enters the component
 * classes in the shared registry. It has to run before data that uses these names is loaded.
 */
#include "game/runner/PropComponents.h"

#include "game/runner/AdjustModel.h"
#include "game/runner/Click.h"
#include "game/runner/FollowTip.h"
#include "game/runner/FreeAI.h"
#include "game/runner/FreeCameraControl.h"
#include "game/runner/FreeHouse.h"
#include "game/runner/FreePlayer.h"
#include "game/runner/FreeScene.h"
#include "game/runner/LookAtArrow.h"
#include "game/runner/MapGenerator.h"
#include "game/runner/Plane.h"
#include "game/runner/RandomArea.h"
#include "game/runner/RandomMovePoint.h"
#include "game/runner/RunnerHat.h"
#include "game/runner/Tip.h"
#include "game/runner/UI_3D.h"
#include "game/runner/WorldCanvas.h"
#include "kiln/assets/ComponentRegistry.h"

namespace meltrun {

void RegisterPropComponents() {
    // The texts stand for the values of enum fields, such as the type field that RandomArea
    // declares. Each pair is written by hand, so a new enumerator needs its own entry here.
    kiln::RegisterEnumNames<RandomArea::_AreaType>(
        {{"Square", RandomArea::_AreaType::Square}, {"Circle", RandomArea::_AreaType::Circle}});
    // These are the values of the color field that DebugShowPoint declares.
    kiln::RegisterEnumNames<DebugDrawColor>({{"BLACK", DebugDrawColor::BLACK},
                                             {"RED", DebugDrawColor::RED},
                                             {"GREEN", DebugDrawColor::GREEN},
                                             {"BLUE", DebugDrawColor::BLUE},
                                             {"GAMMA", DebugDrawColor::GAMMA},
                                             {"MAGENTA", DebugDrawColor::MAGENTA}});
    kiln::RegisterEnumNames<UI_3DType>(
        {{"None", UI_3DType::None}, {"NextLevel", UI_3DType::NextLevel}});
    kiln::RegisterEnumNames<CollisionType>({{"None", CollisionType::None},
                                            {"MeatArea", CollisionType::MeatArea},
                                            {"Unlock", CollisionType::Unlock}});
    kiln::RegisterEnumNames<FreeCameraType>({{"Normal", FreeCameraType::Normal},
                                             {"Focus", FreeCameraType::Focus},
                                             {"Death", FreeCameraType::Death},
                                             {"FirstPerson", FreeCameraType::FirstPerson},
                                             {"Custom", FreeCameraType::Custom}});
    // The template argument picks the class and the string is the name it is entered under.
    // Nothing ties the two together: renaming a class leaves its data name alone, while changing
    // the string breaks data that still uses the old one.
    auto& r = kiln::ComponentRegistry::Instance();
    r.Register<MapGenerator>("MapGenerator");
    r.Register<Plane>("Plane");
    r.Register<RandomArea>("RandomArea");
    // DebugShowPoint shares a header with RandomArea, so it has no include of its own.
    r.Register<DebugShowPoint>("DebugShowPoint");
    r.Register<RandomMovePoint>("RandomMovePoint");
    r.Register<AdjustModel>("AdjustModel");
    r.Register<RunnerHat>("RunnerHat");
    r.Register<LookAtArrow>("LookAtArrow");
    r.Register<UI_3D>("UI_3D");
    r.Register<FollowTip>("FollowTip");
    r.Register<Tip>("Tip");
    r.Register<WorldCanvas>("WorldCanvas");
    r.Register<Click>("Click");
    r.Register<FreeCameraControl>("FreeCameraControl");
    r.Register<FreeScene>("FreeScene");
    r.Register<FreeHouse>("FreeHouse");
    r.Register<FreeAI>("FreeAI");
    r.Register<FreePlayer>("FreePlayer");
}

}  // namespace meltrun
