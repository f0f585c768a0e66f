#include <gtest/gtest.h>

#include "kiln/core/World.h"

using namespace kiln;

namespace {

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

Recorder* AddRecorder(GameObject* go, std::vector<std::string>& events, const std::string& id) {
    // Added on an inactive holder so the recorder sees its own Awake.
    auto* r = go->AddComponent<Recorder>();
    r->events = &events;
    r->id = id;
    return r;
}

}  // namespace

TEST(Lifecycle, AwakeEnableStartBeforeFirstUpdate) {
    World world;
    std::vector<std::string> ev;
    GameObject* go = world.CreateGameObject("a");
    go->SetActive(false);
    AddRecorder(go, ev, "a");
    EXPECT_TRUE(ev.empty()) << "an inactive object receives nothing";
    go->SetActive(true);
    world.Step(0.02);
    std::vector<std::string> expected = {"a:Awake", "a:OnEnable", "a:Start", "a:FixedUpdate",
                                         "a:Update", "a:LateUpdate"};
    EXPECT_EQ(ev, expected);
}

TEST(Lifecycle, ReactivationCallsOnEnableNotStart) {
    World world;
    std::vector<std::string> ev;
    GameObject* go = world.CreateGameObject("a");
    go->SetActive(false);
    AddRecorder(go, ev, "a");
    go->SetActive(true);
    world.Step(0.01);
    ev.clear();
    go->SetActive(false);
    world.Step(0.01);
    go->SetActive(true);
    world.Step(0.01);
    std::vector<std::string> expected = {"a:OnDisable", "a:OnEnable", "a:Update", "a:LateUpdate"};
    EXPECT_EQ(ev, expected);
}
