/*
 * Moves this object along with player from the physics step. ApplyOffect is the immediate jump,
 * which ignores both smooth and IsStop. Without a player, both leave the object where it is.
 */
#include "game/runner/CameraFollow.h"

namespace meltrun {

void CameraFollow::DeclareFields(kiln::FieldTable<CameraFollow>& f) {
    f.Add("player", &CameraFollow::player)
        .Add("offset", &CameraFollow::offset)
        .Add("smooth", &CameraFollow::smooth);
}

void CameraFollow::Awake() {
    s_inst = this;
}

void CameraFollow::ApplyOffect() {
    if (player) transform()->SetPosition(player->position() + offset);
}

void CameraFollow::FixedUpdate() {
    if (IsStop || !player) return;
    const kiln::Vector3 target = player->position() + offset;
    if (smooth) {
        const kiln::Vector3 p = transform()->position();
        // The gap halves with each step: 8 units become 4, then 2, then 1.
        transform()->SetPosition(p + (target - p) * 0.5f);
    } else {
        transform()->SetPosition(target);
    }
}

void CameraFollow::StartIEnumerator(kiln::Routine routine) {
    if (!BehaviorIEnumerator) BehaviorIEnumerator = std::make_unique<IEnumeratorItem>(this);
    BehaviorIEnumerator->Start(std::move(routine));
}

}  // namespace meltrun
