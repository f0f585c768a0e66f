#pragma once
// The World owns every GameObject and runs the frame:
//
//   input hooks
//   Start for components enabled since the last frame
//   fixed steps (0.02 s each, game time):  FixedUpdate, then the FixedStep hooks
//                                          (physics step and its trigger callbacks)
//   Update
//   Routines hooks, then Tweens hooks
//   LateUpdate
//   Render hooks
//   deferred destruction, then a pending scene load
//
// Engine modules plug into the frame through hooks and keep their per-world state in
// services (GetService<T>()), so the core knows nothing of physics, routines or tweens.
// The most recently created live World is World::Current(); static helpers use it.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kiln/core/Clock.h"
#include "kiln/core/Component.h"
#include "kiln/core/GameObject.h"
#include "kiln/core/SceneRegistry.h"
#include "kiln/core/Time.h"
#include "kiln/core/Transform.h"

namespace kiln {

enum class FramePhase { Input, FixedStep, Routines, Tweens, Render, EndOfFrame, Count };

// Per-world state of an engine module, destroyed after every object of the world.
class WorldService {
  public:
    virtual ~WorldService() = default;
};

// Each service type gets a small number on first use, the same in every world: a world
// finds its service by that number, so per-frame lookups compare no type names.
size_t NewServiceSlot();
template <class T>
size_t ServiceSlot() {
    static const size_t slot = NewServiceSlot();
    return slot;
}

class World {
  public:
    explicit World(std::unique_ptr<Clock> clock = std::make_unique<ManualClock>());
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    // Objects
    GameObject* CreateGameObject(const std::string& name = "GameObject",
                                 Transform* parent = nullptr);
    // Destruction takes effect at the end of the frame; children go with their parent.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Objects Destroy was asked for since the last end of frame (they still exist).
    const std::vector<Handle<GameObject>>& pendingDestroys() const { return destroyQueue_; }
    // Destroys now. Use from tools and tests, not from inside a component's callbacks.
    void DestroyImmediate(GameObject* object);
    // Keeps a root object (and its hierarchy) through scene loads.
    void DontDestroyOnLoad(GameObject* object);
    std::vector<GameObject*> RootObjects() const;
    size_t objectCount() const { return objects_.size(); }
    // Game objects ever created in this world (a benchmark tells spawning frames by it).
    unsigned long long objectsCreated() const { return objectsCreated_; }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;

    // While construction is open, new objects and components get no lifecycle calls;
    // EndConstruction(root) then wakes the whole tree in order (used by Instantiate).
    void BeginConstruction() { ++constructionDepth_; }
    void EndConstruction(GameObject* root);

    // Frames
    void Frame();
    // Advances a manual clock by `dt` seconds (if the clock is manual), then runs a frame.
    void Step(double dt);
    void StepFrames(int frames, double dt);
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    Clock& clock() { return *clock_; }
    // Read live from the clock (it moves during a frame under the system clock).
    double realtimeSinceStartup() const;

    // Scenes
    SceneRegistry& scenes() { return scenes_; }
    // Replaces the scene right away (start-up, tools and tests).
    void LoadSceneNow(const std::string& name);

    // Hooks into the frame; smaller order runs first. Returns an id for RemoveHook.
    // A hook added while its phase runs first runs the next time that phase runs; a hook
    // removed while its phase runs (itself included) is not called again, and the others
    // still run.
    int AddHook(FramePhase phase, std::function<void()> fn, int order = 0);
    void RemoveHook(int id);

    // Called with every object that stops being active in the hierarchy or is destroyed.
    int AddDeactivationListener(std::function<void(GameObject*)> fn);
    void RemoveDeactivationListener(int id);

    template <class T>
    T& GetService() {
        if (T* found = FindService<T>()) return *found;
        // Made before it is filed: its constructor may ask for other services.
        std::unique_ptr<WorldService> made = std::make_unique<T>(*this);
        return static_cast<T&>(AddService(ServiceSlot<T>(), std::move(made)));
    }
    template <class T>
    T* FindService() const {
        const size_t slot = ServiceSlot<T>();
        return slot < serviceSlots_.size() ? static_cast<T*>(serviceSlots_[slot]) : nullptr;
    }

    // Application notifications, delivered to every active, enabled component.
    void NotifyFocus(bool focused);
    void NotifyQuit();

    // Internal: kept in sync by GameObject, Component and Transform.
    void RefreshActivation(GameObject* object);
    void OnParentChanged(GameObject* object);
    void SyncComponent(Component* component);
    Component* AttachComponent(GameObject* object, std::unique_ptr<Component> component);

  private:
    enum List { kUpdate = 0, kFixed = 1, kLate = 2 };
    struct Hook {
        int id;
        int order;
        std::function<void()> fn;
        bool removed = false;
    };
    struct Listener {
        int id;
        std::shared_ptr<const std::function<void(GameObject*)>> fn;  // copies share it
    };

    void RefreshTree(GameObject* object, bool parentActive);
    void AddToLists(Component* c);
    void RemoveFromLists(Component* c);
    void RemoveFromList(Component* c, List which);
    void RunList(List which);
    void RunPendingStarts();
    void RunHooks(FramePhase phase);
    void InsertHook(FramePhase phase, Hook hook);
    void RunFixedSteps();
    void EndOfFrame();
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void ForgetObject(GameObject* object);
    void NotifyDeactivated(GameObject* object);
    void ApplySceneLoad();
    WorldService& AddService(size_t slot, std::unique_ptr<WorldService> service);

    std::unique_ptr<Clock> clock_;
    ManualClock* manualClock_ = nullptr;  // clock_, when Step advances it
    double startTime_ = 0;
    double lastNow_ = 0;
    TimeState time_;
    SceneRegistry scenes_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    static constexpr size_t kListRoom = 512, kStartRoom = 128;
    std::vector<Component*> lists_[3];
    size_t listHoles_[3] = {0, 0, 0};
    std::vector<Handle<Component>> pendingStart_;
    // The list a round of starts runs over, kept so that queuing a start does not allocate.
    std::vector<Handle<Component>> startBatch_;
    bool startBatchInUse_ = false;
    std::vector<Handle<GameObject>> destroyQueue_;
    std::vector<Handle<Component>> componentDestroyQueue_;
    std::vector<Hook> hooks_[static_cast<int>(FramePhase::Count)];
    std::vector<std::pair<FramePhase, Hook>> hooksAddedWhileRunning_;
    int runningPhase_ = -1;
    std::vector<Listener> deactivationListeners_;
    std::deque<std::vector<Listener>> deactivationSnapshots_;  // by nesting depth
    size_t deactivationDepth_ = 0;
    std::vector<std::pair<size_t, std::unique_ptr<WorldService>>> services_;  // by creation
    std::vector<WorldService*> serviceSlots_;  // by ServiceSlot<T>(), null when absent
    int nextId_ = 1;
    unsigned long long objectsCreated_ = 0;
    int constructionDepth_ = 0;
    World* previous_ = nullptr;
};

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& go : objects_) {
        if (go->isDestroying() || (!includeInactive && !go->activeInHierarchy())) continue;
        for (T* c : go->GetComponents<T>())
            out.push_back(c);
    }
    return out;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (const auto& go : objects_) {
        if (go->isDestroying() || (!includeInactive && !go->activeInHierarchy())) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

// Static helpers on the current world, in the style game code expects.
void Destroy(GameObject* object);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject* object);

}  // namespace kiln
