/*
 * Runs a world's objects through their lifecycle and drives its frames. Activation changes flow
 * through RefreshTree into SyncComponent, which makes the Awake, OnEnable and OnDisable calls and
 * queues components for Start; once started, they join the per-frame lists that RunList walks.
 * Callbacks may enable, disable, create or queue destruction at nearly any point, so flags are set
 * before the call they guard, handles are rechecked after it, and lists get holes or snapshots
 * instead of being edited under a loop. Destroy only queues; EndOfFrame does the deletion, then
 * any scene load.
 */
#include "kiln/core/World.h"

#include <algorithm>
#include <atomic>

#include "kiln/core/Log.h"

namespace kiln {
namespace {
World* g_current = nullptr;
// Lets a fixed step run when rounding leaves the accumulator a hair short of a full step.
constexpr double kStepEpsilon = 1e-9;
}  // namespace

World::World(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
    // Null for any other kind of clock, in which case Step ignores its dt and the frame measures
    // the time that really passed.
    manualClock_ = dynamic_cast<ManualClock*>(clock_.get());
    startTime_ = lastNow_ = clock_->Now();
    // Room for a level's worth of updating components and a burst of new ones, so that
    // objects coming and going in play do not grow the lists (disabled ones leave holes
    // until the list's next run).
    for (auto& list : lists_)
        list.reserve(kListRoom);
    pendingStart_.reserve(kStartRoom);
    startBatch_.reserve(kStartRoom);
    // Worlds nest like a stack: the newest becomes current and hands back to the one before it
    // when it is destroyed.
    previous_ = g_current;
    g_current = this;
}

World::~World() {
    // Objects go first (their OnDisable/OnDestroy may still use services), then services
    // in reverse order of creation.
    for (GameObject* root : RootObjects())
        DestroyNow(root);
    objects_.clear();
    // A service is no longer found while it is being destroyed.
    while (!services_.empty()) {
        // Moved into a local first, so the lists no longer mention the service when its destructor
        // runs. A service created by that destructor is picked up by the loop's next check.
        auto [slot, service] = std::move(services_.back());
        services_.pop_back();
        serviceSlots_[slot] = nullptr;
        service.reset();
    }
    if (g_current == this) g_current = previous_;
}

size_t NewServiceSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

// services_ owns and keeps creation order, while serviceSlots_ is only the lookup. A service
// requested from another's constructor is filed first, so it is destroyed after the one that
// needed it.
WorldService& World::AddService(size_t slot, std::unique_ptr<WorldService> service) {
    // Slot numbers are shared by all worlds, so this one may have gaps: filing slot 3 into an
    // empty table makes four entries, with 0 to 2 null.
    if (slot >= serviceSlots_.size()) serviceSlots_.resize(slot + 1, nullptr);
    serviceSlots_[slot] = service.get();
    services_.emplace_back(slot, std::move(service));
    return *services_.back().second;
}

World* World::Current() {
    return g_current;
}

double World::realtimeSinceStartup() const {
    return clock_->Now() - startTime_;
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateGameObject(const std::string& name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(*this, name));
    ++objectsCreated_;
    GameObject* raw = go.get();
    // An object knows its own position in objects_, so ForgetObject can remove it without a
    // search. Code that moves entries must update this.
    raw->worldIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    auto t = std::make_unique<Transform>();
    t->owner_ = raw;
    raw->transform_ = t.get();
    // Added directly rather than through AttachComponent: the Transform takes no part in the
    // lifecycle calls and is the object's first component.
    raw->components_.push_back(std::move(t));
    if (parent) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_);
    }
    // Must follow the parent link, since the new object takes its active state from its parent.
    RefreshActivation(raw);
    return raw;
}

// The component is owned and listed before SyncComponent, so its Awake can already find its
// object. On an active object outside construction, Awake and OnEnable (if enabled) run before
// this returns.
Component* World::AttachComponent(GameObject* object, std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = object;
    object->components_.push_back(std::move(component));
    SyncComponent(c);
    return c;
}

