// OverlapBox, OverlapSphere and Raycast: masks, triggers, order, edges and freshness.
#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"

namespace kiln::test {
namespace {

// Keeps the order of `cs`, so comparing the result with a list of names also checks the order of
// the hits.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs)
        out.push_back(c->gameObject()->name);
    return out;
}

TEST(PhysicsQuery, OverlapResultsComeInCreationOrderAndHonourMasks) {
    World world;
    // Created in an order unrelated to position.
    MakeBox(world, "C", {2, 0, 0}, {1, 1, 1}, false)->SetLayer(3);
    MakeSphere(world, "A", {0, 0, 0}, 0.5f, true);
    MakeBox(world, "B", {1, 0, 0}, {1, 1, 1}, false)->SetLayer(5);
    MakeBox(world, "Far", {10, 0, 0}, {1, 1, 1}, false);
    world.Step(kStep);
    using V = std::vector<std::string>;
    // The box spans x from -0.2 to 2.2, reaching A (up to 0.5), B (0.5 to 1.5) and C (from 1.5),
    // while Far starts at 9.5. Sorting by position would give A, B, C instead.
    EXPECT_EQ(Names(Physics::OverlapBox({1, 0, 0}, {1.2f, 0.5f, 0.5f})), (V{"C", "A", "B"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({1, 0, 0}, 1.2f)), (V{"C", "A", "B"}));
    const int only3and5 = (1 << 3) | (1 << 5);
    EXPECT_EQ(Names(Physics::OverlapBox({1, 0, 0}, {1.2f, 0.5f, 0.5f}, only3and5)), (V{"C", "B"}));
    // A never had its layer set, so finding it with bit 0 shows that objects start on layer 0.
    EXPECT_EQ(Names(Physics::OverlapSphere({1, 0, 0}, 1.2f, 1 << 0)), (V{"A"}));
    EXPECT_EQ(Names(Physics::OverlapBox({1, 0, 0}, {1.2f, 0.5f, 0.5f}, Physics::AllLayers,
                                        QueryTriggers::Ignore)),
              (V{"C", "B"}));
}

// The overloads that fill a caller's vector (kept between frames) replace what it held.
TEST(PhysicsQuery, OverlapIntoAVectorReplacesItsContents) {
    World world;
    MakeBox(world, "C", {2, 0, 0}, {1, 1, 1}, false);
    MakeSphere(world, "A", {0, 0, 0}, 0.5f, true);
    world.Step(kStep);
    using V = std::vector<std::string>;
    std::vector<Collider*> hits;
    EXPECT_EQ(Physics::OverlapSphere({1, 0, 0}, 1.2f, hits), 2u);
    EXPECT_EQ(Names(hits), (V{"C", "A"}));
    // `hits` still holds two colliders here. The box covers x from 1.8 to 2.2, inside C alone, so
    // appending instead of replacing would leave three.
    EXPECT_EQ(Physics::OverlapBox({2, 0, 0}, {0.2f, 0.2f, 0.2f}, hits), 1u);
    EXPECT_EQ(Names(hits), (V{"C"}));
    EXPECT_EQ(Physics::OverlapSphere({50, 0, 0}, 1, hits), 0u);
    EXPECT_TRUE(hits.empty());
    // Refills the vector so that the rejected query below has something to clear.
    hits = Physics::OverlapSphere({1, 0, 0}, 1.2f);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, -1, hits), 0u);  // bad radius: nothing, logged
    EXPECT_TRUE(hits.empty());
}

