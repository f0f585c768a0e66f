// Transform hierarchy and maths.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "kiln/core/World.h"

using namespace kiln;

namespace {
// The tolerance is absolute and applies to each component, so the rounding residue left by a
// quarter turn, which is near but not exactly zero, still passes.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

// Angles are passed as x, y, z in degrees, while the order they are applied in is z, x, y. The
// single-axis checks fix the sign of each angle, and the composed one fixes the order.
TEST(Transform, EulerAnglesApplyZThenXThenY) {
    // Rotating forward by yaw 90 points it along +x; pitch 90 points it down (-y) in a
    // left-handed, y-up frame.
    ExpectNear(math::Euler({0, 90, 0}) * math::Forward(), {1, 0, 0});
    ExpectNear(math::Euler({90, 0, 0}) * math::Forward(), {0, -1, 0});
    // A positive roll carries +x to +y.
    ExpectNear(math::Euler({0, 0, 90}) * math::Right(), {0, 1, 0});
    // z first, then x, then y
    const Quaternion composed = glm::angleAxis(glm::radians(30.f), Vector3(0, 1, 0)) *
                                glm::angleAxis(glm::radians(20.f), Vector3(1, 0, 0)) *
                                glm::angleAxis(glm::radians(10.f), Vector3(0, 0, 1));
    // The 20 goes to the x factor, 30 to y and 10 to z. In a quaternion product the rightmost
    // factor acts on a vector first.
    const Quaternion q = math::Euler({20, 30, 10});
    // A quaternion and its negation are the same rotation, so the dot product may come out as 1 or
    // -1; its magnitude is what shows equality.
    EXPECT_NEAR(std::fabs(glm::dot(q, composed)), 1.0f, 1e-6f);
}

// The range is half open: a zero angle must read back as 0 and not 360, and a negative one wraps,
// so -30 reads as 330.
TEST(Transform, EulerAnglesReadBackInZeroTo360) {
    const Vector3 cases[] = {{10, 20, 30}, {-10, 0, 0}, {0, -90, 0}, {45, 200, 350}, {0, 0, 0}};
    for (const Vector3& e : cases) {
        // Converts there and back, then compares rotations instead of angles, because different
        // angle triples can describe one rotation.
        const Vector3 back = math::ToEuler(math::Euler(e));
        // The angles may differ as a set, but must give the same rotation and lie in range.
        EXPECT_NEAR(std::fabs(glm::dot(math::Euler(back), math::Euler(e))), 1.0f, 1e-5f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    World world;
    Transform* t = world.CreateGameObject("t")->transform();
    t->SetLocalEulerAngles({0, 0, -30});
    ExpectNear(t->localEulerAngles(), {0, 0, 330});
}

// Parent scale, then rotation, then translation act on a child's local point. Local (0, 0, 1)
// doubles to (0, 0, 2), yaw 90 turns it to (2, 0, 0), and adding the parent's position gives (12,
// 0, 0).
TEST(Transform, WorldAndLocalPoseThroughParents) {
    World world;
    Transform* parent = world.CreateGameObject("p")->transform();
    Transform* child = world.CreateGameObject("c", parent)->transform();
    parent->SetPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    child->SetLocalPosition({0, 0, 1});
    ExpectNear(child->position(), {12, 0, 0});
    ExpectNear(child->forward(), {1, 0, 0});
    ExpectNear(child->lossyScale(), {2, 2, 2});
    // Runs the same chain backwards: the offset from the parent is (0, 0, -4), undoing the yaw
    // gives (4, 0, 0), and dividing by the scale of 2 gives (2, 0, 0).
    child->SetPosition({10, 0, -4});
    ExpectNear(child->localPosition(), {2, 0, 0});
    ExpectNear(parent->InverseTransformPoint(child->position()), child->localPosition());
}

// By default the local position is reworked to hold the world one: 1 - 5 = -4 in x. With false the
// local values stay, so on leaving the parent (-4, 2, 3) becomes the world position.
TEST(Transform, SetParentKeepsWorldPoseUnlessAsked) {
    World world;
    Transform* a = world.CreateGameObject("a")->transform();
    Transform* b = world.CreateGameObject("b")->transform();
    a->SetPosition({5, 0, 0});
    b->SetPosition({1, 2, 3});
    b->SetParent(a);
    ExpectNear(b->position(), {1, 2, 3});
    ExpectNear(b->localPosition(), {-4, 2, 3});
    b->SetParent(nullptr, false);
    ExpectNear(b->position(), {-4, 2, 3});
}

TEST(Transform, SetParentRefusesCycles) {
    World world;
    Transform* a = world.CreateGameObject("a")->transform();
    Transform* b = world.CreateGameObject("b", a)->transform();
    // b is already below a, so this would close a loop. The call has to leave both links
    // untouched, not just its own.
    a->SetParent(b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
}

// New children go to the end, so x starts at 0 and y at 1 until y is moved to the front. Find
// takes a path below the transform it is called on, while Path includes the root's own name.
TEST(Transform, SiblingOrderAndPaths) {
    World world;
    Transform* root = world.CreateGameObject("root")->transform();
    Transform* x = world.CreateGameObject("x", root)->transform();
    Transform* y = world.CreateGameObject("y", root)->transform();
    Transform* z = world.CreateGameObject("z", y)->transform();
    EXPECT_EQ(x->GetSiblingIndex(), 0);
    y->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), y);
    EXPECT_EQ(x->GetSiblingIndex(), 1);
    EXPECT_EQ(root->Find("y/z"), z);
    EXPECT_EQ(root->Find("x/z"), nullptr);
    EXPECT_EQ(z->Path(), "root/y/z");
}

TEST(Transform, LookAtTurnsForwardToTheTarget) {
    World world;
    Transform* t = world.CreateGameObject("t")->transform();
    t->SetPosition({0, 5, -10});
    t->LookAt(Vector3(0, 0, 0));
    // Forward is the normalized difference target minus position: (0, 0, 0) - (0, 5, -10) = (0,
    // -5, 10).
    ExpectNear(t->forward(), glm::normalize(Vector3(0, -5, 10)));
    // Forward alone leaves the roll about it open; this rules out an upside-down result.
    EXPECT_GT(t->up().y, 0.0f);
}

// The parent's state reaches the mover only through activeInHierarchy; its own flag stays set.
TEST(Transform, ReparentingUnderInactiveParentDeactivates) {
    World world;
    GameObject* off = world.CreateGameObject("off");
    off->SetActive(false);
    GameObject* mover = world.CreateGameObject("mover");
    EXPECT_TRUE(mover->activeInHierarchy());
    mover->transform()->SetParent(off->transform());
    EXPECT_FALSE(mover->activeInHierarchy());
    EXPECT_TRUE(mover->activeSelf());
}

// A change notifies only a transform whose pose has been read since the last notice. The first
// parent move uses up that notice and the second is silent; reading the position arms it again, so
// the next change makes the count 2.
TEST(Transform, WatchersHearEachChangeBurstOnce) {
    struct Watcher : TransformWatcher {
        int calls = 0;
        void OnTransformChanged(Transform*) override { ++calls; }
    };
    World world;
    Transform* parent = world.CreateGameObject("p")->transform();
    Transform* child = world.CreateGameObject("c", parent)->transform();
    Watcher w;
    child->AddWatcher(&w);
    child->localToWorldMatrix();  // arm
    parent->SetPosition({1, 0, 0});
    parent->SetPosition({2, 0, 0});
    EXPECT_EQ(w.calls, 1) << "told once until the pose is read again";
    ExpectNear(child->position(), {2, 0, 0});
    child->SetLocalPosition({0, 1, 0});
    EXPECT_EQ(w.calls, 2);
    // The watcher is declared after the world and so is destroyed first; it has to be unregistered
    // before that.
    child->RemoveWatcher(&w);
}

// Setting a part of the pose to what it already is tells no one and leaves the world pose as
// it was; a different value, even one that differs only in the sign of a zero, is a change and
// reaches the children.
TEST(Transform, SettingThePoseItAlreadyHasIsNoChange) {
    struct Watcher : TransformWatcher {
        int calls = 0;
        void OnTransformChanged(Transform*) override { ++calls; }
    };
    // The setters are plain function pointers, so the lambdas below cannot capture and get
    // everything through their argument.
    struct Case {
        const char* what;
        void (*set)(Transform&);
        bool changes;  // from the pose every case starts with
    };
    const Case cases[] = {
        {"same position",
         [](Transform& t) {
             t.SetLocalPosition({0, 2, 3});
         },
         false},
        {"same world position", [](Transform& t) { t.SetPosition(t.position()); }, false},
        {"same rotation",
         [](Transform& t) {
             t.SetLocalRotation(math::Euler({0, 30, 0}));
         },
         false},
        {"same scale",
         [](Transform& t) {
             t.SetLocalScale({2, 2, 2});
         },
         false},
        {"same euler angles, set twice",
         [](Transform& t) {
             t.SetLocalEulerAngles({0, 40, 0});
         },
         false},
        {"new position",
         [](Transform& t) {
             t.SetLocalPosition({0, 2, 4});
         },
         true},
        {"zero's sign",
         [](Transform& t) {
             // -0.0f == 0.0f is true, so a setter that compared with == would miss this change
             // from the starting x of 0.
             t.SetLocalPosition({-0.0f, 2, 3});
         },
         true},
        {"new rotation",
         [](Transform& t) {
             t.SetLocalRotation(math::Euler({0, 31, 0}));
         },
         true},
        {"new scale",
         [](Transform& t) {
             t.SetLocalScale({2, 1, 2});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        Transform* t = world.CreateGameObject("t")->transform();
        Transform* child = world.CreateGameObject("c", t)->transform();
        child->SetLocalPosition({0, 0, 1});
        t->SetLocalPosition({0, 2, 3});
        t->SetLocalRotation(math::Euler({0, 30, 0}));
        t->SetLocalScale({2, 2, 2});
        // Needed for the euler case: the first call turns the starting 30 degrees into 40, and
        // only the second call, made under watch, finds its value already there.
        if (!c.changes) c.set(*t);  // the value is already there when it is set again
        Watcher own, below;
        t->AddWatcher(&own);
        child->AddWatcher(&below);
        // The child's world matrix depends on its parent's, so this one read reaches both
        // transforms.
        const Matrix4 before = child->localToWorldMatrix();  // arms both
        c.set(*t);
        EXPECT_EQ(own.calls > 0, c.changes);
        EXPECT_EQ(below.calls > 0, c.changes);
        if (c.changes) {
            // The child has no rotation or scale of its own, so its local matrix is just the
            // translation by (0, 0, 1).
            EXPECT_EQ(child->localToWorldMatrix(),
                      t->localToWorldMatrix() * glm::translate(Matrix4(1.0f), {0, 0, 1}));
        } else {
            EXPECT_EQ(child->localToWorldMatrix(), before);
        }
        t->RemoveWatcher(&own);
        child->RemoveWatcher(&below);
    }
}

// The first watchers sit inside the transform, more move to the heap: whatever the count,
// and after removals and re-adds, each watcher still there is told once and no removed one
// is told, also once the transform has been swapped for a subclass.
TEST(Transform, WatchersKeptAcrossAddRemoveAndReplace) {
    struct Watcher : TransformWatcher {
        int calls = 0;
        void OnTransformChanged(Transform*) override { ++calls; }
    };
    // Adding a Transform subclass as a component replaces the object's existing transform, and the
    // watchers have to move over with it.
    struct Replacement : Transform {};
    struct Case {
        int added;
        std::vector<int> removed;  // indices, removed in this order
        bool readd;                // the first removed one comes back
    };
    // For example, five watchers with 2, 3 and 1 removed leave 0 and 4; re-adding 2 makes 0, 2 and
    // 4 the ones to be told. The last case empties the list.
    const Case cases[] = {
        {1, {}, false},     {2, {0}, false},      {3, {}, false},        {3, {1}, true},
        {5, {0, 4}, false}, {5, {2, 3, 1}, true}, {3, {0, 1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.added << " watchers, " << c.removed.size()
                                        << " removed, readd " << c.readd);
        World world;
        GameObject* go = world.CreateGameObject("t");
        // Sized once and never grown, so the addresses handed to AddWatcher stay valid.
        std::vector<Watcher> w(static_cast<size_t>(c.added));
        for (Watcher& x : w)
            go->transform()->AddWatcher(&x);
        std::vector<bool> present(w.size(), true);
        for (int i : c.removed) {
            go->transform()->RemoveWatcher(&w[static_cast<size_t>(i)]);
            present[static_cast<size_t>(i)] = false;
        }
        if (c.readd && !c.removed.empty()) {
            go->transform()->AddWatcher(&w[static_cast<size_t>(c.removed[0])]);
            present[static_cast<size_t>(c.removed[0])] = true;
        }
        // Round 1 uses the original transform and round 2 its replacement. The transform is
        // fetched from the object at each use because a pointer kept from before the swap would be
        // stale.
        for (int round = 1; round <= 2; ++round) {
            if (round == 2) go->AddComponent<Replacement>();
            go->transform()->localToWorldMatrix();  // arm
            // Cleared after the swap and the arming read, so only the move below is counted.
            for (Watcher& x : w)
                x.calls = 0;
            // The round number serves as x so that the second move differs from the first;
            // repeating the same position would notify no one.
            go->transform()->SetLocalPosition({static_cast<float>(round), 0, 0});
            for (size_t i = 0; i < w.size(); ++i)
                EXPECT_EQ(w[i].calls, present[i] ? 1 : 0) << "watcher " << i << ", round " << round;
        }
        for (size_t i = 0; i < w.size(); ++i)
            if (present[i]) go->transform()->RemoveWatcher(&w[i]);
    }
}

namespace {
// Unlike ==, a byte comparison tells 0 from -0 and accepts a NaN that has the same bits, which the
// infinity case needs. It suits only types without padding.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The world pose worked out afresh from the local values, with glm's full products.
Matrix4 FreshWorld(const Transform* t) {
    const glm::mat3 r = glm::mat3_cast(t->localRotation());
    const Vector3 s = t->localScale();
    // Translation * rotation * scale written out: each rotation column is multiplied by its axis's
    // scale, and the position is the last column.
    const Matrix4 local(Vector4(r[0] * s.x, 0.0f), Vector4(r[1] * s.y, 0.0f),
                        Vector4(r[2] * s.z, 0.0f), Vector4(t->localPosition(), 1.0f));
    // Multiplies from the root down, as (root * mid) * leaf. Float products are not associative,
    // so another grouping could differ in the last bits.
    return t->parent() ? FreshWorld(t->parent()) * local : local;
}
// Composed from quaternions alone, so scale, even a negative one, has no effect. Each level below
// the root is normalized, while a root's rotation is returned as stored.
Quaternion FreshRotation(const Transform* t) {
    if (!t->parent()) return t->localRotation();
    return glm::normalize(FreshRotation(t->parent()) * t->localRotation());
}
}  // namespace

// The world matrix, world rotation and inverse are kept between changes: after any change
// anywhere up the chain each reads back exactly (to the bit) what a fresh computation gives,
// also for poses that put negative zeros and infinities into the products.
TEST(Transform, KeptWorldPoseFollowsEveryChange) {
    struct Replacement : Transform {};
    struct Case {
        const char* what;
        // Each change gets the whole hierarchy: root above mid above leaf, with other as a
        // separate root that mid can move to.
        void (*change)(Transform& root, Transform& mid, Transform& leaf, Transform& other);
    };
    const Case cases[] = {
        {"root moves",
         [](Transform& r, Transform&, Transform&, Transform&) {
             r.SetLocalPosition({-3, 0.5f, -7});
         }},
        {"root turns",
         [](Transform& r, Transform&, Transform&, Transform&) {
             r.SetLocalRotation(math::Euler({10, -70, 5}));
         }},
        {"root scales",
         [](Transform& r, Transform&, Transform&, Transform&) {
             r.SetLocalScale({-1, 3, 0.25f});
         }},
        {"mid turns by euler angles",
         [](Transform&, Transform& m, Transform&, Transform&) {
             m.SetLocalEulerAngles({0, 180, 0});
         }},
        {"mid turns",
         [](Transform&, Transform& m, Transform&, Transform&) {
             m.SetLocalRotation(math::Euler({45, 0, 90}));
         }},
        {"mid scales",
         [](Transform&, Transform& m, Transform&, Transform&) {
             m.SetLocalScale({2, 0.5f, 1});
         }},
        {"mid moves in world space",
         [](Transform&, Transform& m, Transform&, Transform&) {
             m.SetPosition({-1, -2, -3});
         }},
        {"mid turns in world space",
         [](Transform&, Transform& m, Transform&, Transform&) {
             m.SetRotation(math::Euler({0, 20, 0}));
         }},
        {"leaf turns",
         [](Transform&, Transform&, Transform& l, Transform&) {
             l.SetLocalRotation(math::Euler({-30, 0, 0}));
         }},
        {"mid moves to another parent, keeping its world pose",
         [](Transform&, Transform& m, Transform&, Transform& o) { m.SetParent(&o); }},
        {"mid moves to another parent, keeping its local pose",
         [](Transform&, Transform& m, Transform&, Transform& o) { m.SetParent(&o, false); }},
        {"mid becomes a root",
         [](Transform&, Transform& m, Transform&, Transform&) { m.SetParent(nullptr); }},
        {"mid is swapped for a subclass",
         [](Transform&, Transform& m, Transform&, Transform&) {
             m.gameObject()->AddComponent<Replacement>();
         }},
        {"root goes to infinity",
         [](Transform& r, Transform&, Transform&, Transform&) {
             // Infinity times the zeros in a child's matrix gives NaN, so a shortcut that skips
             // the zero terms would show up as a difference.
             r.SetLocalPosition({std::numeric_limits<float>::infinity(), 0, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        Transform* root = world.CreateGameObject("root")->transform();
        Transform* other = world.CreateGameObject("other")->transform();
        Transform* mid = world.CreateGameObject("mid", root)->transform();
        Transform* leaf = world.CreateGameObject("leaf", mid)->transform();
        root->SetLocalPosition({4, -1, 2});
        root->SetLocalRotation(math::Euler({0, 30, 0}));
        other->SetLocalPosition({-5, 0, -0.0f});
        other->SetLocalRotation(math::Euler({0, 0, 60}));
        other->SetLocalScale({1.5f, 1.5f, 1.5f});
        mid->SetLocalPosition({0, -0.0f, 1});
        mid->SetLocalScale({2, 2, 2});
        leaf->SetLocalPosition({-1, 0, 0});
        leaf->SetLocalRotation(math::Euler({0, 90, 0}));
        // The expected values start from the local values held at that moment, so this proves that
        // the kept results agree with them, not that a world-space setter reached its target.
        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            for (Transform* t : {root, other, mid, leaf}) {
                SCOPED_TRACE(t->gameObject()->name);
                const Matrix4 world = FreshWorld(t);
                EXPECT_TRUE(SameBits(t->localToWorldMatrix(), world));
                EXPECT_TRUE(SameBits(t->rotation(), FreshRotation(t)));
                EXPECT_TRUE(SameBits(t->worldToLocalMatrix(), glm::inverse(world)));
            }
        };
        // Without this read nothing would be kept yet, and the second check could not catch a
        // stale value.
        check("before");  // fills every kept value
        c.change(*root, *mid, *leaf, *other);
        // In the other cases this yields the same mid as before.
        mid = leaf->parent();  // the swap replaced it
        check("after");
    }
}