void World::EndConstruction(GameObject* root) {
    // Constructions nest, and only the outermost end wakes anything: from depth 2 the inner call
    // drops to 1 and does nothing, the outer one reaches 0 and refreshes its own root.
    if (constructionDepth_ > 0) --constructionDepth_;
    if (constructionDepth_ == 0 && root) RefreshActivation(root);
}

// Returns a snapshot, so callers may destroy while looping. The order is that of objects_, which
// stops being creation order once a removal has moved the last object into a gap.
std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& go : objects_)
        if (!go->transform_->parent_) roots.push_back(go.get());
    return roots;
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->transform()->parent()) {
        Log::Warning("DontDestroyOnLoad only works on root objects: ", object->transform()->Path());
        return;
    }
    object->persistent_ = true;
}

void World::Destroy(GameObject* object) {
    if (!object || object->destroyQueued_) return;
    // Makes repeated requests harmless. The object itself stays active and keeps getting its
    // updates until EndOfFrame.
    object->destroyQueued_ = true;
    destroyQueue_.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyQueued_) return;
    if (component == component->gameObject()->transform()) {
        Log::Error("Destroy: a Transform cannot be destroyed on its own (",
                   component->transform()->Path(), ")");
        return;
    }
    component->destroyQueued_ = true;
    componentDestroyQueue_.emplace_back(component);
}

void World::DestroyImmediate(GameObject* object) {
    if (object) DestroyNow(object);
}

void World::DestroyNow(GameObject* object) {
    Handle<GameObject> h(object);
    // Disable the whole tree first, as a deactivation would.
    if (object->activeInHierarchy_) {
        // Clearing activeSelf_ makes the refresh turn the whole subtree inactive, so every
        // OnDisable in it comes before the first OnDestroy.
        object->activeSelf_ = false;
        RefreshActivation(object);
    }
    if (!h) return;  // an OnDisable destroyed it already
    // Collect the subtree (children after parents), then tear down.
    std::vector<GameObject*> tree;
    object->VisitHierarchy(true, [&](const GameObject* g) {
        tree.push_back(const_cast<GameObject*>(g));
        return true;
    });
    for (GameObject* g : tree) {
        g->destroyQueued_ = true;
        for (auto& c : g->components_) {
            // A component that never woke gets no OnDestroy. The flag is cleared before the call
            // so that a nested destruction cannot repeat it.
            if (c->awoken_ && c.get() != g->transform_) {
                c->awoken_ = false;
                c->OnDestroy();
            }
        }
    }
    // A surviving parent would otherwise keep a pointer to a deleted transform in its children.
    object->transform_->DetachFromParent();
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        ForgetObject(*it);
}

void World::ForgetObject(GameObject* g) {
    // An object that was active has already been announced when DestroyNow deactivated it, so
    // listeners must accept hearing of the same object twice. It is still in objects_ and not yet
    // marked dead here.
    NotifyDeactivated(g);
    for (auto& c : g->components_) {
        RemoveFromLists(c.get());
        c->MarkDead();
    }
    g->MarkDead();
    const size_t index = g->worldIndex_;
    // Held in a local so that objects_ is consistent again before the destructors run. The last
    // object fills the gap: removing B from A, B, C, D gives A, D, C, with D's worldIndex_ now 1.
    std::unique_ptr<GameObject> owned = std::move(objects_[index]);
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->worldIndex_ = index;
    }
    objects_.pop_back();
    owned->transform_->children_.clear();  // children were forgotten before their parent
    // `owned` deletes the object and its components here.
}

void World::DestroyComponentNow(Component* c) {
    GameObject* g = c->gameObject();
    if (c->enabledCalled_) {
        // Cleared before OnDisable, so a SyncComponent reached from inside that callback does not
        // call it again.
        c->enabledCalled_ = false;
        RemoveFromLists(c);
        c->OnDisable();
    }
    if (c->awoken_) {
        c->awoken_ = false;
        c->OnDestroy();
    }
    RemoveFromLists(c);
    c->MarkDead();
    auto& cs = g->components_;
    for (auto it = cs.begin(); it != cs.end(); ++it) {
        if (it->get() == c) {
            cs.erase(it);
            break;
        }
    }
}