// CheckSphere says whether OverlapSphere would find anything; its answer kept from one
// query never leaks into the next (each case runs right after the one before).
TEST(PhysicsQuery, CheckSphereAnswersWhetherOverlapSphereFindsAny) {
    World world;
    MakeBox(world, "Solid", {2, 0, 0}, {1, 1, 1}, false)->SetLayer(3);
    MakeSphere(world, "Trigger", {0, 0, 0}, 0.5f, true);
    world.Step(kStep);
    struct Case {
        const char* name;
        Vector3 center;
        float radius;
        int mask;
        QueryTriggers triggers;
        bool found;
    };
    // The expected answer flips from each case to the next, so a result carried over from the case
    // before would fail. In the touching case the sphere reaches down to x = 3.1 - 0.6 = 2.5, the
    // +x face of the box.
    const Case cases[] = {
        {"both", {1, 0, 0}, 1.2f, Physics::AllLayers, QueryTriggers::Collide, true},
        {"nothing there", {50, 0, 0}, 1, Physics::AllLayers, QueryTriggers::Collide, false},
        {"the trigger", {0, 0, 0}, 0.1f, Physics::AllLayers, QueryTriggers::Collide, true},
        {"triggers left out", {0, 0, 0}, 0.1f, Physics::AllLayers, QueryTriggers::Ignore, false},
        {"touching the face", {3.1f, 0, 0}, 0.6f, Physics::AllLayers, QueryTriggers::Collide, true},
        {"masked off", {2, 0, 0}, 0.1f, 1 << 0, QueryTriggers::Collide, false},
        {"its layer", {2, 0, 0}, 0.1f, 1 << 3, QueryTriggers::Collide, true},
        {"bad radius", {2, 0, 0}, -1, Physics::AllLayers, QueryTriggers::Collide, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Physics::CheckSphere(c.center, c.radius, c.mask, c.triggers), c.found);
        // Runs the same arguments through OverlapSphere, which ties both functions to one expected
        // answer.
        EXPECT_EQ(Physics::OverlapSphere(c.center, c.radius, c.mask, c.triggers).empty(), !c.found);
    }
}

TEST(PhysicsQuery, OverlapBoxCountsTouchingEdgesAndFacesEveryTime) {
    World world;
    // Cubes in a 0.25 grid, as a block of triggers is built.
    std::vector<GameObject*> cubes;
    for (int i = 0; i < 8; ++i)
        cubes.push_back(MakeBox(world, "Cube" + std::to_string(i),
                                {0.125f + 0.25f * static_cast<float>(i), 0.125f, 0.125f},
                                {0.25f, 0.25f, 0.25f}, true));
    world.Step(kStep);
    // A query box whose +x face lies exactly on a grid plane touches the cube beyond it.
    for (int k = 1; k < 7; ++k) {
        const float face = 0.25f * static_cast<float>(k);
        // For k = 1 the face is at 0.25 and the box spans x from 0.05 to 0.25: it lies within cube
        // 0 and only touches cube 1. Creation order follows x, so the touched cube is hits[1].
        const auto hits = Physics::OverlapBox({face - 0.1f, 0.125f, 0.125f}, {0.1f, 0.1f, 0.1f});
        // Has to be an ASSERT, because the next check indexes hits[1].
        ASSERT_EQ(hits.size(), 2u) << "face at " << face;
        EXPECT_EQ(hits[1]->gameObject(), cubes[static_cast<size_t>(k)]);
        // Moved clear by 0.001 it no longer does.
        EXPECT_EQ(Physics::OverlapBox({face - 0.101f, 0.125f, 0.125f}, {0.1f, 0.1f, 0.1f}).size(),
                  1u);
    }
    // Touching only along an edge of the grid (and at a corner) counts too.
    EXPECT_EQ(Physics::OverlapBox({0.5f, 0.35f, 0.125f}, {0.1f, 0.1f, 0.1f}).size(), 2u);
    // x runs from 0.4 to 0.6, across the plane between cubes 1 and 2, while y and z both start at
    // 0.25, where the cubes end. Contact is therefore only along that edge, and both cubes count.
    EXPECT_EQ(Physics::OverlapBox({0.5f, 0.35f, 0.35f}, {0.1f, 0.1f, 0.1f}).size(), 2u);
}

