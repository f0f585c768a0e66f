/*
 * Small components that try out tweens, routines, scene loading, the save store and the object
 * pool, and report the results through the log. DeclareFields ties field names to members. The
 * Start methods hand those values to a tween or a routine, which carries on over later frames, or
 * do their work at once. The carrier keeps itself alive across scene loads, and the greeter looks
 * it up by type.
 */
#include "app/DemoComponents.h"

#include "kiln/assets/ObjectPool.h"
#include "kiln/core/Log.h"
#include "kiln/routine/RoutineScheduler.h"
#include "kiln/storage/SaveStore.h"
#include "kiln/tween/Tweens.h"

namespace meltrun {
using kiln::Log;

// ---------------------------------------------------------------- DemoBobber

void DemoBobber::DeclareFields(kiln::FieldTable<DemoBobber>& f) {
    f.Add("height", &DemoBobber::height)
        .Add("duration", &DemoBobber::duration)
        .Add("loops", &DemoBobber::loops);
}

void DemoBobber::Start() {
    Log::Info("Demo: ", name(), " starts bobbing ", loops, " times");
    // The tween ends long after this method returns, so the callback holds a handle and tests it
    // instead of keeping a raw pointer to an object that may be gone.
    kiln::Handle<kiln::Transform> self(transform());
    // The target is worked out once from the current local y. A Yoyo loop is one way only, hence
    // twice the loops: 2 loops at 0.5 s make 4 passes, take 2 s and end at the starting height.
    kiln::tween::DOLocalMoveY(transform(), transform()->localPosition().y + height, duration)
        .SetEase(kiln::Ease::InOutSine)
        .SetLoops(2 * loops, kiln::LoopType::Yoyo)
        .OnComplete([self] {
            if (kiln::Transform* t = self.get())
                Log::Info("Demo: ", t->gameObject()->name,
                          " finished bobbing at y=", t->localPosition().y);
        });
}

// ---------------------------------------------------------------- DemoNarrator

void DemoNarrator::DeclareFields(kiln::FieldTable<DemoNarrator>& f) {
    f.Add("message", &DemoNarrator::message)
        .Add("ticks", &DemoNarrator::ticks)
        .Add("interval", &DemoNarrator::interval);
}

void DemoNarrator::Start() {
    kiln::StartRoutine(this, Narrate(message, ticks, interval));
}

kiln::Routine DemoNarrator::Narrate(std::string text, int count, double every) {
    for (int i = 1; i <= count; ++i) {
        co_await kiln::WaitForSeconds(every);
        Log::Info("Demo: ", text, " ", i, " of ", count, " at t=", kiln::Time::time());
    }
}

// ---------------------------------------------------------------- DemoDirector

void DemoDirector::DeclareFields(kiln::FieldTable<DemoDirector>& f) {
    f.Add("nextScene", &DemoDirector::nextScene)
        .Add("delay", &DemoDirector::delay)
        .Add("watch", &DemoDirector::watch);
}

void DemoDirector::Start() {
    // With no next scene the director does nothing, and `watch` is not reported either.
    if (nextScene.empty()) return;
    kiln::StartRoutine(this, ChangeScene(nextScene, delay));
}

kiln::Routine DemoDirector::ChangeScene(std::string scene, double after) {
    co_await kiln::WaitForSeconds(after);
    // Read after the wait, so the log shows the position at that time; an empty handle skips the
    // line.
    if (kiln::Transform* w = watch.get())
        Log::Info("Demo: ", w->gameObject()->name, " is at y=", w->localPosition().y);
    Log::Info("Demo: loading scene ", scene);
    kiln::SceneManager::LoadScene(scene);
}

// ---------------------------------------------------------------- DemoCarrier

void DemoCarrier::DeclareFields(kiln::FieldTable<DemoCarrier>& f) {
    f.Add("saveKey", &DemoCarrier::saveKey).Add("runs", &DemoCarrier::runs);
}

void DemoCarrier::Awake() {
    kiln::DontDestroyOnLoad(gameObject());
    scene_ = kiln::SceneManager::ActiveSceneName();
    kiln::SaveStore& store = kiln::SaveStore::Default();
    int previous = 0;
    // A missing record, or one that is not an object, leaves the count at 0 and makes this run 1.
    // A stored 4 gives run 5.
    if (auto record = store.Load(saveKey); record && record->is_object()) {
        previous = record->value("runs", 0);
    }
    runs = previous + 1;
    store.Save(saveKey, {{"runs", runs}});
    Log::Info("Demo: carrier awake in scene ", scene_, ", run number ", runs);
}

void DemoCarrier::Update() {
    const std::string& now = kiln::SceneManager::ActiveSceneName();
    // Only the name is compared, so reloading the same scene logs nothing.
    if (now == scene_) return;
    scene_ = now;
    Log::Info("Demo: carrier carried into scene ", scene_, " (run ", runs, ")");
}

// ---------------------------------------------------------------- DemoGreeter

void DemoGreeter::DeclareFields(kiln::FieldTable<DemoGreeter>& f) {
    f.Add("poolPrefab", &DemoGreeter::poolPrefab);
}

void DemoGreeter::Start() {
    if (auto* carrier = world().FindObjectOfType<DemoCarrier>())
        Log::Info("Demo: greeter found the carrier \"", carrier->name(), "\"");
    else
        Log::Warning("Demo: greeter found no carrier");

    if (poolPrefab.empty()) return;
    auto& pool = world().GetService<kiln::ObjectPool>();
    if (!pool.AddTemplate("DemoSpark", poolPrefab)) return;
    kiln::GameObject* first = pool.Take("DemoSpark", transform());
    if (!first) return;
    // Giving the only spark back before taking again is the test: the same pointer means reuse. A
    // null second take counts as not reused, since `first` is not null here.
    pool.Give(first, transform());
    kiln::GameObject* second = pool.Take("DemoSpark", transform());
    Log::Info("Demo: pool ", second == first ? "reused" : "did not reuse", " the spark");
}

// ---------------------------------------------------------------- registration

void RegisterDemoComponents() {
    auto& registry = kiln::ComponentRegistry::Instance();
    registry.Register<DemoBobber>("DemoBobber");
    registry.Register<DemoNarrator>("DemoNarrator");
    registry.Register<DemoDirector>("DemoDirector");
    registry.Register<DemoCarrier>("DemoCarrier");
    registry.Register<DemoGreeter>("DemoGreeter");
}

}  // namespace meltrun