// ---------------------------------------------------------------- activation

void World::RefreshActivation(GameObject* object) {
    GameObject* parent = object->parentObject();
    // A root counts as having an active parent, so its own activeSelf_ decides.
    RefreshTree(object, parent ? parent->activeInHierarchy_ : true);
}

void World::OnParentChanged(GameObject* object) {
    RefreshActivation(object);
}

// Components are synced even when the active state has not changed. EndConstruction depends on
// this: during construction activeInHierarchy_ is already set, but SyncComponent returned early.
void World::RefreshTree(GameObject* object, bool parentActive) {
    Handle<GameObject> h(object);
    const bool active = parentActive && object->activeSelf_;
    const bool changed = active != object->activeInHierarchy_;
    object->activeInHierarchy_ = active;
    // Index loop: Awake or OnEnable may add components.
    for (size_t i = 0; i < object->components_.size() && h; ++i) {
        SyncComponent(object->components_[i].get());
    }
    if (!h) return;
    // Listeners hear of an object after its own components' OnDisable and before its children are
    // visited.
    if (changed && !active) NotifyDeactivated(object);
    for (size_t i = 0; i < object->transform_->children_.size() && h; ++i) {
        GameObject* child = object->transform_->children_[i]->gameObject();
        // Reads the object's state afresh instead of using `active`, because a callback above may
        // have changed it.
        RefreshTree(child, object->activeInHierarchy_);
    }
}

// Compares what the component should be with what it has been told, and makes only the missing
// calls, so calling it again without a change does nothing.
void World::SyncComponent(Component* c) {
    if (constructionDepth_ > 0) return;
    GameObject* g = c->owner_;
    if (c == g->transform_) return;
    Handle<Component> h(c);
    // enabled_ is not consulted: a disabled component on an active object still gets Awake, but
    // not OnEnable.
    if (g->activeInHierarchy_ && !c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        if (!h) return;
    }
    // Worked out after Awake, which may have disabled the component, deactivated its object or
    // queued its destruction.
    const bool shouldRun = g->activeInHierarchy_ && c->enabled_ && c->awoken_ && !c->destroyQueued_;
    if (shouldRun && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
        // OnEnable may have switched the component off again; the nested sync has then already
        // called OnDisable, and listing it here would update a disabled component.
        if (!h || !c->enabledCalled_) return;
        if (c->started_) {
            AddToLists(c);
        } else if (!c->startQueued_) {
            // Enabling, disabling and enabling again before the next round of starts leaves one
            // queue entry, and so one Start.
            c->startQueued_ = true;
            pendingStart_.emplace_back(c);
        }
    } else if (!shouldRun && c->enabledCalled_) {
        c->enabledCalled_ = false;
        RemoveFromLists(c);
        c->OnDisable();
    }
}

void World::NotifyDeactivated(GameObject* object) {
    // Over a snapshot: a listener may add or remove listeners while it is called. Those
    // added now hear the next object; those removed now are not called any more.
    // One snapshot list per nesting depth, kept between calls: objects deactivate often.
    if (deactivationDepth_ == deactivationSnapshots_.size()) deactivationSnapshots_.emplace_back();
    std::vector<Listener>& snapshot = deactivationSnapshots_[deactivationDepth_];
    // The copies share ownership of the functions, so a listener that removes itself is not
    // destroyed while it runs.
    snapshot.assign(deactivationListeners_.begin(), deactivationListeners_.end());
    // Undoes the depth and releases the functions on every way out, including an exception from a
    // listener.
    struct Leave {
        World& w;
        std::vector<Listener>& list;
        ~Leave() {
            list.clear();
            --w.deactivationDepth_;
        }
    } leave{*this, snapshot};
    ++deactivationDepth_;
    for (const Listener& l : snapshot) {
        const bool live = std::any_of(deactivationListeners_.begin(), deactivationListeners_.end(),
                                      [&](const Listener& x) { return x.id == l.id; });
        if (live) (*l.fn)(object);
    }
}