TEST(PhysicsQuery, QueriesSeeTransformsMovedSinceTheLastStep) {
    World world;
    GameObject* box = MakeBox(world, "Box", {0, 0, 0}, {1, 1, 1}, false);
    world.Step(kStep);
    // There is no Step after this move, so the queries themselves must pick up the new position:
    // the old place has to be empty and the new one occupied.
    box->transform()->SetPosition({5, 0, 0});
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f).empty());
    EXPECT_EQ(Physics::OverlapSphere({5, 0, 0}, 0.1f).size(), 1u);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit));
    // From y = 5 down to the top face at 0.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // Destroy requested: gone from queries at once.
    Destroy(box);
    EXPECT_TRUE(Physics::OverlapSphere({5, 0, 0}, 0.1f).empty());
}

TEST(PhysicsQuery, RaycastReturnsTheNearestHit) {
    World world;
    // Created first although it is the farthest, so returning the first collider created would not
    // pass for returning the nearest.
    GameObject* far = MakeBox(world, "Far", {0, 0, 7}, {1, 1, 1}, false);
    GameObject* nearTrigger = MakeSphere(world, "NearTrigger", {0, 0, 2}, 0.5f, true);
    GameObject* mid = MakeBox(world, "Mid", {0, 0, 4}, {1, 1, 1}, false);
    mid->SetLayer(4);
    (void)far;
    world.Step(kStep);
    RaycastHit hit;
    // The direction has length 2, yet the distance expected is 2 - 0.5 = 1.5 in world units;
    // measured in multiples of the direction it would be 0.75.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.collider->gameObject(), nearTrigger);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    // Without triggers the sphere is skipped and the ray goes on to Mid's front face at 4 - 0.5 =
    // 3.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::kInfinity, Physics::AllLayers,
                                 QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider->gameObject()->name, "Mid");
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    // Masking out layer 4 removes Mid as well, leaving Far's front face at 7 - 0.5 = 6.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::kInfinity, ~(1 << 4),
                                 QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider->gameObject()->name, "Far");
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    // The nearest surface is at 1.5, beyond the maximum distance of 1.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 1.0f));
    // A zero direction gives no ray to follow and must report a miss.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit));
    // `hit` was last filled with Far, so a null collider shows that failed casts do not leave an
    // old result behind.
    EXPECT_EQ(hit.collider, nullptr);
}

TEST(PhysicsQuery, OtherShapesAnswerQueries) {
    World world;
    GameObject* cap = world.CreateGameObject("Capsule");
    cap->transform()->SetPosition({0, 0, 0});
    auto* capsule = cap->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    // The height includes the round caps: 3 minus two radii of 0.5 leaves a straight segment of
    // length 2.
    capsule->SetHeight(3.0f);  // y from -1.5 to 1.5
    GameObject* hull = world.CreateGameObject("Hull");
    hull->transform()->SetPosition({5, 0, 0});
    hull->AddComponent<MeshCollider>()->SetVertices(
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});  // a corner tetrahedron
    world.Step(kStep);
    // The capsule's top is at 1.5. A radius of 0.41 reaches down to 1.49 and overlaps by 0.01;
    // 0.39 stops at 1.51 and misses by as much.
    EXPECT_EQ(Physics::OverlapSphere({0, 1.9f, 0}, 0.41f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({0, 1.9f, 0}, 0.39f).empty());
    // The same margin on the curved side at x = 0.5: the box starts at 0.49 here and at 0.51 in
    // the next check.
    EXPECT_EQ(Physics::OverlapBox({0.6f, 0, 0}, {0.11f, 0.1f, 0.1f}).size(), 1u);
    EXPECT_TRUE(Physics::OverlapBox({0.6f, 0, 0}, {0.09f, 0.1f, 0.1f}).empty());
    // This sphere lies wholly inside the hull, at least 0.2 from each face with a radius of 0.05,
    // so the hull must answer as a solid and not just as a surface.
    EXPECT_EQ(Physics::OverlapSphere({5.2f, 0.2f, 0.2f}, 0.05f).size(), 1u);
    // The tetrahedron's slanted face x+y+z=1: (0.5,0.5,0.5) lies 0.2887 beyond it.
    EXPECT_TRUE(Physics::OverlapSphere({5.5f, 0.5f, 0.5f}, 0.28f).empty());
    EXPECT_EQ(Physics::OverlapSphere({5.5f, 0.5f, 0.5f}, 0.30f).size(), 1u);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5.25f, 5, 0.25f}, {0, -1, 0}, hit));
    // At local x = z = 0.25 the slanted face x+y+z=1 is at y = 0.5.
    EXPECT_NEAR(hit.point.y, 0.5f, 2e-3f);
}

