#pragma once
// Settings shared by everything under an object: an alpha that multiplies the graphics'
// alpha, whether selectables below are interactable, and whether graphics below can be hit.
// Groups nest (values multiply / combine) unless a group ignores its parents.
#include <cstdint>
#include <vector>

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

    // The groups those combine, nearest first, into `out` (room for `room`): how many there
    // are (more than `room` when they do not fit), and in `stopped` whether the last one
    // ignores its parents. AlphaAt is 1 times each one's alpha in this order.
    static int GroupsAt(const GameObject* object, const CanvasGroup** out, int room, bool& stopped);
    // Counts groups being enabled or disabled anywhere: while it stays, the groups found at
    // an object stay the same as long as the object keeps its place in the hierarchy and
    // none of them changes ignoreParentGroups.
    static uint64_t changes() { return changes_; }
    // Changes whenever a group is enabled or disabled or an enabled group's alpha or
    // ignoreParentGroups differs from the last call's (which compares them all): while it
    // stays, every graphic's group alpha stays.
    static uint64_t SettingsChanges();

    ~CanvasGroup() override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    static std::vector<CanvasGroup*>& Enabled();
    // The values SettingsChanges saw last.
    float seenAlpha_ = 1;
    bool seenIgnore_ = false;
    static inline uint64_t settingsChanges_ = 0;

    // While no group is enabled anywhere the queries need not walk up the hierarchy.
    static inline int enabledCount_ = 0;
    static inline uint64_t changes_ = 0;
    template <class Fn>
    friend void ForEachGroup(const GameObject* object, Fn&& fn);
};

}  // namespace kiln::ui