// ---------------------------------------------------------------- per-frame lists

void World::AddToLists(Component* c) {
    // The order must match the List enum, whose values index lists_ and slots_.
    const bool wants[3] = {c->wantsUpdate_, c->wantsFixedUpdate_, c->wantsLateUpdate_};
    for (int l = 0; l < 3; ++l) {
        if (!wants[l] || c->slots_[l] >= 0) continue;
        c->slots_[l] = static_cast<int>(lists_[l].size());
        lists_[l].push_back(c);
    }
}

void World::RemoveFromList(Component* c, List which) {
    const int slot = c->slots_[which];
    if (slot < 0) return;
    // Leaves a hole instead of erasing: RunList may be walking this list, and erasing would shift
    // the slots of the components behind it.
    lists_[which][static_cast<size_t>(slot)] = nullptr;
    c->slots_[which] = -1;
    ++listHoles_[which];
}

void World::RemoveFromLists(Component* c) {
    RemoveFromList(c, kUpdate);
    RemoveFromList(c, kFixed);
    RemoveFromList(c, kLate);
}

void World::RunList(List which) {
    auto& list = lists_[which];
    // Components enabled during the loop were appended; they run this pass too only if
    // already started (new ones wait for Start).
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c) continue;
        switch (which) {
            case kUpdate:
                c->Update();
                // Touches the component after its callback, which relies on Destroy being
                // deferred. A component whose flag is false after the call leaves the list.
                if (!c->wantsUpdate_) RemoveFromList(c, kUpdate);
                break;
            case kFixed:
                c->FixedUpdate();
                if (!c->wantsFixedUpdate_) RemoveFromList(c, kFixed);
                break;
            case kLate:
                c->LateUpdate();
                if (!c->wantsLateUpdate_) RemoveFromList(c, kLate);
                break;
        }
    }
    // Closes the holes in order and renumbers the slots: A, null, B becomes A, B, and B's slot
    // goes from 2 to 1.
    if (listHoles_[which] > 0) {
        size_t out = 0;
        for (Component* c : list) {
            if (!c) continue;
            c->slots_[which] = static_cast<int>(out);
            list[out++] = c;
        }
        list.resize(out);
        listHoles_[which] = 0;
    }
}

void World::RunPendingStarts() {
    // The two lists trade places each round, so both keep their room; a nested call (a
    // Start that steps the world) gets a list of its own.
    std::vector<Handle<Component>> nested;
    std::vector<Handle<Component>>& batch = startBatchInUse_ ? nested : startBatch_;
    const bool outermost = !startBatchInUse_;
    startBatchInUse_ = true;
    // Components enabled by a Start are queued again and get their own Start in the next round of
    // this same call.
    while (!pendingStart_.empty()) {
        batch.swap(pendingStart_);
        for (auto& h : batch) {
            Component* c = h.get();
            if (!c) continue;
            // Cleared before the check below, so a component that was disabled while waiting is
            // skipped now but can queue again when re-enabled.
            c->startQueued_ = false;
            if (c->started_ || !c->enabledCalled_) continue;
            c->started_ = true;
            c->Start();
            // Start may have disabled or destroyed the component. Only now does it enter the
            // per-frame lists, so no update comes before Start.
            if (h && c->enabledCalled_) AddToLists(c);
        }
        batch.clear();
    }
    if (outermost) startBatchInUse_ = false;
}

// ---------------------------------------------------------------- hooks

int World::AddHook(FramePhase phase, std::function<void()> fn, int order) {
    // Ids come from one counter shared with the deactivation listeners and start at 1.
    Hook hook{nextId_++, order, std::move(fn)};
    const int id = hook.id;
    // Inserting into the running phase would move the hook being called and shift the loop.
    if (static_cast<int>(phase) == runningPhase_) {
        hooksAddedWhileRunning_.emplace_back(phase, std::move(hook));
        return id;
    }
    InsertHook(phase, std::move(hook));
    return id;
}

