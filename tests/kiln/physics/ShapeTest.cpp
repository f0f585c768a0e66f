// Shapes: exact box/sphere overlap, degenerate input, bounds, following the transform.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PhysicsTestUtil.h"
#include "kiln/core/Log.h"

namespace kiln::test {
namespace {

// Gaps between true surfaces: overlapping, within the touch tolerance, just beyond it, clear.
const float kGaps[] = {-0.001f, Physics::kTouchTolerance / 2, Physics::kTouchTolerance * 2, 0.001f};

// Where a sphere of radius r sits relative to a unit box at the origin: along a face
// normal, across an edge, or off a corner, at `gap` from the box's true surface.
Vector3 SpherePlace(int feature, float r, float gap) {
    // Both tables are indexed by `feature`: 0 is the face, 1 the edge, 2 the corner, the same
    // order as the names in the test below. The directions are unit length, so `r + gap` in the
    // return is a true distance.
    const Vector3 dirs[3] = {glm::normalize(Vector3(1, 0, 0)), glm::normalize(Vector3(1, 1, 0)),
                             glm::normalize(Vector3(1, 1, 1))};
    const Vector3 surface[3] = {{0.5f, 0, 0}, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f}};
    // The nearest box point is pushed out along its direction. For the edge with r 0.3 and gap
    // 0.001, x and y each become 0.5 + 0.301 * 0.7071, about 0.713, which leaves the sphere's
    // surface 0.001 from the edge.
    return surface[feature] + dirs[feature] * (r + gap);
}

// Comparing bounds alone would fail here. Off a corner with gap 0.001 the sphere's centre is about
// 0.674 on each axis, so its bounds start near 0.374, well inside the box's 0.5, although the two
// surfaces are apart.
TEST(PhysicsShape, BoxAndSphereTouchExactlyWhenTheirTrueShapesDo) {
    const char* features[] = {"face", "edge", "corner"};
    for (bool rotated : {false, true}) {
        for (int f = 0; f < 3; ++f) {
            for (float gap : kGaps) {
                SCOPED_TRACE(std::string(features[f]) + (rotated ? " rotated" : "") + " gap " +
                             std::to_string(gap));
                World world;
                GameObject* box = MakeBox(world, "Box", {0, 0, 0}, {1, 1, 1}, true);
                const Quaternion turn = math::Euler({0, 30, 0});
                // The box is centred on the origin, so turning it and the ball's offset by the
                // same rotation keeps the gap unchanged and only the orientation differs.
                if (rotated) box->transform()->SetRotation(turn);
                const Vector3 offset = SpherePlace(f, 0.3f, gap);
                const Vector3 at = rotated ? turn * offset : offset;
                GameObject* ball = MakeSphere(world, "Ball", at, 0.3f, true);
                // One side of the pair needs a body, since two colliders without bodies report no
                // contacts. Being kinematic, the ball also stays exactly where the gap was
                // computed.
                MakeKinematic(ball);
                auto* log = box->AddComponent<TriggerRecorder>();
                world.Step(kStep);
                // Half the tolerance still counts as touching although the surfaces are slightly
                // apart; twice the tolerance doesn't.
                const bool touching = gap <= Physics::kTouchTolerance;
                EXPECT_EQ(log->Count('E'), touching ? 1 : 0);
                // Queries agree with contacts.
                EXPECT_EQ(Physics::OverlapSphere(at, 0.3f, Physics::AllLayers).size(),
                          touching ? 2u : 1u);
                // This query passes no rotation, so it can stand in for the box only in the
                // unrotated rounds.
                if (!rotated) {
                    const Vector3 half(0.5f);
                    const auto hits = Physics::OverlapBox({0, 0, 0}, half);
                    // The box itself lies in the query volume and is found in either case, so the
                    // ball makes the difference between one hit and two.
                    EXPECT_EQ(hits.size(), touching ? 2u : 1u);
                }
            }
        }
    }
}

// A vertical edge of B points at the flat x face of A. Their bounds and true shapes meet at the
// same distance here, which makes the expected gap easy to compute.
TEST(PhysicsShape, TwoBoxesTouchExactlyAcrossRotations) {
    for (float gap : kGaps) {
        World world;
        GameObject* a = MakeBox(world, "A", {0, 0, 0}, {1, 1, 1}, true);
        // Turned 45 degrees about y: its edge reaches sqrt(0.5) along x.
        const float reach = std::sqrt(0.5f);
        // A's face is at 0.5 and B's edge reaches 0.7071 back towards it, so B's centre sits at
        // about 1.2071 plus the gap.
        GameObject* b = MakeBox(world, "B", {0.5f + reach + gap, 0, 0}, {1, 1, 1}, false);
        b->transform()->SetEulerAngles({0, 45, 0});
        MakeKinematic(b);
        auto* log = a->AddComponent<TriggerRecorder>();
        world.Step(kStep);
        EXPECT_EQ(log->Count('E'), gap <= Physics::kTouchTolerance ? 1 : 0) << "gap " << gap;
    }
}

// Unit boxes turned about several axes. Each separated pose is apart along exactly one of
// the fifteen separating axes (named in the case), so a test that leaves out any axis
// reports a contact there; the touching poses are the same turns moved closer.
TEST(PhysicsShape, BoxesTurnedAboutSeveralAxesTouchOnlyWhenNoAxisSeparatesThem) {
    // The turns are Euler angles in degrees. Both boxes have size 1, and A stays at the origin, so
    // `positionB` is also the offset between the centres.
    struct Case {
        const char* name;
        Vector3 turnA;
        Vector3 turnB;
        Vector3 positionB;
        bool touching;
    };
    // Each touching pose is a separated one with B's offset multiplied by 0.7: {1.1, -1.0, 0.9}
    // becomes {0.77, -0.7, 0.63} with the same turns. A test that never reports a contact would
    // therefore fail as well.
    const Case cases[] = {
        {"apart along B's y face", {0, 0, 0}, {5, 247, 336}, {0.9f, -1.1f, -0.3f}, false},
        {"apart along B's y face, another turn",
         {0, 0, 0},
         {168, 128, 238},
         {1.1f, -1.0f, 0.9f},
         false},
        {"apart along A's x face", {0, 0, 0}, {121, 63, 214}, {-1.6f, -0.1f, -0.4f}, false},
        {"apart along A's x edge by B's x edge",
         {0, 0, 0},
         {339, 217, 228},
         {0.2f, 1.3f, -1.3f},
         false},
        {"both turned, apart along A's y face",
         {271, 280, 310},
         {352, 176, 301},
         {-1.3f, -0.3f, -1.1f},
         false},
        {"both turned, apart along B's y face",
         {279, 19, 87},
         {118, 196, 37},
         {0.8f, -0.8f, -1.3f},
         false},
        {"both turned, apart along A's y edge by B's z edge",
         {82, 211, 14},
         {55, 122, 65},
         {1.4f, 1.2f, -0.1f},
         false},
        {"closer: touching", {0, 0, 0}, {168, 128, 238}, {0.77f, -0.7f, 0.63f}, true},
        {"closer: touching across edges", {0, 0, 0}, {339, 217, 228}, {0.14f, 0.91f, -0.91f}, true},
        {"both turned, closer: touching",
         {82, 211, 14},
         {55, 122, 65},
         {0.98f, 0.84f, -0.07f},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        GameObject* a = MakeBox(world, "A", {0, 0, 0}, {1, 1, 1}, true);
        a->transform()->SetEulerAngles(c.turnA);
        GameObject* b = MakeBox(world, "B", c.positionB, {1, 1, 1}, false);
        b->transform()->SetEulerAngles(c.turnB);
        MakeKinematic(b);
        auto* log = a->AddComponent<TriggerRecorder>();
        world.Step(kStep);
        EXPECT_EQ(log->Count('E'), c.touching ? 1 : 0);
        // The query box is aligned with the world axes, so it matches A only where A has no turn.
        if (c.turnA == Vector3(0, 0, 0)) {
            // A query box in A's place agrees.
            const auto hits =
                Physics::OverlapBox({0, 0, 0}, Vector3(0.5f), 1 << 0, QueryTriggers::Ignore);
            // A is a trigger and the query ignores triggers, so B alone can be counted: one hit or
            // none, not two or one as in the sphere test.
            EXPECT_EQ(hits.size(), c.touching ? 1u : 0u);
        }
    }
}

// Each case breaks one thing on the object or its parent, then checks that the collider is named
// in the log, stays out of the simulation, and is invisible to both contacts and queries.
TEST(PhysicsShape, DegenerateShapesAreLoggedWithTheirPathAndSkipped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        // Receives the object "Bad", whose parent is "Level". It has to leave exactly one collider
        // on it, because the checks below look that collider up.
        std::function<void(GameObject*)> make;
        // Text the log must contain, so that the message gives the right reason and not just the
        // path.
        const char* fragment;
    };
    const Case cases[] = {
        {"zero box",
         [](GameObject* g) {
             g->AddComponent<BoxCollider>()->SetSize({0, 1, 1});
         },
         "size"},
        {"negative box",
         [](GameObject* g) {
             g->AddComponent<BoxCollider>()->SetSize({1, -1, 1});
         },
         "size"},
        {"nan box",
         [nan](GameObject* g) {
             g->AddComponent<BoxCollider>()->SetSize({1, nan, 1});
         },
         "size"},
        {"zero sphere", [](GameObject* g) { g->AddComponent<SphereCollider>()->SetRadius(0); },
         "radius"},
        {"negative capsule",
         [](GameObject* g) { g->AddComponent<CapsuleCollider>()->SetRadius(-1); }, "radius"},
        {"capsule axis", [](GameObject* g) { g->AddComponent<CapsuleCollider>()->SetDirection(3); },
         "direction"},
        {"3-vertex mesh",
         [](GameObject* g) {
             // Three points span only a triangle, so this fails on the vertex count.
             g->AddComponent<MeshCollider>()->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
         },
         "at least 4"},
        {"flat mesh",
         [](GameObject* g) {
             // Four points pass the count check, but all have z = 0, so the hull they span is
             // flat. This needs a check of its own.
             g->AddComponent<MeshCollider>()->SetVertices(
                 {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
         },
         "no volume"},
        {"empty mesh", [](GameObject* g) { g->AddComponent<MeshCollider>(); }, "at least 4"},
        {"zero scale",
         [](GameObject* g) {
             // The box's own size is left alone here; the scale of the transform is what flattens
             // it.
             g->transform()->SetLocalScale({1, 0, 1});
             g->AddComponent<BoxCollider>();
         },
         "zero scale"},
        {"nan position",
         [nan](GameObject* g) {
             g->transform()->SetLocalPosition({nan, 0, 0});
             g->AddComponent<SphereCollider>();
         },
         "NaN"},
        {"nan parent scale",
         [nan](GameObject* g) {
             // The bad value sits on the parent, yet the message must name the child, since that
             // is where the collider is.
             g->transform()->parent()->SetLocalScale({nan, 1, 1});
             g->AddComponent<BoxCollider>();
         },
         "NaN"},
        {"infinite position",
         [inf](GameObject* g) {
             g->transform()->SetLocalPosition({0, 0, -inf});
             g->AddComponent<SphereCollider>();
         },
         "infinite"},
        {"infinite parent scale",
         [inf](GameObject* g) {
             g->transform()->parent()->SetLocalScale({1, 1, inf});
             g->AddComponent<BoxCollider>();
         },
         "infinite"},
        {"nan rotation",
         [nan](GameObject* g) {
             g->transform()->SetLocalRotation(Quaternion(1, 0, nan, 0));
             g->AddComponent<BoxCollider>();
         },
         "NaN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // The capture has to exist before the case runs, so a message is caught whether it is
        // logged while the collider is set up or during a step.
        LogCapture log;
        GameObject* root = world.CreateGameObject("Level");
        GameObject* bad = world.CreateGameObject("Bad", root->transform());
        c.make(bad);
        // A kinematic trigger over it: a skipped collider must not report either.
        GameObject* probe = MakeSphere(world, "Probe", {0, 0, 0}, 2.0f, true);
        MakeKinematic(probe);
        auto* probeLog = probe->AddComponent<TriggerRecorder>();
        // Several steps are needed to show that the problem is reported once: a message repeated
        // on every step would give a count of three.
        world.StepFrames(3, kStep);
        EXPECT_EQ(log.Count("Level/Bad"), 1u) << "reported once, with the path";
        EXPECT_TRUE(log.Contains(c.fragment));
        EXPECT_FALSE(bad->GetComponent<Collider>()->isSimulated());
        EXPECT_TRUE(probeLog->events.empty());
        // The probe is the single hit. Its own collider is a valid trigger within the radius, so a
        // count of two would mean the bad collider had reached the query.
        ASSERT_EQ(Physics::OverlapSphere({0, 0, 0}, 5).size(), 1u);
    }
}

// The repair is followed directly by a query with no step between, so the query itself must pick
// up the changed size, and the recovery must be logged by then.
TEST(PhysicsShape, ColliderBecomesValidAgainWhenFixed) {
    World world;
    LogCapture log;
    GameObject* g = world.CreateGameObject("Crate");
    auto* box = g->AddComponent<BoxCollider>();
    box->SetSize({0, 1, 1});
    world.Step(kStep);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f).empty());
    box->SetSize({1, 1, 1});
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f).size(), 1u);
    EXPECT_TRUE(log.Contains("valid again"));
}

