#pragma once
// Components: the behaviour attached to a GameObject.
//
// Lifecycle, in the order the World calls it:
//   Awake       once, when the component's object is first active in the hierarchy
//               (even if the component itself is disabled)
//   OnEnable    every time it becomes active and enabled
//   Start       once, before its first Update (or FixedUpdate)
//   FixedUpdate every fixed step, Update and LateUpdate every frame
//   OnDisable   every time it stops being active and enabled
//   OnDestroy   once, when it (or its object) is destroyed, if Awake ran
// A component on an inactive object receives none of these until the object is activated.
// A component that does not override Update/FixedUpdate/LateUpdate costs nothing per frame:
// the base versions remove it from the per-frame list the first time they run.
#include <string>
#include <typeinfo>
#include <vector>

#include "kiln/core/ComponentKind.h"
#include "kiln/core/Handle.h"

namespace kiln {

class GameObject;
class Transform;
class Collider;
class World;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return owner_; }
    inline Transform* transform() const;
    World& world() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Active in the hierarchy, enabled, and awake.
    bool isActiveAndEnabled() const { return enabledCalled_; }

    template <class T>
    T* GetComponent() const;

    // The kinds this component was marked with (see kiln/core/ComponentKind.h).
    uint32_t kinds() const { return kinds_; }

    enum TriggerCallback : uint8_t { kTriggerEnter = 1, kTriggerStay = 2, kTriggerExit = 4 };
    // The trigger callbacks it may override (see OnTriggerEnter).
    uint8_t triggerCallbacks() const { return triggerCallbacks_; }

    // Trigger contacts (delivered after each physics step) and application notifications.
    // The base trigger versions clear their bit of triggerCallbacks() the first time they
    // run, and the physics calls that kind no more: an override must not call them.
    virtual void OnTriggerEnter(Collider* other) {
        (void)other;
        triggerCallbacks_ &= ~kTriggerEnter;
    }
    virtual void OnTriggerStay(Collider* other) {
        (void)other;
        triggerCallbacks_ &= ~kTriggerStay;
    }
    virtual void OnTriggerExit(Collider* other) {
        (void)other;
        triggerCallbacks_ &= ~kTriggerExit;
    }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}

  protected:
    template <class T>
    void MarkKind() {
        kinds_ |= ComponentKindBit<T>();
    }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { wantsUpdate_ = false; }
    virtual void FixedUpdate() { wantsFixedUpdate_ = false; }
    virtual void LateUpdate() { wantsLateUpdate_ = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The object's layer was set to a new value (components that cache it refresh).
    virtual void OnLayerChanged() {}

  private:
    friend class World;
    friend class GameObject;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    bool wantsUpdate_ = true;
    bool wantsFixedUpdate_ = true;
    bool wantsLateUpdate_ = true;
    uint8_t triggerCallbacks_ = kTriggerEnter | kTriggerStay | kTriggerExit;
    int slots_[3] = {-1, -1, -1};  // positions in the World's per-frame lists
    uint32_t kinds_ = 0;
};

namespace component_detail {
// The component types known not to be a U. Whether the cast succeeds depends only on the
// object's type, so after the first miss a type costs a pointer compare instead of the
// cast's type-name comparisons (lookups walk every component of an object, and up its
// parents). Fixed room, so that remembering never allocates; types past it are cast.
struct CastMisses {
    static constexpr size_t kRoom = 32;
    const std::type_info* types[kRoom];
    size_t count;
};
template <class U>
inline CastMisses castMisses{};
}  // namespace component_detail

// `c` as a T, or null: a bit test for the types with a kind, dynamic_cast for the rest.
template <class T, class From>
T* ComponentCast(From* c) {
    using U = std::remove_const_t<T>;
    if constexpr (HasComponentKind<U>) {
        return c && (c->kinds() & ComponentKindBit<U>()) ? static_cast<T*>(c) : nullptr;
    } else {
        if (!c) return nullptr;
        const std::type_info* type = &typeid(*c);
        component_detail::CastMisses& misses = component_detail::castMisses<U>;
        for (size_t i = 0; i < misses.count; ++i)
            if (misses.types[i] == type) return nullptr;
        T* t = dynamic_cast<T*>(c);
        if (!t && misses.count < component_detail::CastMisses::kRoom)
            misses.types[misses.count++] = type;
        return t;
    }
}

}  // namespace kiln

#include "kiln/core/GameObject.h"

namespace kiln {
Transform* Component::transform() const {
    return owner_ ? owner_->transform() : nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->template GetComponent<T>() : nullptr;
}
}  // namespace kiln
