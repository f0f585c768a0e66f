/*
 * Waits half a second in a routine begun by Start, then loads scene "S1".
 */
#include "game/core/LoadScene.h"

#include "kiln/routine/RoutineScheduler.h"

namespace meltrun {

void LoadScene::Start() {
    kiln::StartRoutine(this, ILoad());
}

kiln::Routine LoadScene::ILoad() {
    co_await kiln::WaitForSeconds(0.5);
    kiln::SceneManager::LoadScene("S1");
}

}  // namespace meltrun