void World::InsertHook(FramePhase phase, Hook hook) {
    auto& v = hooks_[static_cast<int>(phase)];
    // Finds the place after hooks of equal order, so those run in the order they were added: 0
    // into 0, 0, 10 lands at index 2.
    auto pos = std::upper_bound(v.begin(), v.end(), hook.order,
                                [](int o, const Hook& hk) { return o < hk.order; });
    v.insert(pos, std::move(hook));
}

void World::RemoveHook(int id) {
    // A hook both added and removed during its own phase is dropped before it ever enters the
    // phase's list.
    std::erase_if(hooksAddedWhileRunning_, [id](const auto& p) { return p.second.id == id; });
    for (int phase = 0; phase < static_cast<int>(FramePhase::Count); ++phase) {
        auto& v = hooks_[phase];
        if (phase == runningPhase_) {
            // Erased after the phase: the hook may be the one running right now.
            for (Hook& h : v)
                if (h.id == id) h.removed = true;
        } else {
            std::erase_if(v, [id](const Hook& h) { return h.id == id; });
        }
    }
}

void World::RunHooks(FramePhase phase) {
    auto& v = hooks_[static_cast<int>(phase)];
    runningPhase_ = static_cast<int>(phase);
    for (size_t i = 0; i < v.size(); ++i)
        if (!v[i].removed) v[i].fn();
    runningPhase_ = -1;
    std::erase_if(v, [](const Hook& h) { return h.removed; });
    if (hooksAddedWhileRunning_.empty()) return;
    // Only now, with runningPhase_ reset and the loop over, can the list be changed. The explicit
    // clear is there because a moved-from vector has no guaranteed contents.
    auto added = std::move(hooksAddedWhileRunning_);
    hooksAddedWhileRunning_.clear();
    for (auto& [p, hook] : added)
        InsertHook(p, std::move(hook));
}

int World::AddDeactivationListener(std::function<void(GameObject*)> fn) {
    const int id = nextId_++;
    deactivationListeners_.push_back(
        {id, std::make_shared<const std::function<void(GameObject*)>>(std::move(fn))});
    return id;
}

void World::RemoveDeactivationListener(int id) {
    auto& v = deactivationListeners_;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const Listener& l) { return l.id == id; }),
            v.end());
}

// ---------------------------------------------------------------- frame

void World::Step(double dt) {
    if (manualClock_) manualClock_->Advance(dt);
    Frame();
}

void World::StepFrames(int frames, double dt) {
    for (int i = 0; i < frames; ++i)
        Step(dt);
}

void World::Frame() {
    // Restored at the end, so a frame run from another world's code leaves that world current.
    World* outer = g_current;
    g_current = this;

    const double now = clock_->Now();
    // A clock that went backwards gives a frame of zero length, not a negative one.
    const double realDt = std::max(0.0, now - lastNow_);
    lastNow_ = now;
    TimeState& t = time_;
    t.unscaledDeltaTime = realDt;
    // The cap applies before the scale: 0.5 s of real time with a maximum of 0.1 and a scale of 2
    // gives 0.2, while unscaledDeltaTime stays 0.5.
    t.deltaTime = std::min(realDt, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += realDt;
    t.realtimeSinceStartup = now - startTime_;
    ++t.frameCount;

    RunHooks(FramePhase::Input);
    // A component first enabled in Update or later waits for this call in the next frame, so it
    // gets no LateUpdate in the frame that created it.
    RunPendingStarts();
    RunFixedSteps();
    RunPendingStarts();
    RunList(kUpdate);
    RunHooks(FramePhase::Routines);
    RunHooks(FramePhase::Tweens);
    RunList(kLate);
    RunHooks(FramePhase::Render);
    EndOfFrame();

    g_current = outer;
}

void World::RunFixedSteps() {
    TimeState& t = time_;
    t.fixedAccumulator += t.deltaTime;
    const double frameDelta = t.deltaTime;
    // With steps of 0.02, a frame of 0.05 runs two and carries 0.01 over; another 0.05 then makes
    // 0.06 and runs three. fixedDeltaTime must be positive or the loop would not end.
    while (t.fixedAccumulator + kStepEpsilon >= t.fixedDeltaTime) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        t.inFixedStep = true;
        // Code running in the step reads the step's length as deltaTime; the frame's value is put
        // back before any Start runs.
        t.deltaTime = t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        RunList(kFixed);
        RunHooks(FramePhase::FixedStep);
        t.inFixedStep = false;
        t.deltaTime = frameDelta;
        RunPendingStarts();
    }
    // kStepEpsilon can let a step run slightly early and leave a tiny negative remainder.
    if (t.fixedAccumulator < 0) t.fixedAccumulator = 0;
}