// After the first step the world isn't stepped again. Each query must therefore see the latest
// transform of the parent, although the collider sits on the child.
TEST(PhysicsShape, CollidersFollowPositionRotationAndScale) {
    World world;
    GameObject* parent = world.CreateGameObject("Parent");
    GameObject* child = MakeBox(world, "Child", {0, 0, 0}, {1, 1, 1}, false, parent->transform());
    child->transform()->SetLocalPosition({2, 0, 0});
    world.Step(kStep);
    EXPECT_EQ(Physics::OverlapSphere({2, 0, 0}, 0.1f).size(), 1u);
    parent->transform()->SetPosition({0, 3, 0});
    EXPECT_EQ(Physics::OverlapSphere({2, 3, 0}, 0.1f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({2, 0, 0}, 0.1f).empty());
    parent->transform()->SetLocalScale({2, 2, 2});  // child now at x=4, size 2
    // The scaled box spans x from 3 to 5. Had only its position been scaled, it would end at 4.5
    // and this small sphere at 4.95 would miss it.
    EXPECT_EQ(Physics::OverlapSphere({4.95f, 3, 0}, 0.01f).size(), 1u);
    parent->transform()->SetEulerAngles({0, 90, 0});  // +x turns to -z
    EXPECT_EQ(Physics::OverlapSphere({0, 3, -4}, 0.1f).size(), 1u);
    // The quarter turn carries the centre from {4, 3, 0} to {0, 3, -4} and maps the cube onto
    // itself, so its bounds stay 2 wide.
    const Bounds b = child->GetComponent<Collider>()->bounds();
    EXPECT_NEAR(b.center.z, -4, 1e-4f);
    EXPECT_NEAR(b.size().x, 2, 1e-4f);
    // The box now spans z from -5 to -3, so the closest point seen from z = 0 lies on the -3 side.
    EXPECT_NEAR(child->GetComponent<Collider>()->ClosestPointOnBounds({0, 3, 0}).z, -3, 1e-4f);
}

// Colliders of one size share their Bullet shape; rays read that shape, so each collider
// must still answer with its own size, also after another of that size changed.
TEST(PhysicsShape, CollidersOfOneSizeKeepTheirOwnShapeWhenOthersChange) {
    World world;
    // Measures a collider's size through a ray: shot straight down, it returns the height of the
    // hit. A miss gives -100, which no expected height comes near.
    auto top = [](float x) {
        RaycastHit hit;
        if (!Physics::Raycast({x, 10, 0}, {0, -1, 0}, hit)) return -100.0f;
        return hit.point.y;
    };
    GameObject* a = MakeBox(world, "A", {0, 0, 0}, {1, 1, 1}, false);
    GameObject* b = MakeBox(world, "B", {5, 0, 0}, {1, 1, 1}, false);
    auto addCapsule = [&](const char* name, float x, int axis) {
        GameObject* g = world.CreateGameObject(name);
        g->transform()->SetPosition({x, 0, 0});
        auto* capsule = g->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.25f);
        capsule->SetHeight(2);
        capsule->SetDirection(axis);
    };
    // Both capsules have the same radius and height and differ only in axis. The upright one tops
    // out at half its height, 1.0; the lying one at its radius, 0.25.
    addCapsule("Upright", 10, 1);
    addCapsule("Lying", 15, 0);
    world.Step(kStep);
    EXPECT_NEAR(top(0), 0.5f, 1e-3f);
    EXPECT_NEAR(top(5), 0.5f, 1e-3f);
    EXPECT_NEAR(top(10), 1.0f, 1e-3f);
    EXPECT_NEAR(top(15), 0.25f, 1e-3f);
    // A and B were the same size until now. Were a shared shape changed in place, A would also
    // answer 1.5 in the next checks instead of 0.5.
    b->GetComponent<BoxCollider>()->SetSize({3, 3, 3});
    world.Step(kStep);
    EXPECT_NEAR(top(0), 0.5f, 1e-3f);
    EXPECT_NEAR(top(5), 1.5f, 1e-3f);
    a->transform()->SetLocalScale({1, 2, 1});  // scaled, its shape is another size
    // B returns to the size A has just left through its scale, so A must answer 1.0 and B 0.5.
    b->GetComponent<BoxCollider>()->SetSize({1, 1, 1});
    world.Step(kStep);
    EXPECT_NEAR(top(0), 1.0f, 1e-3f);
    EXPECT_NEAR(top(5), 0.5f, 1e-3f);
}

