/*
 * Keeps at most one routine going on its owner: Start stops the current one first, and neither
 * call acts once the owner is gone.
 */
#include "game/core/IEnumeratorItem.h"

#include "game/core/GameSupport.h"

namespace meltrun {

IEnumeratorItem::IEnumeratorItem(kiln::Component* owner)
    : OBJ(owner ? owner : static_cast<kiln::Component*>(GameSupport::Inst())) {}

void IEnumeratorItem::Start(kiln::Routine routine) {
    Stop();
    if (!OBJ) return;
    item = kiln::StartRoutine(OBJ.get(), std::move(routine));
}

void IEnumeratorItem::Stop() {
    if (OBJ) item.Stop();
}

}  // namespace meltrun
