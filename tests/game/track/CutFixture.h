#pragma once
// Small scenes for the cut block and the meltables: a new player's data (so money and the
// Income item exist), the game's UI root with its main panel, an effect pool with the
// game's templates, and builders for a little block of cubes and a cutting hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/CoreComponents.h"
#include "game/core/GameContral.h"
#include "game/core/VFX.h"
#include "game/data/DataContral.h"
#include "game/runner/BaseCube.h"
#include "game/runner/ChildTriggerEvent.h"
#include "game/runner/CutBlock.h"
#include "game/runner/CuttingHand.h"
#include "game/runner/Group.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/assets/EngineComponents.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Log.h"
#include "kiln/core/Random.h"
#include "kiln/core/Screen.h"
#include "kiln/core/World.h"
#include "kiln/physics/Colliders.h"
#include "kiln/physics/Rigidbody.h"
#include "kiln/storage/SaveStore.h"
#include "kiln/ui/Image.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/Text.h"
#include "tests/game/NewPlayerData.h"
#include "tests/game/runner/RunnerFixture.h"

namespace meltrun::testing {

class CutScene : public ::testing::Test {
  protected:
    void SetUp() override {
        kiln::Screen::SetSize(540, 960);
        kiln::RegisterEngineComponents();
        RegisterGameComponents();
        kiln::Resources::SetAssetRoot(GameAssetDir());
        DataContral::Reset();
        kiln::Random::Seed(11);
        world = std::make_unique<kiln::World>();
    }
    void TearDown() override {
        world.reset();
        DataContral::Reset();
        DataContral::SetStore(nullptr);
    }

    void LoadNewPlayer() {
        store_ = LoadNewPlayerData(*world, "cut_saves");
        ASSERT_NE(DataContral::CurrentWorld(), nullptr);
    }

    // Player data, the UI root with the main panel, and the effect pool.
    void BuildLevelServices(const std::vector<std::string>& effects) {
        LoadNewPlayer();
        ASSERT_NE(kiln::Instantiate("UI/UIRoot"), nullptr);
        ASSERT_NE(UIRoot::Inst(), nullptr);
        main = UIRoot::Inst()->Add<MainPanel>();
        ASSERT_NE(main, nullptr);
        kiln::GameObject* pool = world->CreateGameObject("VFX");
        world->BeginConstruction();
        auto* vfx = pool->AddComponent<VFX>();
        vfx->templates = effects;
        world->EndConstruction(pool);
    }

    // A level controller that never builds a map: it wakes (and so is GameContral::Inst())
    // but is disabled before its first frame.
    GameContral* LevelWithBlock(CutBlock* block) {
        kiln::GameObject* go = world->CreateGameObject("Level");
        auto* level = go->AddComponent<GameContral>();
        level->SetEnabled(false);
        level->cutBlock = block;
        return level;
    }

    // A block laid out as the block prefab is: marker children, a display and a Group of
    // nx x ny cubes of 0.25 at its origin (none when nx is 0).
    CutBlock* BuildBlock(int nx, int ny,
                         std::vector<float> needPower = {100, 200, 300, 450, 9999}) {
        world->BeginConstruction();
        kiln::GameObject* root = world->CreateGameObject("Block");
        for (const char* child : {"StartPoint", "LiquidEnter", "NextPoint"})
            world->CreateGameObject(child, root->transform());
        root->transform()->Find("NextPoint")->SetLocalPosition({0, -8, 0});
        kiln::GameObject* tools = world->CreateGameObject("CutTools", root->transform());
        for (int i = 0; i < 5; ++i)
            world->CreateGameObject("Tool" + std::to_string(i), tools->transform());
        kiln::GameObject* display = world->CreateGameObject("Display", root->transform());
        world->CreateGameObject("Progress", display->transform())->AddComponent<kiln::ui::Image>();
        for (const char* label : {"Scale", "CurrentLV", "NextLV"})
            world->CreateGameObject(label, display->transform())->AddComponent<kiln::ui::Text>();
        if (nx > 0) {
            kiln::GameObject* cubes = world->CreateGameObject("Cubes", root->transform());
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    kiln::GameObject* c = world->CreateGameObject(
                        "C" + std::to_string(i) + "_" + std::to_string(j), cubes->transform());
                    c->transform()->SetLocalPosition({0.25f * i, 0.25f * j, 0});
                    c->transform()->SetLocalScale({0.25f, 0.25f, 0.25f});
                }
            cubes->AddComponent<Group>()->Creat();
        }
        auto* block = root->AddComponent<CutBlock>();
        block->NeedPower = std::move(needPower);
        world->EndConstruction(root);
        return block;
    }

    BaseCube* CubeAt(CutBlock* block, int i, int j) {
        kiln::Transform* t =
            block->transform()->Find("Cubes/C" + std::to_string(i) + "_" + std::to_string(j));
        return t ? t->gameObject()->GetComponent<BaseCube>() : nullptr;
    }

    // A cutting tool as the runner carries one: a kinematic body, the hand with its level and
    // powers, an "AttackPoint" and an edge (a trigger sphere of `radius`) that reports.
    CuttingHand* BuildHand(const kiln::Vector3& at, float power = 16, float radius = 0.3f) {
        world->BeginConstruction();
        kiln::GameObject* go = world->CreateGameObject("Hand");
        go->transform()->SetPosition(at);
        go->AddComponent<kiln::Rigidbody>()->SetKinematic(true);
        world->CreateGameObject("AttackPoint", go->transform());
        kiln::GameObject* edge = world->CreateGameObject("Edge", go->transform());
        edge->SetLayer(10);
        edge->AddComponent<ChildTriggerEvent>();
        auto* capsule = edge->AddComponent<kiln::CapsuleCollider>();
        capsule->SetTrigger(true);
        capsule->SetRadius(radius);
        capsule->SetHeight(2 * radius);
        auto* hand = go->AddComponent<CuttingHand>();
        hand->LV = 1;
        hand->PowerList = {power, power, power, power, power, power};
        world->EndConstruction(go);
        return hand;
    }

    static float Money() { return DataContral::CurrentWorld()->Money(); }
    static float Income() { return DataContral::CurrentWorld()->Income.Value(); }

    void Frames(int n, double dt = 1.0 / 60) { world->StepFrames(n, dt); }

    std::unique_ptr<kiln::World> world;
    MainPanel* main = nullptr;

  private:
    std::unique_ptr<kiln::SaveStore> store_;
};

}  // namespace meltrun::testing