// A collider alone at its size has its shape resized in place when it grows or shrinks (a
// snowball every frame). Each step goes through a size other colliders have, one nobody
// has, back again, and across kinds; every collider must answer with its own size each
// time, and a body resting on the ground must rest on its new size.
TEST(PhysicsShape, ResizedCollidersNeverLeaveOthersWithTheirOldSize) {
    World world;
    Physics::SetGravity({0, -10, 0});
    auto top = [](float x) {
        RaycastHit hit;
        if (!Physics::Raycast({x, 20, 0}, {0, -1, 0}, hit)) return -100.0f;
        return hit.point.y;
    };
    // The slab is 1 thick and centred at -0.5, which puts its upper face at y = 0. A ball resting
    // on it has its top at twice its radius.
    MakeBox(world, "Ground", {0, -0.5f, 0}, {100, 1, 100}, false);
    GameObject* grower = MakeSphere(world, "Grower", {0, 5, 0}, 0.5f, false);
    // The kinematic body holds the grower at y = 5. The twin has no body and stays put too, so
    // their tops are 5 plus their size; only the ball falls.
    MakeKinematic(grower);
    GameObject* twin = MakeSphere(world, "Twin", {5, 5, 0}, 0.5f, false);
    GameObject* ball = MakeSphere(world, "Ball", {10, 0.5f, 0}, 0.5f, false);
    ball->AddComponent<Rigidbody>();
    auto* growing = grower->GetComponent<SphereCollider>();
    auto* rolling = ball->GetComponent<SphereCollider>();
    struct Case {
        const char* name;
        float grower;  // radius; 0: a unit box instead
        float twin;
        float ball;
    };
    const Case cases[] = {
        {"all one size", 0.5f, 0.5f, 0.5f},
        {"one grows away from the shared size", 0.6f, 0.5f, 0.5f},
        {"it keeps growing alone", 0.7f, 0.5f, 0.5f},
        {"the body grows too", 0.7f, 0.5f, 0.8f},
        {"and again", 0.7f, 0.5f, 0.9f},
        {"another joins the grower's size", 0.7f, 0.7f, 0.9f},
        {"the grower leaves it there", 0.8f, 0.7f, 0.9f},
        {"back to the first size", 0.5f, 0.7f, 0.5f},
        {"the grower turns into a box", 0, 0.7f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.grower > 0) {
            growing->SetRadius(c.grower);
        } else if (growing) {
            // The pointer is cleared together with the destroyed sphere, so the swap runs once and
            // no later round can touch the old collider.
            world.Destroy(growing);
            growing = nullptr;
            grower->AddComponent<BoxCollider>();
        }
        twin->GetComponent<SphereCollider>()->SetRadius(c.twin);
        rolling->SetRadius(c.ball);
        // Gives the ball time to settle: a grown ball is pushed up out of the ground, and a shrunk
        // one drops, as from radius 0.9 to 0.5.
        for (int i = 0; i < 150; ++i)
            world.Step(kStep);
        EXPECT_NEAR(top(0), c.grower > 0 ? 5 + c.grower : 5.5f, 1e-3f);
        EXPECT_NEAR(top(5), 5 + c.twin, 1e-3f);
        // The wider tolerance allows for the small error of a simulated rest, while the other two
        // heights don't depend on one. For radius 0.8 the top is expected at 1.6.
        EXPECT_NEAR(top(10), 2 * c.ball, 0.02f);  // resting on the ground
    }
}

