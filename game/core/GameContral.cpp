#include "game/core/GameContral.h"

#include <any>
#include <map>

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
#include "kiln/routine/RoutineScheduler.h"

namespace meltrun {

int GameContral::MapNumber(int level, int testLv) {
    if (testLv != -1) return testLv;
    return level % 5 + 1;
}

std::string GameContral::MapPath(int mapNumber) {
    return "Map/L" + std::to_string(mapNumber);
}

void GameContral::Awake() {
    s_Inst = this;
    player = gameObject()->GetComponentInChildren<RunPlayer>();
    if (!player) kiln::Log::Error("GameContral: no RunPlayer under ", transform()->Path());
}

void GameContral::Start() {
    Init();
}

void GameContral::Init() {
    const int level = DataContral::playerData ? DataContral::playerData->Level : 0;
    const std::string path = MapPath(MapNumber(level, DataContral::TestLv));
    MapName = path;
    kiln::GameObject* map = kiln::Instantiate(path);
    Map = map ? map->transform() : nullptr;
    if (!Map) kiln::Log::Error("GameContral: the level map \"", path, "\" could not be built");

    EvtDispatcher::AddListener(Events::OnTimeChange,
                               EvtListener::Of(this, &GameContral::OnTimeChange));
    if (player) player->Init();

    ToolManager* tools = ToolManager::inst();
    kiln::Handle<GameContral> self(this);
    kiln::StartRoutine(tools, tools->IDoAction(0.5f, [self] {
        if (!self) return;  // the level was left before the panel opened
        if (UIRoot* root = UIRoot::Inst()) root->Add<MainPanel>();
        TutorialManager::ShowForNewPlayer();
        if (CameraControl* cam = CameraControl::Inst()) cam->Init();
        self->IsReady = true;
    }));

    cutBlock = nullptr;
    if (Map) {
        for (CutBlock* block : Map->gameObject()->GetComponentsInChildren<CutBlock>()) {
            cutBlock = block;
            break;
        }
    }
}

void GameContral::StartPlay() {
    const int level = DataContral::playerData ? DataContral::playerData->Level : 0;
    if (SDKManager* sdk = SDKManager::Inst()) {
        sdk->LevelStart(level + 1);
        std::map<std::string, std::any> parameters;
        parameters["level_name"] = "level" + std::to_string(level + 1);
        parameters["level_number"] = level + 1;
        parameters["level_count"] =
            DataContral::Player ? DataContral::Player->GetEventNum("level_start", true) : 0;
        sdk->SendEvent("level_start", parameters);
    }
    PlayTime = 0;
    if (player) player->m_AutoMoveForward = true;
}

void GameContral::OnDestroy() {
    EvtDispatcher::RemoveListener(Events::OnTimeChange,
                                  EvtListener::Of(this, &GameContral::OnTimeChange));
}

}  // namespace meltrun
