/*
 * Handles the knock-out of a whole squad. A sensor contact passes the squad's multiplier to the
 * runner, and Hide greys the soldiers, sets their ragdolls to dead and sends them flying. A
 * routine started there switches them off later.
 */
#include "game/runner/Soldiers.h"

#include "game/core/SFX.h"
#include "game/runner/RunPlayer.h"
#include "kiln/assets/Prefab.h"
#include "kiln/core/Random.h"
#include "kiln/physics/Collider.h"
#include "kiln/physics/Ragdoll.h"
#include "kiln/render/Material.h"
#include "kiln/render/Renderer.h"
#include "kiln/routine/RoutineScheduler.h"
#include "kiln/tween/Tweens.h"

namespace meltrun {
namespace {

const kiln::Color kKnockedOut(0.2075472f, 0.2075472f, 0.2075472f, 1);

// A part without a renderer or material is left as it is.
void FadeToGrey(kiln::Transform* part) {
    if (!part) return;
    auto* renderer = part->gameObject()->GetComponent<kiln::Renderer>();
    if (!renderer) return;
    kiln::Material* m = renderer->material();
    if (!m) return;
    // The tween runs on after this call, so both callbacks check the handle in case the renderer
    // is gone.
    kiln::Handle<kiln::Renderer> r(renderer);
    kiln::tween::DOColor(
        [r] { return r && r->material() ? r->material()->color() : kiln::Color(); },
        [r](kiln::Color c) {
            if (r && r->material()) r->material()->SetColor(c);
        },
        kKnockedOut, 0.15)
        .SetTarget(renderer);
}

}  // namespace

void Soldiers::DeclareFields(kiln::FieldTable<Soldiers>& f) {
    TriggerItem::DeclareFields(f);
    f.Add("Multiple", &Soldiers::Multiple);
    // Catches a badly built squad in the prefab: the message names the first path that a soldier
    // lacks, and an empty string means that nothing is missing.
    f.AddPrefabCheck([](const kiln::PrefabObject& o, const kiln::PrefabComponent&) {
        for (const kiln::PrefabObject& soldier : o.children)
            for (const char* path : {kBodyPath, kHeadPath})
                if (!soldier.Find(path))
                    return "needs \"" + std::string(path) + "\" under the soldier \"" +
                           soldier.name + "\"";
        return std::string();
    });
}

void Soldiers::OnTriggerEnter(kiln::Collider* other) {
    // Contacts from other layers neither knock the squad nor change the multiplier.
    if (!other || other->gameObject()->layer() != kSensorLayer) return;
    PlayerContact(other);
    if (RunPlayer* runner = Runner()) runner->SetMultiple(Multiple);
}

void Soldiers::Hide() {
    TriggerItem::Hide();
    SFX::ShowSound("Fly" + std::to_string(kiln::Random::Range(1, 4)));
    const kiln::Vector3 group = transform()->position();
    for (int i = 0; i < transform()->childCount(); ++i) {
        kiln::Transform* soldier = transform()->GetChild(i);
        FadeToGrey(soldier->Find(kBodyPath));
        FadeToGrey(soldier->Find(kHeadPath));
        if (auto* ragdoll = soldier->gameObject()->GetComponentInChildren<kiln::Ragdoll>())
            ragdoll->SetState(kiln::Ragdoll::kDead);
        // Children 0 to 5 fly left and the rest right. All on one side share a single goal, 8 up
        // and 8 ahead of the squad's position.
        const float side = i < 6 ? -8.0f : 8.0f;
        kiln::tween::DOMove(soldier, group + kiln::Vector3(side, 8, 8), 1.0);
    }
    kiln::StartRoutine(this, IPutAway());
}

kiln::Routine Soldiers::IPutAway() {
    co_await kiln::WaitForSeconds(kPutAwayAfter);
    for (kiln::Transform* soldier : transform()->children())
        soldier->gameObject()->SetActive(false);
}

}  // namespace meltrun
