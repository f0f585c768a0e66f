/*
 * Combines the alpha, interactable and raycast settings of the enabled groups on an object and its
 * ancestors. The queries share one walk, ForEachGroup, which goes upwards and ends after a group
 * that ignores its parents. Enabling and disabling keep a static list, a count and a change
 * counter in step, so callers can keep a result and compare counters instead of walking again.
 */
#include "kiln/ui/CanvasGroup.h"

#include <cstring>

#include "kiln/core/GameObject.h"
#include "kiln/ui/ComponentQuery.h"

namespace kiln::ui {

std::vector<CanvasGroup*>& CanvasGroup::Enabled() {
    static std::vector<CanvasGroup*> groups;
    return groups;
}

CanvasGroup::~CanvasGroup() {
    // Erasing a pointer that OnDisable already took out does nothing; one still listed would
    // dangle in the static list.
    std::erase(Enabled(), this);
}

void CanvasGroup::OnEnable() {
    ++enabledCount_;
    ++changes_;
    // Taking the current values here keeps the next SettingsChanges from counting them as a
    // further change.
    seenAlpha_ = alpha;
    seenIgnore_ = ignoreParentGroups;
    Enabled().push_back(this);
}

void CanvasGroup::OnDisable() {
    --enabledCount_;
    ++changes_;
    std::erase(Enabled(), this);
}

uint64_t CanvasGroup::SettingsChanges() {
    for (CanvasGroup* g : Enabled()) {
        // Bytewise, as the graphics compare: a NaN that stays a NaN is no change.
        if (std::memcmp(&g->alpha, &g->seenAlpha_, sizeof(float)) == 0 &&
            g->ignoreParentGroups == g->seenIgnore_)
            continue;
        g->seenAlpha_ = g->alpha;
        g->seenIgnore_ = g->ignoreParentGroups;
        ++settingsChanges_;
    }
    // Both only grow, so the sum changes whenever either does.
    return settingsChanges_ + changes_;
}

template <class Fn>
void ForEachGroup(const GameObject* object, Fn&& fn) {
    if (CanvasGroup::enabledCount_ <= 0) return;
    for (const GameObject* g = object; g; g = g->parentObject()) {
        bool stop = false;
        detail::ForEachComponent<CanvasGroup>(g, [&](CanvasGroup* group) {
            if (stop || !group->isActiveAndEnabled()) return;
            fn(*group);
            // A lambda cannot break out of the component loop, so this flag makes it skip the
            // object's remaining groups and then ends the walk.
            stop = group->ignoreParentGroups;
        });
        if (stop) return;
    }
}

float CanvasGroup::AlphaAt(const GameObject* object) {
    // Groups of 0.5 and 0.4 give 0.2; with none the result stays 1.
    float a = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

int CanvasGroup::GroupsAt(const GameObject* object, const CanvasGroup** out, int room,
                          bool& stopped) {
    int n = 0;
    stopped = false;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        if (n < room) out[n] = &g;
        ++n;
        stopped = g.ignoreParentGroups;
    });
    return n;
}

bool CanvasGroup::InteractableAt(const GameObject* object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject* object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace kiln::ui