// No step is run, so bounds must be right as soon as the setters return. The three colliders share
// one object at {1, 2, 3}, which is added to each shape's own extent.
TEST(PhysicsShape, BoundsOfEachShape) {
    World world;
    GameObject* g = world.CreateGameObject("Shapes");
    g->transform()->SetPosition({1, 2, 3});
    auto* sphere = g->AddComponent<SphereCollider>();
    sphere->SetRadius(0.5f);
    sphere->SetCenter({0, 1, 0});
    auto* capsule = g->AddComponent<CapsuleCollider>();
    capsule->SetDirection(0);
    capsule->SetHeight(4);
    auto* mesh = g->AddComponent<MeshCollider>();
    mesh->SetVertices({{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 3}});
    EXPECT_EQ(sphere->bounds().center, Vector3(1, 3, 3));
    EXPECT_EQ(sphere->bounds().size(), Vector3(1));
    // The height of 4 includes the round ends and lies along x. The radius isn't set here, so the
    // 1 in y and z comes from its default.
    EXPECT_EQ(capsule->bounds().size(), Vector3(4, 1, 1));
    EXPECT_EQ(mesh->bounds().min(), Vector3(1, 2, 3));
    // The largest coordinate on each axis, {2, 1, 3}, plus the position {1, 2, 3}. No single
    // vertex lies at this corner.
    EXPECT_EQ(mesh->bounds().max(), Vector3(3, 3, 6));
    EXPECT_EQ(sphere->ClosestPointOnBounds({10, 3, 3}), Vector3(1.5f, 3, 3));
    sphere->SetEnabled(false);
    // A disabled collider reports empty bounds rather than its last ones.
    EXPECT_EQ(sphere->bounds().size(), Vector3(0));
}