// Levels register their colliders in big batches, which grow the search tree in one piece:
// a first block, a second as big joining it, then colliders moved and removed, then
// batches too small to stand alone. Every query must agree with a plain scan of the cubes.
TEST(PhysicsQuery, CollidersRegisteredInBatchesAnswerLikeAnyOthers) {
    World world;
    // The test's own record of each cube, from which the expected hits are worked out. `center`
    // must change together with the object's transform, and `alive` must be cleared when the
    // object is destroyed, since the scan uses `object` only while it is set.
    struct Cube {
        GameObject* object;
        Vector3 center;
        bool alive = true;
    };
    std::vector<Cube> cubes;
    const float half = 0.125f;
    // Appends to `cubes` in creation order, which the scan relies on to list its hits in the order
    // the query returns them. Neighbouring cubes share faces, as they are spaced by their full
    // size.
    auto addBlock = [&](Vector3 origin, int nx, int ny, int nz) {
        for (int x = 0; x < nx; ++x)
            for (int y = 0; y < ny; ++y)
                for (int z = 0; z < nz; ++z) {
                    const Vector3 at = origin + Vector3(x, y, z) * (2 * half);
                    cubes.push_back({MakeBox(world, "Cube", at, Vector3(2 * half), true), at});
                }
    };
    uint32_t seed = 7;
    auto random = [&](float lo, float hi) {
        // Unsigned arithmetic wraps on overflow, and the fixed seed starts the same number
        // sequence on every run.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the fraction lies in [0, 1): a shifted value
        // of 2^23 gives 0.5, halfway from lo to hi.
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    auto check = [&](const char* phase) {
        SCOPED_TRACE(phase);
        world.Step(kStep);
        for (int q = 0; q < 60; ++q) {
            const Vector3 center(random(-1, 9), random(-1, 3), random(-1, 3));
            const Vector3 reach(random(0.05f, 1), random(0.05f, 1), random(0.05f, 1));
            std::vector<Collider*> expected;
            for (const Cube& c : cubes) {
                // The gap between the two boxes on each axis, negative where they overlap. With
                // centres 0.5 apart and a reach of 0.25 it is 0.5 - 0.25 - 0.125 = 0.125, so they
                // are separate; touching gives 0 and counts as a hit.
                const Vector3 apart = glm::abs(c.center - center) - reach - Vector3(half);
                if (c.alive && apart.x <= 0 && apart.y <= 0 && apart.z <= 0)
                    expected.push_back(c.object->GetComponent<Collider>());
            }
            // Compares whole vectors, so a missing, extra, repeated or misplaced collider fails.
            EXPECT_EQ(Physics::OverlapBox(center, reach), expected) << "query " << q;
        }
    };
    addBlock({0, 0, 0}, 8, 8, 8);
    check("first block");
    addBlock({5, 0, 0}, 10, 6, 10);
    check("second block, bigger than the first");
    for (size_t i = 0; i < cubes.size(); i += 7) {
        Cube& c = cubes[i];
        // Alternates over every seventh cube: index 0 moves, 7 is destroyed, 14 moves, so both
        // kinds of change are spread through both blocks.
        if (i % 2) {
            world.Destroy(c.object);
            c.alive = false;
        } else {
            c.center += Vector3(random(-1, 1), random(-1, 1), random(-1, 1));
            c.object->transform()->SetPosition(c.center);
        }
    }
    check("some moved, some gone");
    // Adds 70 cubes and then 3, against more than a thousand still alive. Both batches are
    // registered before the single Step inside check.
    addBlock({2, 1.5f, 0}, 5, 2, 7);
    addBlock({0, -1, 0}, 1, 1, 3);
    check("batches smaller than the tree");
}

}  // namespace
}  // namespace kiln::test
