// The physics component types in prefabs: every type loads with its fields, and the shapes
// reach the physics world through the setters.
#include "EngineFixture.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/Log.h"
#include "kiln/physics/Colliders.h"
#include "kiln/physics/Physics.h"
#include "kiln/physics/Ragdoll.h"
#include "kiln/physics/Rigidbody.h"

using namespace kiln;
using engine_fixture::EngineComponentsTest;

// The getters come first, but they could pass even if the physics world never saw the shapes. The
// queries at the end close that gap.
TEST_F(EngineComponentsTest, PhysicsTypesTakeTheirFieldsAndTheShapesAreLive) {
    auto* box = Part<BoxCollider>("Block");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(box->size(), Vector3(2, 1, 4));
    EXPECT_EQ(box->center(), Vector3(0, 0.5f, 0));

    auto* ball = Part<SphereCollider>("Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_FLOAT_EQ(ball->radius(), 0.75f);
    auto* body = Part<Rigidbody>("Ball");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FLOAT_EQ(body->mass(), 3);
    EXPECT_FALSE(body->useGravity());
    EXPECT_FLOAT_EQ(body->drag(), 0.5f);
    EXPECT_FLOAT_EQ(body->angularDrag(), 0.1f);
    EXPECT_EQ(body->selfCollisionGroup(), 4);

    auto* pill = Part<CapsuleCollider>("Pill");
    ASSERT_NE(pill, nullptr);
    EXPECT_FLOAT_EQ(pill->radius(), 0.3f);
    EXPECT_FLOAT_EQ(pill->height(), 1.8f);
    EXPECT_EQ(pill->direction(), 2);

    auto* hull = Part<MeshCollider>("Hull");
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->vertices().size(), 4u);

    auto* doll = Part<Ragdoll>("Doll");
    ASSERT_NE(doll, nullptr);
    EXPECT_FLOAT_EQ(doll->partMass, 2.5f);
    EXPECT_EQ(doll->parts().size(), 1u);

    // The shapes reached the physics world: queries see them where the fields put them.
    world.Step(0.02);
    // A length of 4 puts the ends at z = -2 and 2, so a tiny query at 1.9 hits and one at 2.1
    // misses. Were the size taken as half lengths, the box would reach z = 4 and the second query
    // would hit too.
    const auto atBlockTop = Physics::OverlapBox({0, 0.5f, 1.9f}, {0.01f, 0.01f, 0.01f});
    ASSERT_EQ(atBlockTop.size(), 1u) << "the box is 4 long, centred 0.5 up";
    EXPECT_EQ(atBlockTop[0], box);
    EXPECT_TRUE(Physics::OverlapBox({0, 0.5f, 2.1f}, {0.01f, 0.01f, 0.01f}).empty());
    // The top of the ball is at y = 1 + 0.75 = 1.75, so a query at 1.7 is just inside it.
    const auto atBall = Physics::OverlapSphere({10, 1.7f, 0}, 0.01f);
    ASSERT_EQ(atBall.size(), 1u) << "radius 0.75 around (10, 1, 0)";
    EXPECT_EQ(atBall[0], ball);
    EXPECT_EQ(ball->attachedRigidbody(), body);
}

TEST_F(EngineComponentsTest, ColliderFieldsWriteBackInPrefabForm) {
    const ComponentType* boxType = ComponentRegistry::Instance().Find("BoxCollider");
    ASSERT_NE(boxType, nullptr);
    const nlohmann::json box = boxType->WriteFields(*Part<BoxCollider>("Block"));
    // Vectors are written as plain arrays. The JSON library compares numbers by value, so 2 and
    // 2.0 count as equal here.
    EXPECT_EQ(box["size"], nlohmann::json({2, 1, 4}));
    EXPECT_EQ(box["center"], nlohmann::json({0, 0.5, 0}));
    EXPECT_EQ(box["isTrigger"], true);
}

TEST(LayerCollisionRulesPrefab, RulesApplyWhenTheObjectWakesAndBadOnesAreSkipped) {
    kiln::RegisterEngineComponents();
    World world;
    const nlohmann::json doc = {
        {"name", "Rules"},
        {"components",
         {{{"type", "LayerCollisionRules"},
           {"fields",
            {{"ignore", {{10, 12}, {3}, {1, 40}}}, {"meetsOnly", {{6, 11, 2}, {-1, 4}}}}}}}}};
    std::string error;
    // The document nests no other prefab, so an empty loader is enough. The bad rules still parse,
    // since they are lists of integers; they are refused when the object wakes.
    PrefabPtr prefab = ParsePrefab("Inline/Rules", "Inline/Rules.json", doc, {}, error);
    ASSERT_NE(prefab, nullptr) << error;
    // Capturing starts after parsing, so the errors counted below come from building and waking
    // the object.
    LogCapture log;
    ASSERT_NE(Instantiate(world, *prefab), nullptr);
    // [3] names no second layer, 40 is above the highest layer, 31, and -1 is below 0. Each bad
    // rule gives one error and the good ones beside it still apply.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 3u) << "[3], [1, 40] and [-1, 4]";
    EXPECT_TRUE(log.Contains("Rules"));

    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 12));
    // A rule given as 10, 12 also holds for 12, 10.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(12, 10));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(10, 0));
    // In [6, 11, 2] the first layer, 6, goes on meeting 11 and 2 and ignores the rest.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(6, 11));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(6, 2));
    // A sample of the remaining layers, with both ends of the range and layer 6 itself, which is
    // not on its own list.
    for (int other : {0, 6, 7, 9, 31})
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(6, other)) << other;
    // Layer 1 comes from [1, 40] and layer 4 from [-1, 4]; neither valid half may leave a trace.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(1, 4)) << "skipped rules change nothing";
}
