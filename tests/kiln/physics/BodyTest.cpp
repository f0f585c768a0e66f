// Rigid bodies (gravity, kinematic, forces, explosions, sleep) and the ragdoll.
#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "kiln/core/Log.h"
#include "kiln/physics/Ragdoll.h"

namespace kiln::test {
namespace {

TEST(PhysicsBody, DynamicBodiesFallAndRestKinematicOnesStay) {
    World world;
    // Centred at -0.5 and 1 high, so its top is at y = 0 and a unit crate at rest has its centre
    // at 0.5.
    MakeBox(world, "Floor", {0, -0.5f, 0}, {20, 1, 20}, false);
    GameObject* crate = MakeBox(world, "Crate", {0, 3, 0}, {1, 1, 1}, false);
    crate->AddComponent<Rigidbody>();
    GameObject* floating = MakeBox(world, "Floating", {5, 3, 0}, {1, 1, 1}, false);
    floating->AddComponent<Rigidbody>()->SetUseGravity(false);
    GameObject* held = MakeBox(world, "Held", {-5, 3, 0}, {1, 1, 1}, false);
    Rigidbody* heldBody = MakeKinematic(held);
    world.StepFrames(150, kStep);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);  // resting on the floor
    EXPECT_NEAR(floating->transform()->position().y, 3.0f, 1e-4f);
    // Forces do not move a kinematic body, not even a large impulse. The height is compared
    // exactly because nothing should write to it.
    heldBody->AddForce({0, 1000, 0}, ForceMode::Impulse);
    world.StepFrames(10, kStep);
    EXPECT_EQ(held->transform()->position().y, 3.0f);
    // Teleporting a dynamic body through its transform moves the simulated body.
    crate->transform()->SetPosition({0, 10, 0});
    world.Step(kStep);
    EXPECT_GT(crate->transform()->position().y, 9.9f);
}

TEST(PhysicsBody, ForcesAndImpulsesMoveDynamicBodies) {
    World world;
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one step, mass 2, vector 10 along x
    };
    // Force is divided by mass and spread over the step: 10 / 2 * 0.02 = 0.1. Acceleration leaves
    // out the mass (0.2), Impulse leaves out the time (5), and VelocityChange leaves out both
    // (10). Gravity and drag are off so that nothing else adds to the speed.
    const Case cases[] = {{ForceMode::Force, 10.0f / 2 * 0.02f},
                          {ForceMode::Acceleration, 10.0f * 0.02f},
                          {ForceMode::Impulse, 10.0f / 2},
                          {ForceMode::VelocityChange, 10.0f}};
    for (const Case& c : cases) {
        GameObject* g = MakeSphere(world, "Ball", {0, 0, 0}, 0.5f, false);
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetMass(2);
        rb->SetUseGravity(false);
        rb->SetDrag(0);
        rb->AddForce({10, 0, 0}, c.mode);
        world.Step(kStep);
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-3f) << static_cast<int>(c.mode);
        Destroy(g);
        // Lets the destroyed ball leave the simulation before the next one is made at the same
        // spot, where the two would push each other apart.
        world.Step(kStep);
    }
}

TEST(PhysicsBody, ExplosionPushesNearerBodiesHarderAndWakesSleepers) {
    World world;
    Physics::SetGravity({0, 0, 0});
    auto make = [&](const char* name, Vector3 at) {
        GameObject* g = MakeSphere(world, name, at, 0.25f, false);
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetDrag(0);
        return rb;
    };
    Rigidbody* nearBody = make("Near", {1, 0, 0});
    Rigidbody* farBody = make("Far", {0, 0, -3});
    Rigidbody* outside = make("Outside", {0, 6, 0});
    world.Step(kStep);
    // Put to sleep by hand, so the check after the blast shows that the explosion itself wakes a
    // body.
    nearBody->Sleep();
    ASSERT_TRUE(nearBody->IsSleeping());
    for (Rigidbody* rb : {nearBody, farBody, outside})
        rb->AddExplosionForce(100, {0, 0, 0}, 5, 0, ForceMode::Impulse);
    world.Step(kStep);
    EXPECT_FALSE(nearBody->IsSleeping());
    const Vector3 vNear = nearBody->velocity(), vFar = farBody->velocity();
    EXPECT_GT(vNear.x, 0);  // away from the centre
    EXPECT_LT(vFar.z, 0);
    // The push falls off in a straight line to zero at radius 5, measured to the body's centre: at
    // distance 1 it is 100 * 0.8 = 80, at distance 3 it is 40. The body at distance 6 gets none.
    EXPECT_NEAR(glm::length(vNear), 100 * (1 - 1 / 5.0f), 1e-2f);
    EXPECT_NEAR(glm::length(vFar), 100 * (1 - 3 / 5.0f), 1e-2f);
    EXPECT_EQ(glm::length(outside->velocity()), 0.0f);
}

