/*
 * Checks which lifecycle callbacks a component gets and in what order. A Recorder appends each
 * call to a shared vector as "id:callback", and the tests compare the whole vector, so a missing,
 * extra or misplaced call fails. The vector is declared before the World because tearing the world
 * down still calls into the recorders.
 */
#include <gtest/gtest.h>

#include "kiln/core/World.h"

using namespace kiln;

namespace {

// Stays silent until events is set, so callbacks that run inside AddComponent leave no trace.
struct Recorder : Component {
    std::vector<std::string>* events = nullptr;
    std::string id;
    void Say(const std::string& what) {
        if (events) events->push_back(id + ":" + what);
    }
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void Update() override { Say("Update"); }
    void FixedUpdate() override { Say("FixedUpdate"); }
    void LateUpdate() override { Say("LateUpdate"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
};

// On an active object outside construction, Awake and OnEnable have already run by the time events
// is assigned here. The vector is kept by address and must outlive the component.
Recorder* AddRecorder(GameObject* go, std::vector<std::string>& events, const std::string& id) {
    // Added on an inactive holder so the recorder sees its own Awake.
    auto* r = go->AddComponent<Recorder>();
    r->events = &events;
    r->id = id;
    return r;
}

}  // namespace

TEST(Lifecycle, AwakeEnableStartBeforeFirstUpdate) {
    std::vector<std::string> ev;  // outlives the world, which disables everything on exit
    World world;
    GameObject* go = world.CreateGameObject("a");
    go->SetActive(false);
    AddRecorder(go, ev, "a");
    EXPECT_TRUE(ev.empty()) << "an inactive object receives nothing";
    go->SetActive(true);
    // A frame of 0.02 s holds exactly one fixed step, hence one FixedUpdate in the expected list.
    world.Step(0.02);
    std::vector<std::string> expected = {"a:Awake",       "a:OnEnable", "a:Start",
                                         "a:FixedUpdate", "a:Update",   "a:LateUpdate"};
    EXPECT_EQ(ev, expected);
}

TEST(Lifecycle, ReactivationCallsOnEnableNotStart) {
    std::vector<std::string> ev;  // outlives the world, which disables everything on exit
    World world;
    GameObject* go = world.CreateGameObject("a");
    go->SetActive(false);
    AddRecorder(go, ev, "a");
    go->SetActive(true);
    world.Step(0.01);
    ev.clear();
    go->SetActive(false);
    // The frames are 0.01 s, half a fixed step. The step falls due in this second frame, while the
    // object is inactive, and the third frame reaches only 0.03 s, so no FixedUpdate is expected.
    world.Step(0.01);
    go->SetActive(true);
    world.Step(0.01);
    std::vector<std::string> expected = {"a:OnDisable", "a:OnEnable", "a:Update", "a:LateUpdate"};
    EXPECT_EQ(ev, expected);
}

TEST(Lifecycle, DisabledComponentIsAwokenButNotEnabled) {
    std::vector<std::string> ev;
    World world;
    GameObject* go = world.CreateGameObject("a");
    go->SetActive(false);
    Recorder* r = AddRecorder(go, ev, "a");
    r->SetEnabled(false);
    go->SetActive(true);
    // Awake follows the object's active state, while OnEnable and Start wait for the component's
    // own enabled flag.
    world.Step(0.02);
    EXPECT_EQ(ev, (std::vector<std::string>{"a:Awake"}));
    ev.clear();
    r->SetEnabled(true);
    world.Step(0.02);
    std::vector<std::string> expected = {"a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update",
                                         "a:LateUpdate"};
    EXPECT_EQ(ev, expected);
}

TEST(Lifecycle, ConstructionDefersAwakeUntilTheTreeExists) {
    // Instantiate builds a whole tree before anything wakes; parents wake before children.
    std::vector<std::string> ev;
    World world;
    // Until EndConstruction even active objects stay asleep, so the recorders can be wired up in
    // time to see their Awake.
    world.BeginConstruction();
    GameObject* root = world.CreateGameObject("root");
    AddRecorder(root, ev, "root");
    GameObject* child = world.CreateGameObject("child", root->transform());
    AddRecorder(child, ev, "child");
    EXPECT_TRUE(ev.empty());
    world.EndConstruction(root);
    EXPECT_EQ(ev, (std::vector<std::string>{"root:Awake", "root:OnEnable", "child:Awake",
                                            "child:OnEnable"}));
}

TEST(Lifecycle, DestroyCallsOnDisableThenOnDestroyOnTheWholeTree) {
    std::vector<std::string> ev;
    World world;
    GameObject* root = world.CreateGameObject("root");
    AddRecorder(root, ev, "root");
    GameObject* child = world.CreateGameObject("child", root->transform());
    AddRecorder(child, ev, "child");
    world.Step(0.02);
    // Drops Start and the first frame's updates; only what follows Destroy is compared.
    ev.clear();
    world.Destroy(root);
    world.Step(0.02);
    // The frame still runs for the doomed objects; teardown comes at its end.
    std::vector<std::string> expected = {
        "root:FixedUpdate", "child:FixedUpdate", "root:Update",    "child:Update",
        "root:LateUpdate",  "child:LateUpdate",  "root:OnDisable", "child:OnDisable",
        "root:OnDestroy",   "child:OnDestroy"};
    // Each callback goes over the whole tree before the next one begins, so the child is disabled
    // before the root gets OnDestroy.
    EXPECT_EQ(ev, expected);
}

TEST(Lifecycle, InactiveObjectsNeverAwakeSoNeverGetOnDestroy) {
    std::vector<std::string> ev;
    World world;
    GameObject* go = world.CreateGameObject("a");
    go->SetActive(false);
    AddRecorder(go, ev, "a");
    // The recorder was never awake or enabled, so its teardown sends neither OnDisable nor
    // OnDestroy.
    world.Destroy(go);
    world.Step(0.02);
    EXPECT_TRUE(ev.empty());
}
