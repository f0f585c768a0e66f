// Which flame a collider belongs to: the first IFlame on its object, else on the nearest
// ancestor with one, whatever types were looked at before.
#include <gtest/gtest.h>

#include "game/runner/IFlame.h"
#include "kiln/core/Time.h"
#include "kiln/core/World.h"
#include "kiln/physics/Colliders.h"

using namespace meltrun;

namespace {
struct Plain : kiln::Component {};
struct OtherPlain : kiln::Component {};
struct FlameA : kiln::Component, IFlame {
    float LongPower() const override { return 1; }
    float OncePower() const override { return 1; }
};
struct FlameB : OtherPlain, IFlame {
    float LongPower() const override { return 2; }
    float OncePower() const override { return 2; }
};
}  // namespace

TEST(FlameLookup, FindsTheNearestFlameWhateverWasAskedBefore) {
    kiln::World world;
    kiln::GameObject* top = world.CreateGameObject("top");
    kiln::GameObject* mid = world.CreateGameObject("mid", top->transform());
    kiln::GameObject* tip = world.CreateGameObject("tip", mid->transform());
    auto* box = tip->AddComponent<kiln::BoxCollider>();
    tip->AddComponent<Plain>();
    mid->AddComponent<OtherPlain>();
    EXPECT_EQ(FindFlame(nullptr), nullptr);
    EXPECT_EQ(FindFlame(box), nullptr);  // every type on the chain seen, none a flame
    EXPECT_FALSE(FlameStepPower(box).has_value());

    auto* a = top->AddComponent<FlameA>();
    EXPECT_EQ(FindFlame(box), a);
    // A flame whose base was seen as no flame, and nearer.
    auto* b = mid->AddComponent<FlameB>();
    EXPECT_EQ(FindFlame(box), b);
    // A second object of a type known to be a flame, nearer still.
    auto* a2 = tip->AddComponent<FlameA>();
    EXPECT_EQ(FindFlame(box), a2);

    // On one object the first flame in component order wins.
    kiln::GameObject* pair = world.CreateGameObject("pair");
    auto* pairBox = pair->AddComponent<kiln::BoxCollider>();
    auto* first = pair->AddComponent<FlameB>();
    pair->AddComponent<FlameA>();
    EXPECT_EQ(FindFlame(pairBox), first);
    EXPECT_EQ(FlameStepPower(pairBox), 2 * static_cast<float>(kiln::Time::fixedDeltaTime()));
}