TEST(PhysicsBody, SolidKinematicMoverPushesDynamicBodies) {
    World world;
    Physics::SetGravity({0, 0, 0});
    GameObject* pusher = MakeBox(world, "Pusher", {-2, 0, 0}, {1, 1, 1}, false);
    MakeKinematic(pusher);
    GameObject* ball = MakeSphere(world, "Ball", {0, 0, 0}, 0.5f, false);
    ball->AddComponent<Rigidbody>();
    for (int i = 0; i < 50; ++i) {
        // 50 moves of 0.05 take the pusher from x = -2 to 0.5. Its front face starts at -1.5,
        // meets the ball's edge at -0.5 after 20 steps and ends at 1, so the ball's centre has to
        // be well past 0.5 unless the two went through each other.
        pusher->transform()->Translate({0.05f, 0, 0});
        world.Step(kStep);
    }
    EXPECT_GT(ball->transform()->position().x, 0.5f);
}

TEST(PhysicsBody, LayerMatrixKeepsBodiesApart) {
    World world;
    GameObject* floor = MakeBox(world, "Floor", {0, -0.5f, 0}, {20, 1, 20}, false);
    floor->SetLayer(6);
    GameObject* ghost = MakeSphere(world, "Ghost", {0, 2, 0}, 0.5f, false);
    ghost->SetLayer(7);
    ghost->AddComponent<Rigidbody>();
    Physics::IgnoreLayerCollision(6, 7);
    world.StepFrames(100, kStep);
    // The floor fills y from -1 to 0, so a centre below -1 means the ball went right through and
    // did not merely sink in.
    EXPECT_LT(ghost->transform()->position().y, -1.0f);
}

// A dynamic crate whose only solid is a child box, dropped onto a 2 x 2 platform.
struct CrateOnPlatform {
    explicit CrateOnPlatform(World& world) {
        MakeBox(world, "Platform", {0, -0.5f, 0}, {2, 1, 2}, false);
        crate = world.CreateGameObject("Crate");
        crate->transform()->SetPosition({0, 1, 0});
        body = crate->AddComponent<Rigidbody>();
        // The position is in world space, so the box sits exactly on the crate's origin and a
        // crate at rest reads a height of 0.5. The body is added before this collider exists, so
        // it has to pick up a child that arrives later.
        part = MakeBox(world, "Part", {0, 1, 0}, {1, 1, 1}, false, crate->transform());
    }
    float height() const { return crate->transform()->position().y; }
    GameObject* crate;
    Rigidbody* body;
    GameObject* part;
};

TEST(PhysicsBody, ColliderMovedWithinItsBodyCollidesAtItsNewPlace) {
    World world;
    CrateOnPlatform c(world);
    world.StepFrames(150, kStep);
    ASSERT_NEAR(c.height(), 0.5f, 0.05f);
    // Needed for the next part to mean anything: the moved collider must wake a body that is
    // really asleep.
    ASSERT_TRUE(c.body->IsSleeping());
    // The box moves out over the edge: the sleeping crate wakes and falls past the platform.
    c.part->transform()->SetLocalPosition({3, 0, 0});
    // The box now covers x from 2.5 to 3.5 while the platform ends at 1, so nothing is left under
    // the crate.
    world.StepFrames(60, kStep);
    EXPECT_LT(c.height(), -2.0f);
    EXPECT_NEAR(c.part->transform()->position().x, c.crate->transform()->position().x + 3, 1e-3f);
}

TEST(PhysicsBody, BodyToggledKinematicHoldsThenFallsAndLandsAgain) {
    World world;
    CrateOnPlatform c(world);
    c.crate->transform()->SetPosition({0, 4, 0});
    world.StepFrames(10, kStep);
    c.body->SetKinematic(true);
    world.Step(kStep);
    // Read one step after the switch, so the 20 steps that follow must leave the height exactly
    // the same. A kinematic body keeps neither its fall nor its gravity.
    const float held = c.height();
    world.StepFrames(20, kStep);
    EXPECT_EQ(c.height(), held);
    c.body->SetKinematic(false);
    world.StepFrames(150, kStep);
    EXPECT_NEAR(c.height(), 0.5f, 0.05f);  // fell and came to rest on the platform
    // And once more, so the body is remade from its kept shapes.
    c.body->SetKinematic(true);
    c.crate->transform()->SetPosition({0, 4, 0});
    world.Step(kStep);
    c.body->SetKinematic(false);
    world.StepFrames(150, kStep);
    EXPECT_NEAR(c.height(), 0.5f, 0.05f);
}

