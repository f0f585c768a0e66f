/*
 * Waits for the level to be ready, compares its number with the last one seen in this session and,
 * if it is exactly one higher, opens the offers due. The hat panel carries the free-mode offer in
 * its callback, so the two open in turn.
 */
#include "game/ui/UnlockOffers.h"

#include "game/core/GameContral.h"
#include "game/data/DataContral.h"
#include "game/ui/NewHatPanel.h"
#include "game/ui/NewLevelPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Log.h"
#include "kiln/routine/RoutineScheduler.h"

namespace meltrun {

namespace {

void OfferPlace() {
    if (UIRoot* root = UIRoot::Inst()) root->Add<NewLevelPanel>();
}

}  // namespace

void UnlockOffers::Start() {
    kiln::StartRoutine(this, IWaitForLevel());
}

kiln::Routine UnlockOffers::IWaitForLevel() {
    // The offers go over the main panel, which opens when the level is ready.
    while (!GameContral::Inst() || !GameContral::Inst()->IsReady)
        co_await kiln::NextFrame();
    if (!DataContral::playerData) co_return;
    const int level = DataContral::playerData->Level;
    // Wide arithmetic: a save may hold any level count.
    const bool passedOne = s_LastLevelSeen >= 0 && static_cast<long long>(level) ==
                                                       static_cast<long long>(s_LastLevelSeen) + 1;
    // Stored even when nothing is offered: after 5, level 6 brings a hat offer, but a restart
    // still reads 6 and brings none.
    s_LastLevelSeen = level;
    if (passedOne) Offer(level);
}

void UnlockOffers::Offer(int levelsPassed) {
    const bool place = PlaceOfferDue(levelsPassed);
    WorldModel* world = DataContral::CurrentWorld();
    UIRoot* root = UIRoot::Inst();
    if (HatOfferDue(levelsPassed) && world && root && !world->IsAllHatUnlock()) {
        const int hat = world->GetRandomLockHatIndex();
        if (NewHatPanel* panel = root->Add<NewHatPanel>()) {
            panel->Init(hat, [hat, place] {
                // This runs later, so the world is looked up again, and the hat is worn only if
                // its state is set by then.
                WorldModel* w = DataContral::CurrentWorld();
                if (w && hat >= 0 && static_cast<size_t>(hat) < w->Info->HatStates.size() &&
                    w->Info->HatStates[hat])
                    w->SelectHat(hat);
                if (place) OfferPlace();
            });
            // If the hat panel could not be opened, the place offer below goes ahead at once.
            return;
        }
    }
    if (place) OfferPlace();
}

}  // namespace meltrun
