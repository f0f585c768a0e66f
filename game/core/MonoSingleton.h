#pragma once
// Base of self-creating singleton components. inst() finds a live instance, or an
// active one in the world, or creates a persistent object named after the type.
// A destroyed instance counts as missing, so a new world (a test) starts afresh.
#include <mutex>

#include "kiln/core/World.h"

namespace meltrun {

template <class T>
class MonoSingleton : public kiln::Component {
  public:
    static T* inst() {
        if (T* live = m_inst.get()) return live;
        std::lock_guard lock(m_lock);
        if (!m_inst) {
            kiln::World* world = kiln::World::Current();
            if (!world) return nullptr;
            T* found = world->FindObjectOfType<T>();
            if (!found) {
                kiln::GameObject* go = world->CreateGameObject(T::kSingletonName);
                world->DontDestroyOnLoad(go);
                found = go->AddComponent<T>();
            }
            m_inst = found;
            found->OnInit();
        }
        return m_inst.get();
    }

    virtual void OnInit() {}

  protected:
    static inline kiln::Handle<T> m_inst;
    static inline std::mutex m_lock;
};

}  // namespace meltrun
