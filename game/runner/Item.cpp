/*
 * Starts the optional sideways slide and plays the sounds of a passed item. Hide runs up the class
 * chain: Bomb calls Item, which calls TriggerItem first and then deactivates the object.
 */
#include "game/runner/Item.h"

#include "game/core/SFX.h"
#include "game/core/ToolManager.h"
#include "kiln/core/Random.h"
#include "kiln/tween/Tweens.h"

namespace meltrun {

void Item::Start() {
    if (!IsMove) return;
    kiln::Vector3 p = transform()->position();
    p.x = 2;
    transform()->SetPosition(p);
    kiln::Handle<kiln::Transform> self(transform());
    const float moveTime = MoveTime;
    // The action may run after the item is gone, so it holds a handle and its own copy of
    // MoveTime.
    ToolManager::inst()->DoAction(Delayed, [self, moveTime] {
        if (!self) return;
        kiln::tween::DOMoveX(self.get(), -2.0f, moveTime)
            .SetEase(kiln::Ease::Linear)
            .SetLoops(-1, kiln::LoopType::Yoyo);
    });
}

void Item::Hide() {
    TriggerItem::Hide();
    gameObject()->SetActive(false);
    if (EffectName == "Black")
        SFX::ShowSound("EatBlack" + std::to_string(kiln::Random::Range(1, 4)));
}

void Bomb::Hide() {
    Item::Hide();
    SFX::ShowSound("Boom");
}

}  // namespace meltrun
