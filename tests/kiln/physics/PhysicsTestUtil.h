/*
 * Builds small collider scenes and logs trigger callbacks so a test can count them afterwards. A
 * test creates its objects in a World through the Make functions, adds a TriggerRecorder to the
 * object it watches, calls World::Step and then asks the recorder how many events arrived. Entries
 * carry the world's frame count, so a count can cover the whole run or a single step.
 */
#pragma once
// Shared helpers for the physics tests: a world with a manual clock and a component that
// records the trigger callbacks it receives.
#include <string>
#include <vector>

#include "kiln/core/World.h"
#include "kiln/physics/Colliders.h"
#include "kiln/physics/Physics.h"
#include "kiln/physics/PhysicsWorld.h"
#include "kiln/physics/Rigidbody.h"

namespace kiln::test {

constexpr double kStep = 0.02;

struct TriggerEvent {
    char kind;  // 'E'nter, 'S'tay, 'X' exit
    Collider* other;
    // The world's frameCount when the callback ran; CountInStep compares against this number, not
    // against a count of Step calls.
    long long step;
};

class TriggerRecorder : public Component {
  public:
    std::vector<TriggerEvent> events;
    void OnTriggerEnter(Collider* other) override { Record('E', other); }
    void OnTriggerStay(Collider* other) override { Record('S', other); }
    void OnTriggerExit(Collider* other) override { Record('X', other); }

    // A null `other` matches events from every collider; otherwise the pointer must be the same
    // one, compared by address.
    int Count(char kind, Collider* other = nullptr) const {
        int n = 0;
        for (const auto& e : events)
            if (e.kind == kind && (!other || e.other == other)) ++n;
        return n;
    }
    int CountInStep(char kind, long long step) const {
        int n = 0;
        for (const auto& e : events)
            if (e.kind == kind && e.step == step) ++n;
        return n;
    }

  private:
    void Record(char kind, Collider* other) {
        events.push_back({kind, other, gameObject()->world().time().frameCount});
    }
};

// `size` is the full edge length, while Physics::OverlapBox takes half extents.
inline GameObject* MakeBox(World& w, const std::string& name, const Vector3& pos,
                           const Vector3& size, bool trigger, Transform* parent = nullptr) {
    GameObject* g = w.CreateGameObject(name, parent);
    g->transform()->SetPosition(pos);
    auto* box = g->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return g;
}

inline GameObject* MakeSphere(World& w, const std::string& name, const Vector3& pos, float radius,
                              bool trigger, Transform* parent = nullptr) {
    GameObject* g = w.CreateGameObject(name, parent);
    g->transform()->SetPosition(pos);
    auto* s = g->AddComponent<SphereCollider>();
    s->SetRadius(radius);
    s->SetTrigger(trigger);
    return g;
}

inline Rigidbody* MakeKinematic(GameObject* g) {
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    return rb;
}

}  // namespace kiln::test
