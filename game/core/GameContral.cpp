/*
 * Takes one level from the choice of its map to the start of the run. Awake finds the runner, then
 * Start calls Init, which builds the map, begins counting seconds and leaves the panel and camera
 * to a delayed routine that finally sets IsReady. StartPlay reports the start and sets the runner
 * moving. A missing map or runner is logged and the remaining steps still go on.
 */
#include "game/core/GameContral.h"

#include <algorithm>
#include <any>
#include <map>

#include "game/core/MapRules.h"
#include "game/core/SDKManager.h"
#include "game/core/ToolManager.h"
#include "game/data/DataContral.h"
#include "game/runner/CameraControl.h"
#include "game/runner/CutBlock.h"
#include "game/runner/RunPlayer.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/core/Log.h"
#include "kiln/core/RunStatus.h"
#include "kiln/routine/RoutineScheduler.h"

namespace meltrun {

// A forced number is used as it is. Otherwise five maps repeat in turn: level 4 gives map 5, level
// 5 gives map 1 again, and level 7 gives 7 % 5 + 1 = 3.
int GameContral::MapNumber(int level, int testLv) {
    if (testLv != -1) return testLv;
    return std::max(level, 0) % 5 + 1;  // a negative level from a bad save plays the first map
}

std::string GameContral::MapPath(int mapNumber) {
    return "Map/L" + std::to_string(mapNumber);
}

void GameContral::Awake() {
    s_Inst = this;
    player = gameObject()->GetComponentInChildren<RunPlayer>();
    if (!player) {
        kiln::Log::Error("GameContral: no RunPlayer under ", transform()->Path());
        kiln::RunStatus::Report(kiln::RunFault::Content, "no runner in the level");
    }
}

void GameContral::Start() {
    Init();
}

void GameContral::Init() {
    const std::string path = MapPath(MapNumber(DataContral::PassedLevels(), DataContral::TestLv));
    MapName = path;
    kiln::GameObject* map = kiln::Instantiate(path);
    Map = map ? map->transform() : nullptr;
    if (!Map) kiln::Log::Error("GameContral: the level map \"", path, "\" could not be built");
    if (Map) {
        // A map that breaks the rules still plays as far as it can; the run reports it.
        for (const MapProblem& problem : MapRules::Check(*Map, path)) {
            kiln::Log::Error("GameContral: level map ", problem.ToString());
            kiln::RunStatus::Report(kiln::RunFault::Content, problem.ToString());
        }
    }

    // The listener holds a plain pointer to this object, so OnDestroy has to remove it with an
    // equal one built from the same object and method.
    EvtDispatcher::AddListener(Events::OnTimeChange,
                               EvtListener::Of(this, &GameContral::OnTimeChange));
    if (player) player->Init();

    ToolManager* tools = ToolManager::inst();
    // The routine runs on ToolManager, not on this component, so it can outlast the level. The
    // handle reads as null by then, where a captured this would dangle.
    kiln::Handle<GameContral> self(this);
    kiln::StartRoutine(tools, tools->IDoAction(0.5f, [self] {
        if (!self) return;  // the level was left before the panel opened
        if (UIRoot* root = UIRoot::Inst()) root->Add<MainPanel>();
        TutorialManager::ShowForNewPlayer();
        if (CameraControl* cam = CameraControl::Inst()) cam->Init();
        self->IsReady = true;
    }));

    // Only the first block found under the map is kept; without a map or a block this stays null,
    // which readers must allow for.
    cutBlock = nullptr;
    if (Map) {
        for (CutBlock* block : Map->gameObject()->GetComponentsInChildren<CutBlock>()) {
            cutBlock = block;
            break;
        }
    }
}

void GameContral::StartPlay() {
    const int number = DataContral::LevelNumber();
    if (SDKManager* sdk = SDKManager::Inst()) {
        sdk->LevelStart(number);
        std::map<std::string, std::any> parameters;
        parameters["level_name"] = "level" + std::to_string(number);
        parameters["level_number"] = number;
        parameters["level_count"] =
            DataContral::Player ? DataContral::Player->GetEventNum("level_start", true) : 0;
        sdk->SendEvent("level_start", parameters);
    }
    // The one-second tick has been counting since Init, so the time spent before the run is
    // dropped here.
    PlayTime = 0;
    if (player) player->m_AutoMoveForward = true;
}

void GameContral::OnDestroy() {
    EvtDispatcher::RemoveListener(Events::OnTimeChange,
                                  EvtListener::Of(this, &GameContral::OnTimeChange));
}

}  // namespace meltrun