void World::EndOfFrame() {
    RunHooks(FramePhase::EndOfFrame);
    // Destroying may queue more (OnDestroy destroying others): loop until settled.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Handle<Component>> comps;
        // Taken out of the member first, since the callbacks below may queue more while this loop
        // runs.
        comps.swap(componentDestroyQueue_);
        for (auto& h : comps)
            if (Component* c = h.get()) DestroyComponentNow(c);
        std::vector<Handle<GameObject>> objs;
        objs.swap(destroyQueue_);
        for (auto& h : objs)
            if (GameObject* g = h.get()) DestroyNow(g);
    }
    if (scenes_.hasPendingLoad()) ApplySceneLoad();
}

void World::ApplySceneLoad() {
    const std::string name = scenes_.pending_;
    // Cleared before the builder and loaded callbacks run, so a load they request stays pending
    // instead of being wiped.
    scenes_.pending_.clear();
    for (GameObject* root : RootObjects()) {
        // Persistence is read on roots only; a kept root keeps its whole tree.
        if (!root->persistent_) Destroy(root);
    }
    // Run the destruction now so the new scene starts clean.
    std::vector<Handle<GameObject>> objs;
    objs.swap(destroyQueue_);
    for (auto& h : objs)
        if (GameObject* g = h.get()) DestroyNow(g);
    scenes_.active_ = name;
    Log::Info("Scene loaded: ", name);
    scenes_.builders_[name](*this);
    for (auto& fn : scenes_.loaded_)
        fn(name);
}

void World::LoadSceneNow(const std::string& name) {
    if (!scenes_.Load(name)) return;
    World* outer = g_current;
    // Makes this world current so that scene-building code using World::Current() reaches it.
    g_current = this;
    ApplySceneLoad();
    g_current = outer;
}

// ---------------------------------------------------------------- notifications

void World::NotifyFocus(bool focused) {
    // Handles are collected first because a callback may create or destroy objects and so change
    // objects_. One that dies meanwhile is skipped; one merely disabled meanwhile is still told.
    std::vector<Handle<Component>> targets;
    for (const auto& go : objects_)
        for (const auto& c : go->components_)
            if (c->enabledCalled_) targets.emplace_back(c.get());
    for (auto& h : targets)
        if (Component* c = h.get()) c->OnApplicationFocus(focused);
}

void World::NotifyQuit() {
    // Collected up front for the same reason as in NotifyFocus.
    std::vector<Handle<Component>> targets;
    for (const auto& go : objects_)
        for (const auto& c : go->components_)
            if (c->enabledCalled_) targets.emplace_back(c.get());
    for (auto& h : targets)
        if (Component* c = h.get()) c->OnApplicationQuit();
}

// ---------------------------------------------------------------- static helpers

void Destroy(GameObject* object) {
    // Goes to the world that owns the object, whichever world is current.
    if (object) object->world().Destroy(object);
}

void Destroy(Component* component) {
    if (component) component->world().Destroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (object) object->world().DontDestroyOnLoad(object);
}

}  // namespace kiln
