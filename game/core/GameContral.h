#pragma once
// The level controller of the play scene: builds the level's map, prepares the runner,
// opens the main panel and places the camera 0.5 s later, and starts the run.
#include <string>

#include "game/core/EvtDispatcher.h"
#include "kiln/core/World.h"

namespace meltrun {

class RunPlayer;
class CutBlock;

class GameContral : public kiln::Component {
  public:
    static GameContral* Inst() { return s_Inst.get(); }

    bool IsReady = false;
    RunPlayer* player = nullptr;
    kiln::Transform* Map = nullptr;
    // The resource path of the map that was built ("Map/L3").
    std::string MapName;
    int PlayTime = 0;
    CutBlock* cutBlock = nullptr;

    void Init();
    void StartPlay();
    CutBlock* GetCutBlock() const { return cutBlock; }
    // Offline earnings per second; this game pays none.
    float EarningSpeed() const { return 0; }

    // The map number for a level counter and a forced number (-1: none).
    static int MapNumber(int level, int testLv);
    // "Map/L" followed by the map number.
    static std::string MapPath(int mapNumber);

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void OnTimeChange(const EvtParams&) { ++PlayTime; }

    static inline kiln::Handle<GameContral> s_Inst;
};

}  // namespace meltrun
