// The flamethrower: its discrete hits, at their interval, on the first meltable in front of
// the tip; and its reach, which Length gates can shorten but never turn inside out.
#include <gtest/gtest.h>

#include "game/runner/Flamethrower.h"
#include "game/runner/IFlame.h"
#include "game/runner/RunPlayer.h"
#include "kiln/physics/Colliders.h"
#include "tests/game/runner/RunnerFixture.h"

using namespace meltrun;

namespace {

struct CountingMelt : kiln::Component, IMelt {
    std::vector<float> hits;
    void LongAttack(float) override {}
    void OnceAttack(float power) override { hits.push_back(power); }
};

CountingMelt* PlaceMeltable(kiln::World& world, int layer, const kiln::Vector3& at) {
    kiln::GameObject* go = world.CreateGameObject("Meltable");
    go->SetLayer(layer);
    go->transform()->SetPosition(at);
    go->AddComponent<kiln::BoxCollider>()->SetTrigger(true);
    return go->AddComponent<CountingMelt>();
}

}  // namespace

TEST(Flamethrower, HitsTheMeltableInFrontOfTheTipOncePerIntervalRoundedUpToWholeFrames) {
    kiln::World world;
    RunPlayer* player = meltrun::testing::BuildRunner(world);
    player->RefreshHand();  // one hand
    Flamethrower* hand = player->Flamethrowers[0];
    hand->RefreshData(7, 0.25f, 2);  // the tip two units ahead
    CountingMelt* melt = PlaceMeltable(world, 7, {0, 0, 2});
    CountingMelt* elsewhere = PlaceMeltable(world, 0, {0, 0, 2.2f});
    world.StepFrames(20, 1.0 / 16);  // 0.25 s is four frames: a hit on every fifth
    EXPECT_EQ(melt->hits, (std::vector<float>{7, 7, 7, 7}));
    EXPECT_TRUE(elsewhere->hits.empty()) << "discrete hits look only at layer 7";

    hand->gameObject()->SetActive(false);
    world.StepFrames(20, 1.0 / 16);
    EXPECT_EQ(melt->hits.size(), 4u) << "a put-away flame does not hit";
}

TEST(FlameReach, StaysPositiveWhateverTheLengthGatesTook) {
    struct Case {
        float length;
        float reach;
    };
    for (const Case c : {Case{1.0f, 1.0f}, Case{0.5f, 0.5f}, Case{0.0f, 0.1f}, Case{-2.0f, 0.1f}}) {
        kiln::World world;
        RunPlayer* player = meltrun::testing::BuildRunner(world);
        Flamethrower* hand = player->Flamethrowers[0];
        hand->RefreshData(5, 1, c.length);
        EXPECT_FLOAT_EQ(hand->AttLength, c.reach) << c.length;
        EXPECT_FLOAT_EQ(hand->Fire->localScale().z, c.reach) << "the flame body is never inverted";
    }
}
