/*
 * Breaks walls, opens end boxes and knocks the runner back on contact. Wall only replaces Hide()
 * and leaves the rest to the common contact handler, while EndWall filters by layer first, calls
 * that handler and then adds its own effects. ReboundDoor stands outside the TriggerItem family,
 * so nothing here disables its collider after a hit.
 */
#include "game/runner/Walls.h"

#include "game/core/FloatText.h"
#include "game/core/SFX.h"
#include "game/core/VFX.h"
#include "game/runner/RunPlayer.h"
#include "kiln/assets/Prefab.h"
#include "kiln/core/Log.h"
#include "kiln/physics/Collider.h"
#include "kiln/physics/Colliders.h"
#include "kiln/render/Animator.h"
#include "kiln/render/TextMesh.h"

namespace meltrun {
namespace {

// Either part may be null, in which case only the other is switched.
void ShowBroken(kiln::Transform* model, kiln::Transform* fragment) {
    if (model) model->gameObject()->SetActive(false);
    if (fragment) fragment->gameObject()->SetActive(true);
}

}  // namespace

// ---------------------------------------------------------------- Wall

void Wall::Awake() {
    // The base step finds m_Collider, which the inherited Hide() disables.
    TriggerItem::Awake();
    Model = transform()->Find("Model");
    Fragment = transform()->Find("Fragment");
}

void Wall::Hide() {
    TriggerItem::Hide();
    ShowBroken(Model, Fragment);
}

// ---------------------------------------------------------------- EndWall

void EndWall::DeclareFields(kiln::FieldTable<EndWall>& f) {
    TriggerItem::DeclareFields(f);
    f.Add("Multiple", &EndWall::Multiple).Add("IsBox", &EndWall::IsBox);
    // A wall needs its parts, a box the animator of its first child.
    f.AddPrefabCheck([](const kiln::PrefabObject& o, const kiln::PrefabComponent&) {
        // An IsBox that is absent or not a boolean counts as false, so the object is checked as a
        // wall.
        const nlohmann::json* box = o.FieldValue("EndWall", "IsBox");
        if (box && box->is_boolean() && box->get<bool>()) {
            // Only the presence of a child is tested here; Awake() reports a missing Animator.
            return o.children.empty() ? std::string("needs a first child with an Animator")
                                      : std::string();
        }
        for (const char* path : {"Model", "Fragment", "Value"})
            if (!o.Find(path)) return "needs the child \"" + std::string(path) + "\"";
        return std::string();
    });
}

void EndWall::Awake() {
    TriggerItem::Awake();
    if (IsBox) {
        if (transform()->childCount() > 0)
            animator = transform()->GetChild(0)->gameObject()->GetComponent<kiln::Animator>();
        if (!animator) kiln::Log::Error(transform()->Path(), ": a box end wall needs an Animator");
        // A box leaves Model, Fragment and Num null, so the wall parts must not be relied on when
        // IsBox is set.
        return;
    }
    Model = transform()->Find("Model");
    Fragment = transform()->Find("Fragment");
    if (kiln::Transform* value = transform()->Find("Value"))
        Num = value->gameObject()->GetComponent<kiln::TextMesh>();
    if (Num) Num->text = "x" + FloatText(Multiple);
}

void EndWall::OnTriggerEnter(kiln::Collider* other) {
    // Other layers are dropped before the common handler, which then applies its own test of the
    // "Player" tag.
    if (!other || other->gameObject()->layer() != kBodyLayer) return;
    // Runs Hide(), and with it the door sound, before the box and wall cases part ways.
    PlayerContact(other);
    if (IsBox) {
        if (animator) animator->SetBool("IsOpen", true);
        // A box leaves the runner's multiplier as it is.
        return;
    }
    if (RunPlayer* runner = Runner()) runner->SetMultiple(Multiple);
    ShowBroken(Model, Fragment);
    // The label is a separate child, so hiding the model does not hide it.
    if (Num) Num->gameObject()->SetActive(false);
    if (kiln::Transform* fx = VFX::GetResources("Spark"))
        fx->SetPosition(transform()->position() + kiln::Vector3(0, 3, 0));
}

void EndWall::Hide() {
    TriggerItem::Hide();
    SFX::ShowSound("CubeDoor");
}

// ---------------------------------------------------------------- ReboundDoor

void ReboundDoor::Awake() {
    Collider = gameObject()->GetComponent<kiln::BoxCollider>();
    if (!Collider) kiln::Log::Error(transform()->Path(), ": a rebound door needs a BoxCollider");
}

void ReboundDoor::OnTriggerEnter(kiln::Collider* other) {
    if (!other) return;
    // The runner is searched for from the touching collider upwards, so a collider on one of its
    // limbs counts as well, whatever its tag or layer.
    auto* runner = other->gameObject()->GetComponentInParent<RunPlayer>();
    // The hit point is the spot on the collider's bounds nearest to the door's position.
    if (runner) runner->Hit(other->ClosestPointOnBounds(transform()->position()));
}

}  // namespace meltrun
