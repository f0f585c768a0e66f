#pragma once
// Small transform and object helpers used across the game.
#include <string>

#include "kiln/core/Log.h"
#include "kiln/core/World.h"

namespace meltrun {

class UnityExtension {
  public:
    // Skips the call when the object is missing or already in that state
    // (activation changes are costly and this runs in per-step code).
    static void SetActiveBetter(kiln::GameObject* go, bool state);
    static void SetX(kiln::Transform* trans, float x);
    // Turns only around the vertical axis, towards the target's x and z.
    static void LookAtXZ(kiln::Transform* trans, const kiln::Vector3& target);
    static float DistanceXZ(const kiln::Vector3& pos, const kiln::Vector3& target);
    // Depth-first search for a descendant by name (or "a/b" path below some descendant).
    static kiln::Transform* FindFunc(kiln::Transform* parent, const std::string& targetName);
    template <class T>
    static T* FindFunc(kiln::Transform* parent, const std::string& targetName) {
        kiln::Transform* t = FindFunc(parent, targetName);
        if (!t) {
            kiln::Log::Error("FindFunc: no \"", targetName, "\" under ",
                             parent ? parent->Path() : std::string("(null)"));
            return nullptr;
        }
        return t->gameObject()->GetComponent<T>();
    }
};

}  // namespace meltrun
