// Trigger enter/stay/exit: who gets them, how often, and what leaving the simulation does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "PhysicsTestUtil.h"

namespace kiln::test {
namespace {

struct Scene {
    World world;
    GameObject* box = nullptr;
    GameObject* mover = nullptr;
    TriggerRecorder* boxLog = nullptr;
    TriggerRecorder* moverLog = nullptr;

    // A static trigger box of size 1 at the origin and a kinematic mover on the x axis.
    explicit Scene(float moverX, bool moverTrigger = true) {
        box = MakeBox(world, "Box", {0, 0, 0}, {1, 1, 1}, true);
        boxLog = box->AddComponent<TriggerRecorder>();
        mover = MakeSphere(world, "Mover", {moverX, 0, 0}, 0.25f, moverTrigger);
        MakeKinematic(mover);
        moverLog = mover->AddComponent<TriggerRecorder>();
    }
    Collider* boxCollider() const { return box->GetComponent<Collider>(); }
    Collider* moverCollider() const { return mover->GetComponent<Collider>(); }
};

TEST(TriggerContact, MoverThroughBoxGetsOneEnterStaysEveryStepAndOneExit) {
    for (bool solidMover : {false, true}) {
        Scene s(-3.02f, !solidMover);
        std::vector<long long> insideSteps;
        for (int i = 0; i < 61; ++i) {
            const float x = -3.02f + 0.1f * static_cast<float>(i);
            s.mover->transform()->SetPosition({x, 0, 0});
            s.world.Step(kStep);
            if (std::fabs(x) <= 0.75f) insideSteps.push_back(s.world.time().frameCount);
        }
        ASSERT_EQ(insideSteps.size(), 15u);
        for (TriggerRecorder* log : {s.boxLog, s.moverLog}) {
            Collider* other = log == s.boxLog ? s.moverCollider() : s.boxCollider();
            EXPECT_EQ(log->Count('E', other), 1);
            EXPECT_EQ(log->Count('X', other), 1);
            EXPECT_EQ(log->Count('S', other), 15);
            EXPECT_EQ(log->events.size(), 17u);
            // Enter then Stay on the first step inside, Stay on each one, Exit right after.
            EXPECT_EQ(log->events.front().kind, 'E');
            EXPECT_EQ(log->events.front().step, insideSteps.front());
            for (long long step : insideSteps)
                EXPECT_EQ(log->CountInStep('S', step), 1);
            EXPECT_EQ(log->events.back().kind, 'X');
            EXPECT_EQ(log->events.back().step, insideSteps.back() + 1);
        }
    }
}

TEST(TriggerContact, TwoTriggerCollidersOfTheMoverAreTwoPairs) {
    Scene s(0);
    auto* second = s.mover->AddComponent<SphereCollider>();
    second->SetRadius(0.1f);
    second->SetCenter({0, 0.1f, 0});
    second->SetTrigger(true);
    s.world.StepFrames(5, kStep);
    const long long last = s.world.time().frameCount;
    EXPECT_EQ(s.boxLog->Count('E'), 2);
    EXPECT_EQ(s.boxLog->CountInStep('S', last), 2);
    EXPECT_EQ(s.boxLog->Count('S'), 10);
    EXPECT_EQ(s.boxLog->Count('S', second), 5);
    EXPECT_EQ(s.moverLog->Count('S'), 10);  // each of its colliders meets the box
}

TEST(TriggerContact, CollidersWithoutBodiesNeverReport) {
    World world;
    GameObject* a = MakeBox(world, "A", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* b = MakeBox(world, "B", {0.2f, 0, 0}, {1, 1, 1}, false);
    GameObject* c = MakeSphere(world, "C", {0, 0.2f, 0}, 0.5f, true);
    auto* la = a->AddComponent<TriggerRecorder>();
    auto* lb = b->AddComponent<TriggerRecorder>();
    auto* lc = c->AddComponent<TriggerRecorder>();
    for (int i = 0; i < 10; ++i) {
        b->transform()->SetPosition({0.01f * static_cast<float>(i), 0, 0});
        world.Step(kStep);
    }
    EXPECT_TRUE(la->events.empty());
    EXPECT_TRUE(lb->events.empty());
    EXPECT_TRUE(lc->events.empty());
    EXPECT_EQ(world.GetService<PhysicsWorld>().stats().candidatePairs, 0u);
}

TEST(TriggerContact, ColliderOnChildOfBodyAlsoReportsToTheBodyObject) {
    World world;
    GameObject* box = MakeBox(world, "Box", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* root = world.CreateGameObject("Player");
    MakeKinematic(root);
    auto* rootLog = root->AddComponent<TriggerRecorder>();
    GameObject* hand = MakeSphere(world, "Hand", {0, 0, 0}, 0.2f, false, root->transform());
    auto* handLog = hand->AddComponent<TriggerRecorder>();
    auto* boxLog = box->AddComponent<TriggerRecorder>();
    world.Step(kStep);
    EXPECT_EQ(rootLog->Count('E', box->GetComponent<Collider>()), 1);
    EXPECT_EQ(handLog->Count('E', box->GetComponent<Collider>()), 1);
    EXPECT_EQ(boxLog->Count('E', hand->GetComponent<Collider>()), 1);
    EXPECT_EQ(hand->GetComponent<Collider>()->attachedRigidbody(), root->GetComponent<Rigidbody>());
    root->tag = "Player";
    EXPECT_TRUE(hand->GetComponent<Collider>()->CompareTag("Untagged"));
    EXPECT_FALSE(box->GetComponent<Collider>()->CompareTag("Player"));
}

// A body switched off and on again (a tool put away and taken out) takes its child
// colliders back each time: without it they are plain static colliders, whose pairs end
// and which report nothing.
TEST(TriggerContact, BodySwitchedOffAndOnTakesItsChildCollidersBack) {
    World world;
    GameObject* box = MakeBox(world, "Box", {0, 0, 0}, {1, 1, 1}, true);
    auto* boxLog = box->AddComponent<TriggerRecorder>();
    GameObject* root = world.CreateGameObject("Player");
    Rigidbody* body = MakeKinematic(root);
    GameObject* hand = MakeSphere(world, "Hand", {0, 0, 0}, 0.2f, false, root->transform());
    GameObject* thumb = MakeSphere(world, "Thumb", {0.3f, 0, 0}, 0.1f, false, root->transform());
    Collider* handCollider = hand->GetComponent<Collider>();
    Collider* thumbCollider = thumb->GetComponent<Collider>();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        world.Step(kStep);
        EXPECT_EQ(handCollider->attachedRigidbody(), body);
        EXPECT_EQ(thumbCollider->attachedRigidbody(), body);
        EXPECT_EQ(boxLog->Count('E', handCollider), round + 1);
        EXPECT_EQ(boxLog->Count('E', thumbCollider), round + 1);
        body->SetEnabled(false);
        world.StepFrames(2, kStep);
        EXPECT_EQ(handCollider->attachedRigidbody(), nullptr);
        // Both colliders stay in the simulation, so their pairs end with an Exit.
        EXPECT_EQ(boxLog->Count('X', handCollider), round + 1);
        EXPECT_EQ(boxLog->Count('X', thumbCollider), round + 1);
        const size_t quiet = boxLog->events.size();
        world.StepFrames(2, kStep);
        EXPECT_EQ(boxLog->events.size(), quiet) << "colliders without a body report nothing";
        body->SetEnabled(true);
    }
}

TEST(TriggerContact, LayerMatrixFiltersContacts) {
    Scene s(5);
    s.box->SetLayer(8);
    s.mover->SetLayer(9);
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    s.mover->transform()->SetPosition({0, 0, 0});
    s.world.StepFrames(3, kStep);
    EXPECT_TRUE(s.boxLog->events.empty());
    // Allowed again: the next steps report (the mover keeps moving a little).
    Physics::IgnoreLayerCollision(8, 9, false);
    s.mover->transform()->SetPosition({0.01f, 0, 0});
    s.world.Step(kStep);
    EXPECT_EQ(s.boxLog->Count('E'), 1);
    // Ignoring while overlapping ends the pair with an Exit (both colliders remain).
    Physics::IgnoreLayerCollision(8, 9, true);
    s.world.Step(kStep);
    EXPECT_EQ(s.boxLog->Count('X'), 1);
}

// A collider leaving the simulation while overlapping ends its pairs without an Exit on
// either side; coming back while still overlapping is a fresh Enter.
TEST(TriggerContact, LeavingWhileOverlappingSendsNoExit) {
    enum class How { DisableCollider, DeactivateObject, DestroyObject };
    struct Case {
        const char* name;
        How how;
        bool leaverIsMover;
    };
    const Case cases[] = {
        {"disable mover collider", How::DisableCollider, true},
        {"deactivate mover", How::DeactivateObject, true},
        {"destroy mover", How::DestroyObject, true},
        {"disable box collider", How::DisableCollider, false},
        {"deactivate box", How::DeactivateObject, false},
        {"destroy box", How::DestroyObject, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(0);
        s.world.StepFrames(2, kStep);
        ASSERT_EQ(s.boxLog->Count('E'), 1);
        GameObject* leaver = c.leaverIsMover ? s.mover : s.box;
        TriggerRecorder* stayer = c.leaverIsMover ? s.boxLog : s.moverLog;
        const size_t before = stayer->events.size();
        switch (c.how) {
            case How::DisableCollider:
                leaver->GetComponent<Collider>()->SetEnabled(false);
                break;
            case How::DeactivateObject:
                leaver->SetActive(false);
                break;
            case How::DestroyObject:
                Destroy(leaver);
                break;
        }
        s.world.StepFrames(3, kStep);
        EXPECT_EQ(stayer->events.size(), before) << "no Stay and no Exit after leaving";
        if (c.how == How::DestroyObject) continue;
        switch (c.how) {
            case How::DisableCollider:
                leaver->GetComponent<Collider>()->SetEnabled(true);
                break;
            default:
                leaver->SetActive(true);
                break;
        }
        s.world.Step(kStep);
        EXPECT_EQ(stayer->Count('E'), 2);
        EXPECT_EQ(stayer->Count('X'), 0);
    }
}

// Deactivates (or destroys) the other collider's object on Enter.
class Bouncer : public Component {
  public:
    bool destroy = false;
    int enters = 0;
    void OnTriggerEnter(Collider* other) override {
        ++enters;
        if (destroy)
            Destroy(other->gameObject());
        else
            other->gameObject()->SetActive(false);
    }
};

TEST(TriggerContact, CallbacksTolerateObjectsRemovedByEarlierCallbacks) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "deactivate");
        World world;
        // Three boxes the mover enters in the same step; the first one removes the mover.
        GameObject* first = MakeBox(world, "First", {0, 0, 0}, {1, 1, 1}, true);
        auto* bouncer = first->AddComponent<Bouncer>();
        bouncer->destroy = destroy;
        GameObject* second = MakeBox(world, "Second", {0.3f, 0, 0}, {1, 1, 1}, true);
        GameObject* third = MakeBox(world, "Third", {-0.3f, 0, 0}, {1, 1, 1}, true);
        auto* secondLog = second->AddComponent<TriggerRecorder>();
        auto* thirdLog = third->AddComponent<TriggerRecorder>();
        GameObject* mover = MakeSphere(world, "Mover", {0, 0, 0}, 0.25f, true);
        MakeKinematic(mover);
        auto* moverLog = mover->AddComponent<TriggerRecorder>();
        world.StepFrames(3, kStep);
        EXPECT_EQ(bouncer->enters, 1);
        EXPECT_TRUE(secondLog->events.empty());
        EXPECT_TRUE(thirdLog->events.empty());
        if (!destroy) {
            EXPECT_TRUE(moverLog->events.empty());
        }
    }
}

TEST(TriggerContact, DynamicBodyFallingThroughTriggerReports) {
    World world;
    GameObject* zone = MakeBox(world, "Zone", {0, 0, 0}, {4, 1, 4}, true);
    auto* zoneLog = zone->AddComponent<TriggerRecorder>();
    GameObject* ball = MakeSphere(world, "Ball", {0, 3, 0}, 0.25f, false);
    ball->AddComponent<Rigidbody>();
    world.StepFrames(100, kStep);
    EXPECT_LT(ball->transform()->position().y, -3.0f);
    EXPECT_EQ(zoneLog->Count('E'), 1);
    EXPECT_EQ(zoneLog->Count('X'), 1);
    EXPECT_GT(zoneLog->Count('S'), 0);
}

// A level's colliders arrive in one sync and go into the tree as a batch; a track built a
// few items per frame goes in piece by piece. The runner must meet the same items in the
// same steps and order either way, and queries must find the same colliders.
TEST(TriggerContact, TrackRegisteredAtOnceReportsLikeOneBuiltPieceByPiece) {
    constexpr int kItems = 300;
    struct Run {
        std::vector<std::tuple<char, int, long long>> events;  // kind, item, step
        std::vector<std::vector<int>> overlaps;
        std::vector<int> rayHits;
    };
    const auto play = [](int itemsPerFrame) {
        World world;
        std::vector<Collider*> items;
        for (int i = 0; i < kItems; ++i) {
            // Touching cubes along the lane, alternating sides, some of them rotated.
            GameObject* g =
                MakeBox(world, "Item",
                        {static_cast<float>(i % 3 - 1) * 0.3f, 0.5f, static_cast<float>(i) * 0.25f},
                        Vector3(0.25f), true);
            if (i % 7 == 0) g->transform()->SetEulerAngles({0, 30, 0});
            items.push_back(g->GetComponent<Collider>());
            if (itemsPerFrame > 0 && (i + 1) % itemsPerFrame == 0) world.Step(kStep);
        }
        GameObject* runner = MakeSphere(world, "Runner", {0, 0.5f, -1}, 0.3f, true);
        MakeKinematic(runner);
        auto* log = runner->AddComponent<TriggerRecorder>();
        world.Step(kStep);
        const long long first = world.time().frameCount;
        const auto index = [&](Collider* c) {
            return static_cast<int>(std::find(items.begin(), items.end(), c) - items.begin());
        };
        Run run;
        for (int f = 0; f < 400; ++f) {
            runner->transform()->SetPosition({0.2f * std::sin(0.05f * static_cast<float>(f)), 0.5f,
                                              -1 + 0.2f * static_cast<float>(f)});
            world.Step(kStep);
            if (f % 40 == 0) {
                std::vector<int> found;
                for (Collider* c : Physics::OverlapSphere(runner->transform()->position(), 0.6f))
                    found.push_back(index(c));
                run.overlaps.push_back(found);
                RaycastHit hit;
                const Vector3 from = runner->transform()->position() + Vector3(0, 2, 0.05f);
                run.rayHits.push_back(
                    Physics::Raycast(from, {0, -1, 0}, hit, 5.0f) ? index(hit.collider) : -1);
            }
        }
        for (const auto& e : log->events)
            run.events.emplace_back(e.kind, index(e.other), e.step - first);
        return run;
    };
    const Run atOnce = play(0), pieceByPiece = play(3);
    EXPECT_GT(atOnce.events.size(), 2u * kItems);
    EXPECT_EQ(atOnce.events, pieceByPiece.events);
    EXPECT_EQ(atOnce.overlaps, pieceByPiece.overlaps);
    EXPECT_EQ(atOnce.rayHits, pieceByPiece.rayHits);
}

}  // namespace
}  // namespace kiln::test

