/*
 * Start subscribes to hat changes and shows the current hat, each later event runs Refresh again,
 * and OnDestroy unsubscribes.
 */
#include "game/runner/RunnerHat.h"

#include "game/data/DataContral.h"
#include "game/runner/AdjustModel.h"
#include "kiln/core/GameObject.h"
#include "kiln/core/Log.h"

namespace meltrun {

void RunnerHat::Start() {
    EvtDispatcher::AddListener(Events::OnHatChange, EvtListener::Of(this, &RunnerHat::OnHatChange));
    listening_ = true;
    Refresh();
}

void RunnerHat::OnDestroy() {
    // Start may never have run, and then there is no listener to remove.
    if (listening_)
        EvtDispatcher::RemoveListener(Events::OnHatChange,
                                      EvtListener::Of(this, &RunnerHat::OnHatChange));
    listening_ = false;
}

void RunnerHat::Refresh() {
    auto* model = gameObject()->GetComponent<AdjustModel>();
    if (!model) {
        kiln::Log::Error("RunnerHat on \"", transform()->Path(), "\" needs an AdjustModel");
        return;
    }
    const WorldModel* world = DataContral::CurrentWorld();
    int hat = world ? world->HatIndex() : 0;
    // The bounds are tested before the lookup. Index 4 with three states falls back to hat 0, as a
    // locked hat does.
    if (world && (hat < 0 || static_cast<size_t>(hat) >= world->Info->HatStates.size() ||
                  !world->Info->HatStates[hat]))
        hat = 0;
    model->SelectHat(hat);
}

}  // namespace meltrun
