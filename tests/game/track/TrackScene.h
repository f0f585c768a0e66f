#pragma once
// A small headless scene for track objects: the game's runner prefab at the origin, set up
// for a level and running, and helpers to place track objects in front of it.
#include <gtest/gtest.h>

#include <string>

#include "game/core/CoreComponents.h"
#include "game/core/SFX.h"
#include "game/core/VFX.h"
#include "game/data/DataContral.h"
#include "game/runner/RunPlayer.h"
#include "kiln/assets/EngineComponents.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/ObjectPool.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Random.h"
#include "kiln/core/World.h"
#include "kiln/physics/Colliders.h"
#include "kiln/storage/SaveStore.h"
#include "tests/game/NewPlayerData.h"

namespace meltrun::testing {

class TrackScene : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        kiln::RegisterEngineComponents();
        RegisterGameComponents();
        kiln::Resources::SetAssetRoot(GameAssetDir());
        DataContral::Reset();
        kiln::Random::Seed(7);
        world_ = std::make_unique<kiln::World>();
        LoadNewPlayer();
        // The play scene's layers and collision rules, and its effect and sound pools.
        ASSERT_NE(kiln::Instantiate("Scenes/PhysicsLayers"), nullptr);
        AddPool<VFX>("VFX", {"Money", "Spark", "Door"});
        AddPool<SFX>("SoundPool", {"Jump", "Boom", "CubeDoor", "EatBlack1", "EatBlack2",
                                   "EatBlack3", "Fly1", "Fly2", "Fly3"});
        kiln::GameObject* go = kiln::Instantiate("Props/Runner");
        ASSERT_NE(go, nullptr);
        runner = go->GetComponent<RunPlayer>();
        ASSERT_NE(runner, nullptr);
        runner->Init();
    }
    void TearDown() override {
        world_.reset();
        DataContral::Reset();
        DataContral::SetStore(nullptr);
    }

    // The shipped tables and a new player's records, so the flames have their reach.
    void LoadNewPlayer() { store_ = LoadNewPlayerData(*world_, "track_saves"); }

    void Run() { runner->m_AutoMoveForward = true; }
    void Step(int frames = 1) { world_->StepFrames(frames, kFrame); }
    // Steps until the runner's z reaches `z` (at most `maxFrames`).
    void RunTo(float z, int maxFrames = 2000) {
        Run();
        for (int i = 0; i < maxFrames && runner->transform()->position().z < z; ++i)
            Step();
    }

    // A trigger box of `size` at `position`, for track objects built in code.
    kiln::GameObject* TriggerBox(const std::string& name, const kiln::Vector3& position,
                                 const kiln::Vector3& size = {5, 2, 0.5f}) {
        kiln::GameObject* go = world_->CreateGameObject(name);
        go->transform()->SetPosition(position);
        auto* box = go->AddComponent<kiln::BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(true);
        return go;
    }

    template <class Pool>
    void AddPool(const std::string& name, std::vector<std::string> templates) {
        world_->BeginConstruction();
        kiln::GameObject* go = world_->CreateGameObject(name);
        go->AddComponent<Pool>()->templates = std::move(templates);
        world_->EndConstruction(go);
    }
    // Instances of the pooled template `name`, in the pool or out: in a fresh scene, how
    // many were ever needed at once.
    size_t PooledInstances(const std::string& name) {
        size_t n = 0;
        for (kiln::PooledObject* p : world_->FindObjectsOfType<kiln::PooledObject>(true))
            if (p->templateName() == name) ++n;
        return n;
    }

    kiln::World& world() { return *world_; }
    std::unique_ptr<kiln::SaveStore> store_;
    std::unique_ptr<kiln::World> world_;
    RunPlayer* runner = nullptr;
};

}  // namespace meltrun::testing