namespace kiln::test {
namespace {

// On Enter: queries the world and adds a collider of its own.
class Builder : public Component {
  public:
    size_t seen = 0;
    void OnTriggerEnter(Collider*) override {
        if (seen) return;
        seen = Physics::OverlapSphere(transform()->position(), 1).size();
        auto* extra = gameObject()->AddComponent<SphereCollider>();
        extra->SetRadius(0.1f);
        extra->SetTrigger(true);
    }
};

TEST(TriggerContact, CallbacksMayQueryAndAddColliders) {
    Scene s(0);
    auto* builder = s.box->AddComponent<Builder>();
    s.moverLog->SetEnabled(false);  // disabled components get nothing
    s.world.StepFrames(3, kStep);
    EXPECT_EQ(builder->seen, 2u);
    EXPECT_TRUE(s.moverLog->events.empty());
    // The collider added on the first step meets the mover from the next one on.
    EXPECT_EQ(s.boxLog->Count('E'), 2);
    EXPECT_EQ(s.boxLog->Count('E', s.moverCollider()), 2);
    EXPECT_EQ(s.box->GetComponents<SphereCollider>().size(), 1u);
}

}  // namespace
}  // namespace kiln::test

namespace kiln::test {
namespace {

// Colliders on two different bodies: each body's collider finds the other, but the pair is
// one pair, whichever was enabled first and whichever of them is the trigger.
TEST(TriggerContact, PairsBetweenTwoBodiesAreMadeOnce) {
    struct Case {
        const char* name;
        bool firstIsTrigger;
        bool secondIsTrigger;
    };
    const Case cases[] = {
        {"first is the trigger", true, false},
        {"second is the trigger", false, true},
        {"both are triggers", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        GameObject* first = MakeBox(world, "First", {0, 0, 0}, {1, 1, 1}, c.firstIsTrigger);
        GameObject* second = MakeSphere(world, "Second", {0.3f, 0, 0}, 0.5f, c.secondIsTrigger);
        MakeKinematic(first);
        MakeKinematic(second);
        auto* firstLog = first->AddComponent<TriggerRecorder>();
        auto* secondLog = second->AddComponent<TriggerRecorder>();
        world.StepFrames(3, kStep);
        second->transform()->SetPosition({3, 0, 0});
        world.Step(kStep);
        for (TriggerRecorder* log : {firstLog, secondLog}) {
            EXPECT_EQ(log->Count('E'), 1);
            EXPECT_EQ(log->Count('S'), 3);
            EXPECT_EQ(log->Count('X'), 1);
        }
    }
}

// A mover that jumps from one trigger straight into another within one step gets the Exit
// of the first before the Enter of the second, whichever trigger was made first.
TEST(TriggerContact, MovingStraightIntoAnotherTriggerExitsBeforeEntering) {
    for (bool leftMadeFirst : {true, false}) {
        SCOPED_TRACE(leftMadeFirst ? "left made first" : "right made first");
        World world;
        GameObject* left = nullptr;
        GameObject* right = nullptr;
        if (leftMadeFirst) left = MakeBox(world, "Left", {0, 0, 0}, {1, 1, 1}, true);
        right = MakeBox(world, "Right", {3, 0, 0}, {1, 1, 1}, true);
        if (!leftMadeFirst) left = MakeBox(world, "Left", {0, 0, 0}, {1, 1, 1}, true);
        GameObject* mover = MakeSphere(world, "Mover", {0, 0, 0}, 0.25f, false);
        MakeKinematic(mover);
        auto* log = mover->AddComponent<TriggerRecorder>();
        world.Step(kStep);
        log->events.clear();
        mover->transform()->SetPosition({3, 0, 0});
        world.Step(kStep);
        Collider* leftCollider = left->GetComponent<Collider>();
        Collider* rightCollider = right->GetComponent<Collider>();
        ASSERT_EQ(log->events.size(), 3u);
        EXPECT_EQ(log->events[0].kind, 'X');
        EXPECT_EQ(log->events[0].other, leftCollider);
        EXPECT_EQ(log->events[1].kind, 'E');
        EXPECT_EQ(log->events[1].other, rightCollider);
        EXPECT_EQ(log->events[2].kind, 'S');
        EXPECT_EQ(log->events[2].other, rightCollider);
    }
}

// A body at rest keeps what lies around it between steps; colliders without a body that move
// into its reach, out of it, or away altogether must still be seen on the step they do,
// while one moving far off every step (a sliding obstacle) changes nothing.
TEST(TriggerContact, RestingBodySeesCollidersWithoutBodiesArriveLeaveAndGo) {
    World world;
    GameObject* runner = MakeSphere(world, "Runner", {0, 0, 0}, 0.5f, true);
    MakeKinematic(runner);
    auto* log = runner->AddComponent<TriggerRecorder>();
    GameObject* near = MakeBox(world, "Near", {0.7f, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
    GameObject* comer = MakeBox(world, "Comer", {-3, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
    GameObject* slider = MakeBox(world, "Slider", {20, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
    GameObject* leaver = MakeBox(world, "Leaver", {0, -0.7f, 0}, {0.5f, 0.5f, 0.5f}, false);
    Collider* nearC = near->GetComponent<Collider>();
    Collider* comerC = comer->GetComponent<Collider>();
    struct Phase {
        const char* name;
        std::function<void()> act;
        int nearEnters, nearExits, comerEnters, comerExits;  // totals so far
    };
    const std::vector<Phase> phases = {
        {"at rest", [] {}, 1, 0, 0, 0},
        {"a far one slides",
         [&] {
             slider->transform()->SetPosition({21, 0, 0});
         },
         1, 0, 0, 0},
        {"one moves in",
         [&] {
             comer->transform()->SetPosition({-0.7f, 0, 0});
         },
         1, 0, 1, 0},
        {"one moves out",
         [&] {
             near->transform()->SetPosition({0.9f, 0, 0});
         },
         1, 1, 1, 0},
        {"it comes back",
         [&] {
             near->transform()->SetPosition({0.7f, 0, 0});
         },
         2, 1, 1, 0},
        // Nothing may keep the address of a collider that went far off and then away.
        {"one moves far off",
         [&] {
             leaver->transform()->SetPosition({0, -10, 0});
         },
         2, 1, 1, 0},
        {"and goes", [&] { world.Destroy(leaver); }, 2, 1, 1, 0},
        {"one goes (no Exit)",
         [&] {
             world.Destroy(comer);
             comer = nullptr;  // its collider's address may be reused
         },
         2, 1, 1, 0},
        {"one arrives",
         [&] {
             MakeBox(world, "New", {0, 0.7f, 0}, {0.5f, 0.5f, 0.5f}, false);
         },
         2, 1, 1, 0},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        phase.act();
        world.Step(kStep);
        EXPECT_EQ(log->Count('E', nearC), phase.nearEnters);
        EXPECT_EQ(log->Count('X', nearC), phase.nearExits);
        if (comer && !comer->isDestroying()) {
            EXPECT_EQ(log->Count('E', comerC), phase.comerEnters);
            EXPECT_EQ(log->Count('X', comerC), phase.comerExits);
        }
        slider->transform()->SetPosition({20, 0, 0});
    }
    EXPECT_EQ(world.GetService<PhysicsWorld>().stats().contacts, 2u) << "near and the new one";
}

}  // namespace
}  // namespace kiln::test

namespace kiln::test {
namespace {

// Movers of several sizes crossing a field of small boxes, rebuilding their lists of nearby
// colliders at every step, one of them switched off and on and one destroyed along the
// way, and one at rest: every step each stays in exactly the boxes its box overlaps. (The
// lists share one store that fills, is packed and grows many times over.)
TEST(TriggerContact, MoversCrossingAFieldStayInExactlyTheBoxesTheyOverlap) {
    World world;
    constexpr int kSide = 30;
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j)
            MakeBox(world, "Cell", {float(i), 0, float(j)}, {0.5f, 0.5f, 0.5f}, false);
    struct Mover {
        GameObject* object;
        TriggerRecorder* log;
        float half;    // of its square footprint
        float x, z;    // start
        float dx, dz;  // per step
    };
    std::vector<Mover> movers;
    auto add = [&](float half, float x, float z, float dx, float dz) {
        GameObject* g = MakeBox(world, "Mover", {x, 0, z}, {2 * half, 1, 2 * half}, true);
        MakeKinematic(g);
        movers.push_back({g, g->AddComponent<TriggerRecorder>(), half, x, z, dx, dz});
    };
    // Lanes far enough apart that no two movers meet. Steps of 0.3 never land a box edge
    // on a mover's edge (the edges meet at a quarter past a whole number).
    add(1.5f, 0.1f, 2.1f, 0.3f, 0);
    add(1.5f, 29.1f, 9.1f, -0.3f, 0);
    add(6.0f, 0.1f, 20.1f, 0.3f, 0);
    add(0.6f, 27.1f, 0.1f, 0, 0.3f);
    add(1.5f, 15.1f, 5.6f, 0, 0);  // at rest: its list must survive every packing
    auto overlapped = [](float center, float half) {
        int n = 0;
        for (int i = 0; i < kSide; ++i)
            n += std::fabs(float(i) - center) < half + 0.25f ? 1 : 0;
        return n;
    };
    for (int step = 0; step < 90; ++step) {
        SCOPED_TRACE(step);
        for (const Mover& m : movers)
            if (m.object)
                m.object->transform()->SetPosition(
                    {m.x + m.dx * float(step), 0, m.z + m.dz * float(step)});
        if (step == 30) movers[1].object->SetActive(false);
        if (step == 36) movers[1].object->SetActive(true);
        if (step == 40) {
            world.DestroyImmediate(movers[3].object);
            movers[3].object = nullptr;
        }
        world.Step(kStep);
        const long long now = world.time().frameCount;
        for (const Mover& m : movers) {
            if (!m.object || !m.object->activeSelf()) continue;
            const Vector3 p = m.object->transform()->position();
            const int expected = overlapped(p.x, m.half) * overlapped(p.z, m.half);
            EXPECT_EQ(m.log->CountInStep('S', now), expected) << "at " << p.x << ", " << p.z;
        }
    }
}

// Colliders made after others were destroyed get states handed out again; those and the
// colliders that stayed each keep their own: every box is found where it is, and a mover
// running along each row enters exactly the boxes in it, once each.
TEST(TriggerContact, CollidersMadeAfterOthersLeaveKeepTheirOwnState) {
    struct Case {
        const char* name;
        std::vector<int> kept;  // of the first row
    };
    const Case cases[] = {
        {"first kept", {0}}, {"last kept", {7}}, {"two kept", {2, 5}}, {"none kept", {}}};
    constexpr int kRow = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        auto kept = [&](int i) { return std::count(c.kept.begin(), c.kept.end(), i) > 0; };
        std::vector<GameObject*> first, second;
        for (int i = 0; i < kRow; ++i)
            first.push_back(
                MakeBox(world, "F" + std::to_string(i), {2.0f * i, 0, 0}, {1, 1, 1}, true));
        world.Step(kStep);
        for (int i = 0; i < kRow; ++i)
            if (!kept(i)) Destroy(first[i]);
        world.Step(kStep);
        for (int i = 0; i < kRow; ++i)
            second.push_back(
                MakeBox(world, "S" + std::to_string(i), {2.0f * i, 0, 4}, {1, 1, 1}, true));
        GameObject* mover = MakeSphere(world, "Mover", {-3, 0, 4}, 0.25f, true);
        MakeKinematic(mover);
        auto* log = mover->AddComponent<TriggerRecorder>();
        world.Step(kStep);

        for (int i = 0; i < kRow; ++i) {
            std::vector<std::string> atFirst, atSecond;
            for (Collider* h : Physics::OverlapBox({2.0f * i, 0, 0}, {0.2f, 0.2f, 0.2f}))
                atFirst.push_back(h->gameObject()->name);
            for (Collider* h : Physics::OverlapBox({2.0f * i, 0, 4}, {0.2f, 0.2f, 0.2f}))
                atSecond.push_back(h->gameObject()->name);
            EXPECT_EQ(atFirst, kept(i) ? std::vector<std::string>{"F" + std::to_string(i)}
                                       : std::vector<std::string>{});
            EXPECT_EQ(atSecond, std::vector<std::string>{"S" + std::to_string(i)});
        }
        for (float z : {4.0f, 0.0f}) {
            for (float x = -3; x <= 2.0f * kRow + 1; x += 0.25f) {
                mover->transform()->SetPosition({x, 0, z});
                world.Step(kStep);
            }
        }
        for (int i = 0; i < kRow; ++i) {
            EXPECT_EQ(log->Count('E', second[i]->GetComponent<Collider>()), 1) << "S" << i;
            if (kept(i)) {
                EXPECT_EQ(log->Count('E', first[i]->GetComponent<Collider>()), 1) << "F" << i;
            }
        }
        EXPECT_EQ(log->Count('E'), kRow + static_cast<int>(c.kept.size()));
    }
}

}  // namespace
}  // namespace kiln::test