TEST(PhysicsShape, RestingCollidersCostNothingPerStep) {
    World world;
    for (int i = 0; i < 200; ++i)
        MakeBox(world, "Cube", {static_cast<float>(i), 0, 0}, {1, 1, 1}, true);
    GameObject* mover = MakeSphere(world, "Mover", {0, 0, 0}, 0.4f, true);
    MakeKinematic(mover);
    world.Step(kStep);
    auto& physics = world.GetService<PhysicsWorld>();
    // The 200 cubes and the mover are all new, so the first step has to sync each of them once.
    // With nothing moved, the next step must sync none.
    EXPECT_EQ(physics.stats().synced, 201u);
    world.Step(kStep);
    EXPECT_EQ(physics.stats().synced, 0u);
    mover->transform()->SetPosition({50, 0, 0});
    world.Step(kStep);
    EXPECT_EQ(physics.stats().synced, 1u);
    // At x = 50 the mover spans 49.6 to 50.4, inside the cube that spans 49.5 to 50.5. The
    // neighbouring cubes are 0.1 away, so there is one contact.
    EXPECT_EQ(physics.stats().contacts, 1u);
    // A few near neighbours may be considered, but the number must not grow with the 200 cubes in
    // the world.
    EXPECT_LT(physics.stats().candidatePairs, 10u);
}

}  // namespace
}  // namespace kiln::test
