/*
 * Turns a touch on a track object into its effect on the run. A contact passes the tag test, then
 * goes through the virtual Hide() and a switch on ItemType that calls the runner and plays sounds
 * or effects. The runner is looked up anew at each contact, and the calls on it are skipped when
 * there is none. Awake() has to run first, because Hide() disables the collider found there.
 */
#include "game/runner/TriggerItem.h"

#include "game/core/GameContral.h"
#include "game/core/SDKManager.h"
#include "game/core/SFX.h"
#include "game/core/VFX.h"
#include "game/runner/CutBlock.h"
#include "game/runner/RunPlayer.h"
#include "game/ui/UIRoot.h"
#include "kiln/assets/ObjectPool.h"
#include "kiln/core/Log.h"
#include "kiln/physics/Collider.h"
#include "kiln/tween/Tweens.h"

namespace meltrun {

void TriggerItem::Awake() {
    m_Collider = gameObject()->GetComponent<kiln::Collider>();
    if (!m_Collider) kiln::Log::Error("TriggerItem ", transform()->Path(), ": no collider");
}

RunPlayer* TriggerItem::Runner() {
    if (GameContral* gc = GameContral::Inst())
        if (gc->player) return gc->player;
    return RunPlayer::Inst();
}

bool TriggerItem::IsPlayer(const kiln::Collider* other) {
    return other && other->CompareTag(kPlayerTag);
}

void TriggerItem::Hide() {
    // The CutBlock kind keeps its collider, so touching it again reaches React() again.
    if (m_Collider && ItemType != TriggerType::CutBlock) m_Collider->SetEnabled(false);
}

void TriggerItem::PlayerContact(kiln::Collider* other) {
    if (!IsPlayer(other)) return;
    // The virtual call runs a subclass's Hide() too, so a wall is already broken when its reaction
    // starts.
    Hide();
    React();
}

void TriggerItem::React() {
    RunPlayer* runner = Runner();
    switch (ItemType) {
        case TriggerType::Diamond: {
            const kiln::Vector3 pos = transform()->position();
            UIRoot* ui = UIRoot::Inst();
            // The gem position is handed over in UI space; without a UI the world position goes in
            // unchanged, so Value still reaches the runner.
            if (runner) runner->AddDiamond(ui ? ui->GetUIPos(pos) : pos, Value);
            if (SDKManager* sdk = SDKManager::Inst()) sdk->TriggerTaptic("light");
            if (kiln::Transform* fx = VFX::GetResources("Money"))
                fx->SetPosition(pos + kiln::Vector3(0, 1, 0));
            // A pickup that came from the effect pool (a money box) goes back to it; one
            // placed in the map is simply gone.
            if (gameObject()->GetComponent<kiln::PooledObject>()) VFX::RemoveResources(transform());
            break;
        }
        case TriggerType::End:
            if (runner) runner->End();
            break;
        case TriggerType::MoveRange:
            if (runner) runner->m_MaxXPosition = Value;
            break;
        case TriggerType::Trampoline:
            // The first child springs to a Y scale of 0.7; the jump and the sound do not depend on
            // it.
            if (transform()->childCount() > 0)
                kiln::tween::DOScaleY(transform()->GetChild(0), 0.7f, 0.3)
                    .SetEase(kiln::Ease::OutBack);
            if (runner) runner->Jump();
            SFX::ShowSound("Jump");
            break;
        case TriggerType::CutBlock:
            if (runner) runner->SetCut(gameObject()->GetComponentInParent<CutBlock>());
            break;
        case TriggerType::Snow:
            if (runner) runner->Snow();
            break;
        // Num, Trap, Boss, Hat, Melt, DoubleHand and ConveyerBelt get no reaction here, though
        // Hide() has already run for them.
        default:
            break;
    }
}

}  // namespace meltrun
