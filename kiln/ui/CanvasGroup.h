#pragma once
// Settings shared by everything under an object: an alpha that multiplies the graphics'
// alpha, whether selectables below are interactable, and whether graphics below can be hit.
// Groups nest (values multiply / combine) unless a group ignores its parents.
#include "kiln/core/Component.h"

namespace kiln::ui {

class CanvasGroup : public Component {
  public:
    using KindSelf = CanvasGroup;
    CanvasGroup() { MarkKind<CanvasGroup>(); }
    // Serialised fields, for prefabs (defined in UIReflection.cpp).
    template <class Table>
    static void DeclareFields(Table& fields);

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Combined values of the enabled groups at and above `object`.
    static float AlphaAt(const GameObject* object);
    static bool InteractableAt(const GameObject* object);
    static bool BlocksRaycastsAt(const GameObject* object);

  protected:
    void OnEnable() override { ++enabledCount_; }
    void OnDisable() override { --enabledCount_; }

  private:
    // While no group is enabled anywhere the queries need not walk up the hierarchy.
    static inline int enabledCount_ = 0;
    template <class Fn>
    friend void ForEachGroup(const GameObject* object, Fn&& fn);
};

}  // namespace kiln::ui
