// What the physics keeps from one step to the next (tree boxes of moving bodies, lists of
// nearby colliders, shapes, poses, contacts, the body a collider belongs to) must never
// show: every case changes one thing and checks that the next step or query sees it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestUtil.h"

namespace kiln::test {
namespace {

// Counts one kind of callback only: the others keep the base versions.
class EnterOnly : public Component {
  public:
    int count = 0;
    void OnTriggerEnter(Collider*) override { ++count; }
};
class StayOnly : public Component {
  public:
    int count = 0;
    void OnTriggerStay(Collider*) override { ++count; }
};
class ExitOnly : public Component {
  public:
    int count = 0;
    void OnTriggerExit(Collider*) override { ++count; }
};

// A body collider's box in the query tree is only brought up to date for a query: each kind
// of query finds a moved body where it is, on a body's own object or on a child of it,
// after steps without queries and after a move since the last step.
TEST(PhysicsKeptState, QueriesFindBodyCollidersWhereTheyAre) {
    struct Query {
        const char* name;
        std::function<bool(const Vector3&)> finds;
    };
    const std::vector<Query> queries = {
        {"OverlapBox",
         [](const Vector3& p) {
             return !Physics::OverlapBox(p, {0.1f, 0.1f, 0.1f}).empty();
         }},
        {"OverlapSphere",
         [](const Vector3& p) { return !Physics::OverlapSphere(p, 0.1f).empty(); }},
        {"CheckSphere", [](const Vector3& p) { return Physics::CheckSphere(p, 0.1f); }},
        {"Raycast",
         [](const Vector3& p) {
             return Physics::Raycast(p + Vector3(0, 5, 0), {0, -1, 0}, 10.0f);
         }},
    };
    for (const Query& q : queries) {
        for (bool onChild : {false, true}) {
            SCOPED_TRACE(std::string(q.name) + (onChild ? ", collider on a child" : ""));
            World world;
            GameObject* body = world.CreateGameObject("Body");
            MakeKinematic(body);
            Transform* parent = onChild ? body->transform() : nullptr;
            GameObject* shape =
                onChild ? MakeSphere(world, "Shape", {0, 0, 0}, 0.5f, true, parent) : nullptr;
            if (!onChild) {
                body->AddComponent<SphereCollider>()->SetRadius(0.5f);
                body->GetComponent<Collider>()->SetTrigger(true);
            }
            (void)shape;
            world.Step(kStep);
            for (int i = 1; i <= 5; ++i) {
                body->transform()->SetPosition({2.0f * static_cast<float>(i), 0, 0});
                world.Step(kStep);
            }
            EXPECT_TRUE(q.finds({10, 0, 0}));
            EXPECT_FALSE(q.finds({0, 0, 0}));
            body->transform()->SetPosition({-7, 0, 0});
            EXPECT_TRUE(q.finds({-7, 0, 0}));
            EXPECT_FALSE(q.finds({10, 0, 0}));
            world.Step(kStep);
            EXPECT_TRUE(q.finds({-7, 0, 0}));
        }
    }
}

// A mover keeps a list of what lies around it and reaches further ahead the way it heads.
// Colliders that come into that reach ahead of it, leave it, or change in it are met on
// exactly the step its sphere first touches their box, whatever the speed and heading.
TEST(PhysicsKeptState, MoverMeetsWhatChangesAheadOfItOnTheStepItTouches) {
    struct Case {
        const char* name;
        float speed;        // per step, along the heading
        bool startsInPath;  // else far off
        // Done to the box at step 4, when the mover's reach ahead takes it in (if fast).
        std::function<void(World&, GameObject*& box)> change;
        bool met;  // whether the mover then meets it
    };
    auto moveInto = [](World&, GameObject*& box) { box->transform()->SetPosition({0, 0, 0}); };
    auto appear = [](World& w, GameObject*& box) {
        w.DestroyImmediate(box);
        box = MakeBox(w, "Box", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
    };
    auto go = [](World& w, GameObject*& box) {
        w.DestroyImmediate(box);
        box = nullptr;
    };
    auto shapeAside = [](World&, GameObject*& box) {
        box->GetComponent<BoxCollider>()->SetCenter({0, 0, 5});
    };
    auto offAndOn = [](World&, GameObject*& box) {
        box->GetComponent<Collider>()->SetEnabled(false);
        box->GetComponent<Collider>()->SetEnabled(true);
    };
    const std::vector<Case> cases = {
        {"slow, one moves into the path", 0.05f, false, moveInto, true},
        {"fast, one moves into the path", 0.23f, false, moveInto, true},
        {"fast, one appears in the path", 0.23f, false, appear, true},
        {"fast, one in the path goes", 0.23f, true, go, false},
        {"fast, one in the path moves its shape aside", 0.23f, true, shapeAside, false},
        {"fast, one in the path is switched off and on", 0.23f, true, offAndOn, true},
        {"fast, nothing changes", 0.23f, true, [](World&, GameObject*&) {}, true},
    };
    // Along each axis, both ways, and slanted: the reach ahead is per axis and side.
    const std::vector<Vector3> headings = {
        {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0.6f, 0, 0.8f}};
    for (const Case& c : cases) {
        for (const Vector3& heading : headings) {
            SCOPED_TRACE(std::string(c.name) + ", heading " + std::to_string(heading.x) + " " +
                         std::to_string(heading.y) + " " + std::to_string(heading.z));
            World world;
            GameObject* box = MakeBox(world, "Box", c.startsInPath ? Vector3(0) : Vector3(0, 50, 0),
                                      {0.5f, 0.5f, 0.5f}, true);
            // Starts 2.513 before the box, so that no step lands an edge on an edge.
            const Vector3 start = -heading * 2.513f;
            GameObject* mover = MakeSphere(world, "Mover", start, 0.25f, true);
            MakeKinematic(mover);
            auto* log = mover->AddComponent<TriggerRecorder>();
            long long firstTouch = -1;  // the step its sphere first touches the box
            const int steps = static_cast<int>(6.0f / c.speed);
            for (int step = 0; step < steps; ++step) {
                const Vector3 p = start + heading * (c.speed * static_cast<float>(step));
                mover->transform()->SetPosition(p);
                if (step == 4) c.change(world, box);
                world.Step(kStep);
                const Vector3 gap = glm::max(glm::abs(p) - Vector3(0.25f), Vector3(0));
                if (firstTouch < 0 && glm::dot(gap, gap) <= 0.25f * 0.25f)
                    firstTouch = world.time().frameCount;
            }
            ASSERT_GE(firstTouch, 0);
            if (c.met) {
                ASSERT_EQ(log->Count('E'), 1);
                EXPECT_EQ(log->events.front().kind, 'E');
                EXPECT_EQ(log->events.front().step, firstTouch);
            } else {
                EXPECT_EQ(log->Count('E'), 0);
            }
        }
    }
}

// The physics skips calling a component's trigger callbacks of a kind once the base version
// of that kind has run: one that overrides only some kinds still gets all of those, as often
// as a component taking every kind, and one added later gets its first one too.
TEST(PhysicsKeptState, ComponentsTakingSomeCallbacksGetEveryOneOfThem) {
    World world;
    GameObject* box = MakeBox(world, "Box", {0, 0, 0}, {1, 1, 1}, true);
    auto* boxAll = box->AddComponent<TriggerRecorder>();
    auto* boxEnter = box->AddComponent<EnterOnly>();
    auto* boxStay = box->AddComponent<StayOnly>();
    auto* boxExit = box->AddComponent<ExitOnly>();
    GameObject* mover = MakeSphere(world, "Mover", {-3, 0, 0}, 0.25f, true);
    MakeKinematic(mover);
    auto* moverExit = mover->AddComponent<ExitOnly>();
    auto* moverStay = mover->AddComponent<StayOnly>();
    auto* moverAll = mover->AddComponent<TriggerRecorder>();
    StayOnly* lateStay = nullptr;
    // Through the box and back, twice; a Stay-only component joins on the second pass.
    for (int pass = 0; pass < 4; ++pass) {
        if (pass == 2) lateStay = box->AddComponent<StayOnly>();
        for (int i = 0; i <= 30; ++i) {
            const float x = -3.01f + 0.2f * static_cast<float>(pass % 2 ? 30 - i : i);
            mover->transform()->SetPosition({x, 0, 0});
            world.Step(kStep);
        }
    }
    for (TriggerRecorder* all : {boxAll, moverAll}) {
        EXPECT_EQ(all->Count('E'), 4);
        EXPECT_EQ(all->Count('X'), 4);
        EXPECT_GT(all->Count('S'), 20);
    }
    EXPECT_EQ(boxEnter->count, boxAll->Count('E'));
    EXPECT_EQ(boxStay->count, boxAll->Count('S'));
    EXPECT_EQ(boxExit->count, boxAll->Count('X'));
    EXPECT_EQ(moverStay->count, moverAll->Count('S'));
    EXPECT_EQ(moverExit->count, moverAll->Count('X'));
    ASSERT_NE(lateStay, nullptr);
    EXPECT_EQ(lateStay->count, boxAll->Count('S') / 2);
}

// A collider that only moved keeps the shape it was described with: a change of any shape
// setting or of its world scale, with or without a move, is seen at the next step.
TEST(PhysicsKeptState, ShapeChangesAreSeenWithOrWithoutAMove) {
    using Make = std::function<void(GameObject*)>;
    using Change = std::function<void(GameObject * parent, GameObject * shape)>;
    auto box = [](GameObject* g) { g->AddComponent<BoxCollider>()->SetSize({1, 1, 1}); };
    auto capsule = [](int axis, float height) {
        return [axis, height](GameObject* g) {
            auto* c = g->AddComponent<CapsuleCollider>();
            c->SetRadius(0.3f);
            c->SetHeight(height);
            c->SetDirection(axis);
        };
    };
    auto cube = [](float halfX) {
        std::vector<Vector3> v;
        for (float x : {-halfX, halfX})
            for (float y : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f})
                    v.push_back({x, y, z});
        return v;
    };
    struct Case {
        const char* name;
        Make make;  // a shape 1.2 from the mover's sphere (radius 0.25), not touching it
        Change change;
        bool touchesAfter;  // with a trigger mover; a solid one too, unless made solid
        bool madeSolid = false;
    };
    const std::vector<Case> cases = {
        {"box grown", box,
         [](GameObject*, GameObject* g) {
             g->GetComponent<BoxCollider>()->SetSize({3, 1, 1});
         },
         true},
        {"box centre moved", box,
         [](GameObject*, GameObject* g) {
             g->GetComponent<BoxCollider>()->SetCenter({-0.8f, 0, 0});
         },
         true},
        {"sphere grown", [](GameObject* g) { g->AddComponent<SphereCollider>()->SetRadius(0.5f); },
         [](GameObject*, GameObject* g) { g->GetComponent<SphereCollider>()->SetRadius(1.2f); },
         true},
        {"capsule made longer", capsule(0, 0.8f),
         [](GameObject*, GameObject* g) { g->GetComponent<CapsuleCollider>()->SetHeight(2.6f); },
         true},
        {"capsule turned", capsule(1, 2.2f),
         [](GameObject*, GameObject* g) { g->GetComponent<CapsuleCollider>()->SetDirection(0); },
         true},
        {"mesh made wider",
         [cube](GameObject* g) { g->AddComponent<MeshCollider>()->SetVertices(cube(0.5f)); },
         [cube](GameObject*, GameObject* g) {
             g->GetComponent<MeshCollider>()->SetVertices(cube(1.5f));
         },
         true},
        {"parent scaled up", box,
         [](GameObject* p, GameObject*) {
             p->transform()->SetLocalScale({3, 1, 1});
         },
         true},
        {"parent scaled up and moved", box,
         [](GameObject* p, GameObject*) {
             p->transform()->SetLocalScale({3, 1, 1});
             p->transform()->SetPosition({1.3f, 0, 0});
         },
         true},
        {"made solid and grown", box,
         [](GameObject*, GameObject* g) {
             g->GetComponent<Collider>()->SetTrigger(false);
             g->GetComponent<BoxCollider>()->SetSize({3, 1, 1});
         },
         true, true},
    };
    for (const Case& c : cases) {
        for (bool moverSolid : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (moverSolid ? ", solid mover" : ""));
            World world;
            GameObject* parent = world.CreateGameObject("Parent");
            parent->transform()->SetPosition({1.2f, 0, 0});
            GameObject* g = world.CreateGameObject("Shape", parent->transform());
            c.make(g);
            g->GetComponent<Collider>()->SetTrigger(true);
            GameObject* mover = MakeSphere(world, "Mover", {0, 0, 0}, 0.25f, !moverSolid);
            MakeKinematic(mover);
            auto* log = mover->AddComponent<TriggerRecorder>();
            for (int i = 0; i < 3; ++i) {
                mover->transform()->SetPosition({0, 0, 0});  // told it moved, every step
                world.Step(kStep);
            }
            ASSERT_EQ(log->Count('S'), 0);
            c.change(parent, g);
            const int expected = c.touchesAfter && !(c.madeSolid && moverSolid) ? 1 : 0;
            world.Step(kStep);
            EXPECT_EQ(log->CountInStep('S', world.time().frameCount), expected);
            mover->transform()->SetPosition({0, 0, 0});
            world.Step(kStep);  // and the step after, with nothing changed
            EXPECT_EQ(log->CountInStep('S', world.time().frameCount), expected);
        }
    }
}

// Two colliders resting in contact, both told every step that they moved, keep their poses:
// any real change to either is seen at the step it happens, also one that leaves their boxes
// overlapping (so that only the exact test tells), or one to the layer matrix.
TEST(PhysicsKeptState, RestingContactEndsOnTheStepEitherSideChanges) {
    struct Case {
        const char* name;
        std::function<void(GameObject* plank, GameObject* mover)> change;
        bool touchesAfter;
    };
    // The mover's sphere (radius 0.25, its centre 0.5 off its object's along z) sits off the
    // corner of a long plank, 0.224 from it.
    const Vector3 moverAt(1.2f, 0.2f, -0.5f);
    const std::vector<Case> cases = {
        {"nothing changes", [](GameObject*, GameObject*) {}, true},
        {"the plank moves a little",
         [](GameObject* p, GameObject*) {
             p->transform()->SetPosition({0, -0.06f, 0});
         },
         false},
        {"the mover moves a little",
         [](GameObject*, GameObject* m) {
             m->transform()->SetPosition({1.2f, 0.26f, -0.5f});
         },
         false},
        {"the mover moves away and back",
         [moverAt](GameObject*, GameObject* m) {
             m->transform()->SetPosition({0, 3, 0});
             Physics::SyncTransforms();
             m->transform()->SetPosition(moverAt);
         },
         true},
        {"the plank gets thinner",
         [](GameObject* p, GameObject*) {
             p->GetComponent<BoxCollider>()->SetSize({2, 0.06f, 0.2f});
         },
         false},
        {"the mover shrinks",
         [](GameObject*, GameObject* m) { m->GetComponent<SphereCollider>()->SetRadius(0.22f); },
         false},
        {"the plank turns a little",
         [](GameObject* p, GameObject*) {
             p->transform()->SetRotation(glm::angleAxis(glm::radians(20.0f), Vector3(0, 1, 0)));
         },
         false},
        {"the mover turns about its sphere's centre line",
         [](GameObject*, GameObject* m) {
             m->transform()->SetRotation(glm::angleAxis(glm::radians(30.0f), Vector3(0, 0, 1)));
         },
         true},
        // Same place and turn: only the matrix tells that its sphere moved.
        {"the mover is squashed along z",
         [](GameObject*, GameObject* m) {
             m->transform()->SetLocalScale({1, 1, 0.2f});
         },
         false},
        {"their layers stop colliding",
         [](GameObject* p, GameObject*) {
             p->SetLayer(7);
             Physics::IgnoreLayerCollision(7, 0);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        GameObject* plank = MakeBox(world, "Plank", {0, 0, 0}, {2, 0.2f, 0.2f}, true);
        GameObject* mover = MakeSphere(world, "Mover", moverAt, 0.25f, true);
        mover->GetComponent<SphereCollider>()->SetCenter({0, 0, 0.5f});
        MakeKinematic(mover);
        auto* log = mover->AddComponent<TriggerRecorder>();
        for (int i = 0; i < 4; ++i) {
            plank->transform()->SetPosition(plank->transform()->position());
            mover->transform()->SetPosition(mover->transform()->position());
            world.Step(kStep);
        }
        ASSERT_EQ(log->Count('E'), 1);
        ASSERT_EQ(log->Count('S'), 4);
        c.change(plank, mover);
        world.Step(kStep);
        const long long now = world.time().frameCount;
        EXPECT_EQ(log->CountInStep('S', now), c.touchesAfter ? 1 : 0);
        EXPECT_EQ(log->CountInStep('X', now), c.touchesAfter ? 0 : 1);
    }
}

// The body a collider belongs to is looked up again only when bodies came or went or the
// transforms above the collider changed: moved under another body, off every body, or under
// a nearer one (all there from the start), near its body or far down a long chain, its
// callbacks go to the right body's object.
TEST(PhysicsKeptState, CollidersMovedBetweenBodiesReportToTheirNewBody) {
    enum class To { OtherBody, NoBody, NearerBody };
    struct Case {
        const char* name;
        int depth;  // of the collider below the first body's object
        To to;
    };
    const std::vector<Case> cases = {
        {"to another body", 1, To::OtherBody},
        {"off every body", 1, To::NoBody},
        {"from a chain to another body", 4, To::OtherBody},
        {"from a chain to a nearer body", 4, To::NearerBody},
        {"from a chain off every body", 4, To::NoBody},
        {"from a long chain to another body", 12, To::OtherBody},
        {"from a long chain off every body", 12, To::NoBody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        MakeBox(world, "Field", {0, 0, 0}, {20, 20, 20}, true);
        GameObject* bodyA = world.CreateGameObject("BodyA");
        GameObject* bodyB = world.CreateGameObject("BodyB");
        GameObject* nearer = world.CreateGameObject("Nearer", bodyA->transform());
        GameObject* plain = world.CreateGameObject("Plain");
        std::vector<GameObject*> bodies = {bodyA, bodyB, nearer};
        std::vector<TriggerRecorder*> logs;
        for (GameObject* g : bodies) {
            MakeKinematic(g);
            logs.push_back(g->AddComponent<TriggerRecorder>());
        }
        // The collider hangs below bodyA through a chain whose top is `top`.
        GameObject* top = nullptr;
        Transform* parent = bodyA->transform();
        for (int i = 1; i < c.depth; ++i) {
            GameObject* link = world.CreateGameObject("Link", parent);
            if (!top) top = link;
            parent = link->transform();
        }
        GameObject* shape = MakeSphere(world, "Shape", {0, 0, 0}, 0.25f, true, parent);
        if (!top) top = shape;
        world.Step(kStep);
        world.Step(kStep);
        ASSERT_EQ(logs[0]->CountInStep('S', world.time().frameCount), 1);
        GameObject* now = nullptr;
        switch (c.to) {
            case To::OtherBody:
                top->transform()->SetParent(bodyB->transform());
                now = bodyB;
                break;
            case To::NearerBody:
                top->transform()->SetParent(nearer->transform());
                now = nearer;
                break;
            case To::NoBody:
                top->transform()->SetParent(plain->transform());
                break;
        }
        world.Step(kStep);
        world.Step(kStep);
        const long long step = world.time().frameCount;
        for (size_t k = 0; k < bodies.size(); ++k)
            EXPECT_EQ(logs[k]->CountInStep('S', step), bodies[k] == now ? 1 : 0) << bodies[k]->name;
        Rigidbody* attached = shape->GetComponent<Collider>()->attachedRigidbody();
        EXPECT_EQ(attached ? attached->gameObject() : nullptr, now);
    }
}

// A block of colliders moved at once (a level piece put in place) is found at its new place
// by contacts and queries alike, and no longer at its old one, whether it makes up most of
// the tree (which is then remade) or a small part of it.
TEST(PhysicsKeptState, BlockMovedAtOnceIsFoundAtItsNewPlace) {
    for (int others : {0, 1500}) {
        SCOPED_TRACE(std::to_string(others) + " other colliders");
        World world;
        for (int i = 0; i < others; ++i)
            MakeBox(world, "Other", {static_cast<float>(i % 40), -20, static_cast<float>(i / 40)},
                    {0.5f, 0.5f, 0.5f}, true);
        GameObject* block = world.CreateGameObject("Block");
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y)
                MakeBox(world, "Cube", {0.25f * x + 0.125f, 0.25f * y + 0.125f, 0.125f},
                        {0.25f, 0.25f, 0.25f}, true, block->transform());
        // A body in the tree too: its box there is kept loosely.
        GameObject* mover = MakeBox(world, "Mover", {30, 0.6f, 0.125f}, {0.4f, 0.4f, 0.1f}, true);
        MakeKinematic(mover);
        auto* log = mover->AddComponent<TriggerRecorder>();
        world.Step(kStep);
        world.Step(kStep);
        EXPECT_EQ(log->Count('E'), 0);
        block->transform()->SetPosition({29.3f, 0, 0});
        mover->transform()->SetPosition({30.05f, 0.6f, 0.125f});
        world.Step(kStep);
        // The mover's box spans x 29.85-30.25 and y 0.4-0.8: cubes 2-3 along x (at 29.3 +
        // 0.25 i), and 1-3 along y.
        EXPECT_EQ(log->CountInStep('E', world.time().frameCount), 6);
        EXPECT_EQ(Physics::OverlapBox({29.3f + 1.25f, 1.25f, 0.125f}, {1.2f, 1.2f, 0.1f}).size(),
                  101u);  // the block and the mover
        EXPECT_TRUE(Physics::OverlapBox({1.25f, 1.25f, 0.125f}, {1.2f, 1.2f, 0.1f}).empty());
        EXPECT_TRUE(Physics::Raycast({29.3f + 0.125f, 0.125f, 5}, {0, 0, -1}, 10.0f));
        EXPECT_FALSE(Physics::Raycast({0.125f, 0.125f, 5}, {0, 0, -1}, 10.0f));
        // Both moved back together: the same six stay in contact.
        block->transform()->SetPosition({0, 0, 0});
        mover->transform()->SetPosition({0.75f, 0.6f, 0.125f});
        world.Step(kStep);
        EXPECT_EQ(log->CountInStep('S', world.time().frameCount), 6);
        EXPECT_EQ(log->Count('E'), 6);
        EXPECT_EQ(log->Count('X'), 0);
    }
}

// A body resting among colliders keeps its list of them while some of them go: the ones
// left keep their contacts every step, the ones gone end theirs silently, and one switched
// back on starts again.
TEST(PhysicsKeptState, RestingBodyKeepsItsNeighboursWhileOthersGo) {
    World world;
    GameObject* runner = MakeSphere(world, "Runner", {0, 0, 0}, 1.0f, true);
    MakeKinematic(runner);
    auto* log = runner->AddComponent<TriggerRecorder>();
    std::vector<GameObject*> cubes;
    for (int i = 0; i < 8; ++i) {
        const float a = 0.785398f * static_cast<float>(i);
        cubes.push_back(MakeBox(world, "Cube", {std::cos(a) * 1.1f, std::sin(a) * 1.1f, 0},
                                {0.3f, 0.3f, 0.3f}, true));
    }
    world.Step(kStep);
    ASSERT_EQ(log->CountInStep('S', world.time().frameCount), 8);
    struct Phase {
        const char* name;
        std::function<void()> act;
        int stays;          // contacts at the step after
        int enters, exits;  // totals so far
    };
    const std::vector<Phase> phases = {
        {"one destroyed", [&] { world.DestroyImmediate(cubes[3]); }, 7, 8, 0},
        {"two more destroyed at once",
         [&] {
             world.DestroyImmediate(cubes[0]);
             world.DestroyImmediate(cubes[7]);
         },
         5, 8, 0},
        {"one switched off", [&] { cubes[5]->SetActive(false); }, 4, 8, 0},
        {"a far one destroyed",
         [&] {
             world.DestroyImmediate(MakeBox(world, "Far", {9, 0, 0}, {1, 1, 1}, true));
         },
         4, 8, 0},
        {"the one switched off comes back", [&] { cubes[5]->SetActive(true); }, 5, 9, 0},
        {"one turns degenerate",
         [&] {
             cubes[1]->GetComponent<BoxCollider>()->SetSize({0, 1, 1});
         },
         4, 9, 0},
        {"and valid again",
         [&] {
             cubes[1]->GetComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
         },
         5, 10, 0},
        {"one moves off",
         [&] {
             cubes[2]->transform()->SetPosition({0, 5, 0});
         },
         4, 10, 1},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        phase.act();
        world.Step(kStep);
        EXPECT_EQ(log->CountInStep('S', world.time().frameCount), phase.stays);
        EXPECT_EQ(log->Count('E'), phase.enters);
        EXPECT_EQ(log->Count('X'), phase.exits);
        world.Step(kStep);
        EXPECT_EQ(log->CountInStep('S', world.time().frameCount), phase.stays);
    }
}

}  // namespace
}  // namespace kiln::test