// A body moving and spinning far from the origin: its colliders follow it every step, and
// the rounding of world poses there must not pass for a collider moving within the body.
TEST(PhysicsBody, MovingBodyKeepsItsShapeFromStepToStep) {
    World world;
    Physics::SetGravity({0, 0, 0});
    GameObject* tumbler = world.CreateGameObject("Tumbler");
    // Near 4000 a float can only step by about 0.00024, so a collider's place within its body,
    // worked out from world poses, comes back slightly different each step. The uneven scale and
    // the turned arm add to that rounding.
    tumbler->transform()->SetPosition({2000, -3000, 4000});
    tumbler->transform()->SetEulerAngles({10, 20, 30});
    tumbler->transform()->SetLocalScale({1.5f, 1, 0.5f});
    auto* body = tumbler->AddComponent<Rigidbody>();
    body->SetDrag(0);
    body->SetAngularDrag(0);
    auto* own = tumbler->AddComponent<BoxCollider>();
    own->SetCenter({0, 0.3f, 0});
    GameObject* arm = MakeSphere(world, "Arm", {0, 0, 0}, 0.3f, false, tumbler->transform());
    arm->transform()->SetLocalPosition({1, 0.5f, 0});
    arm->transform()->SetLocalEulerAngles({0, 45, 0});
    body->SetVelocity({3, -7, 5});
    body->SetAngularVelocity({1, 2, 3});
    auto& physics = world.GetService<PhysicsWorld>();
    // The first step builds the body, so it is left out of the count that follows.
    world.Step(kStep);
    size_t rebuilt = 0;
    for (int i = 0; i < 100; ++i) {
        world.Step(kStep);
        rebuilt += physics.stats().bodiesRebuilt;
    }
    EXPECT_EQ(rebuilt, 0u);
    // A sleeping body would have nothing to follow, and the zero rebuilds above would prove
    // little.
    EXPECT_FALSE(body->IsSleeping());
}

GameObject* MakeCharacter(World& world, bool withRootCapsule) {
    GameObject* root = world.CreateGameObject("Runner");
    root->transform()->SetPosition({0, 1, 0});
    MakeKinematic(root);
    if (withRootCapsule) root->AddComponent<CapsuleCollider>();
    // Positions are in world space although the parts are children. The head hangs from the torso
    // and the legs from the root, so the search for parts has to go deeper than one level.
    GameObject* torso =
        MakeBox(world, "Torso", {0, 1.5f, 0}, {0.6f, 0.8f, 0.3f}, false, root->transform());
    MakeSphere(world, "Head", {0, 2.2f, 0}, 0.2f, false, torso->transform());
    MakeBox(world, "Legs", {0, 0.6f, 0}, {0.5f, 0.9f, 0.3f}, false, root->transform());
    return root;
}

TEST(PhysicsRagdoll, DeadCharacterFallsAndTumblesAliveOneStandsAgain) {
    World world;
    MakeBox(world, "Floor", {0, -0.5f, 0}, {20, 1, 20}, false);
    GameObject* root = MakeCharacter(world, true);
    auto* ragdoll = root->AddComponent<Ragdoll>();
    // Torso, head and legs. The root's own capsule is not a part: it is switched off while the
    // character is dead, so the falling parts do not hit it, and on again when alive.
    ASSERT_EQ(ragdoll->parts().size(), 3u);
    Transform* head = root->transform()->Find("Torso/Head");
    Transform* torso = root->transform()->Find("Torso");
    world.StepFrames(50, kStep);
    EXPECT_NEAR(head->position().y, 2.2f, 1e-4f);  // alive: held up

    ragdoll->SetState(Ragdoll::kDead);
    // Knock it over, as a hit would.
    torso->GetComponent<Rigidbody>()->AddForce({3, 0, 0}, ForceMode::VelocityChange);
    world.StepFrames(150, kStep);
    EXPECT_LT(head->position().y, 1.0f);
    EXPECT_GT(head->position().y, 0.0f);  // on the floor, not through it
    EXPECT_GT(std::fabs(glm::dot(torso->rotation(), Quaternion(1, 0, 0, 0))), 0.0f);
    // The dot product with the identity rotation is the cosine of half the angle turned, so a
    // value below 0.99 means more than about 16 degrees. The absolute value is needed because a
    // quaternion and its negative are the same rotation.
    EXPECT_LT(std::fabs(glm::dot(torso->rotation(), Quaternion(1, 0, 0, 0))), 0.99f);  // tumbled
    EXPECT_FALSE(root->GetComponent<CapsuleCollider>()->enabled());

    // Going back to alive must undo the fall: the parts turn kinematic again and return to their
    // standing pose, which puts the head at 2.2 once more.
    ragdoll->SetState(Ragdoll::kAlive);
    world.StepFrames(20, kStep);
    EXPECT_NEAR(head->position().y, 2.2f, 1e-3f);
    EXPECT_TRUE(torso->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(root->GetComponent<CapsuleCollider>()->enabled());
}

TEST(PhysicsRagdoll, ListedPartsOnlyAndBadStateRejected) {
    World world;
    GameObject* root = MakeCharacter(world, false);
    Transform* legs = root->transform()->Find("Legs");
    auto* ragdoll = root->AddComponent<Ragdoll>();
    // An explicit list replaces the parts found by search, so the torso must stay at 1.5 while the
    // legs drop from 0.6.
    ragdoll->SetParts({legs});
    LogCapture log;
    // A state out of range is logged and must not spoil the ragdoll: the valid change to kDead
    // just after it still works.
    ragdoll->SetState(7);
    EXPECT_TRUE(log.Contains("state must be 0"));
    ragdoll->SetState(Ragdoll::kDead);
    world.StepFrames(30, kStep);
    EXPECT_LT(legs->position().y, 0.0f);  // no floor: it falls away
    EXPECT_NEAR(root->transform()->Find("Torso")->position().y, 1.5f, 1e-4f);
}

}  // namespace
}  // namespace kiln::test
