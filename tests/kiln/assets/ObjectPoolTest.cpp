/*
 * Checks the life of pooled instances. A template is registered by name, Take builds an instance
 * or reuses a free one, and Give deactivates it and parks it under a given transform until the
 * next Take. The tests follow object identity, parents and counts through that cycle, and then
 * cover parked objects that were destroyed and calls that break the rules.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "kiln/assets/ObjectPool.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Log.h"

using namespace kiln;

namespace {
class ObjectPoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        probe::RegisterProbe();
        Resources::SetAssetRoot(TEST_DATA_DIR "/assets");
        ASSERT_TRUE(pool.AddTemplate("Coin", "Good/Coin"));
        store = world.CreateGameObject("Store")->transform();
        stage = world.CreateGameObject("Stage")->transform();
    }
    World world;
    // The pool belongs to the world, so world must stay declared above it: members are initialised
    // in declaration order.
    ObjectPool& pool = world.GetService<ObjectPool>();
    Transform* store = nullptr;
    Transform* stage = nullptr;
};
}  // namespace

TEST_F(ObjectPoolTest, GivenBackInstancesAreDeactivatedParkedAndReused) {
    GameObject* a = pool.Take("Coin", stage);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform()->parent(), stage);
    EXPECT_TRUE(a->activeInHierarchy());
    // Moved on purpose, so that the reuse below can show the pose being reset.
    a->transform()->SetLocalPosition({5, 5, 5});

    pool.Give(a, store);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform()->parent(), store);
    EXPECT_EQ(pool.freeCount("Coin"), 1u);

    // Counted while the instance is parked; an equal count after Take shows that nothing new was
    // built.
    const size_t objects = world.objectCount();
    // No parent is passed, so the instance must leave the store and become a root object.
    GameObject* b = pool.Take("Coin");
    EXPECT_EQ(b, a) << "reused, not rebuilt";
    EXPECT_EQ(world.objectCount(), objects);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_EQ(b->transform()->parent(), nullptr);
    EXPECT_EQ(b->transform()->localPosition(), Vector3(0, 0, 0)) << "the template's pose again";

    GameObject* c = pool.Take("Coin", stage);
    EXPECT_NE(c, b) << "nothing free: a new instance";
}

TEST_F(ObjectPoolTest, InstancesDestroyedWhileParkedAreSkipped) {
    GameObject* a = pool.Take("Coin");
    pool.Give(a, store);
    // Destroying the store takes the parked child with it, behind the pool's back; the step lets
    // the destruction take effect.
    world.Destroy(store->gameObject());
    world.Step(0.01);
    EXPECT_EQ(pool.freeCount("Coin"), 0u);
    // The pool must pass over the dead entry and build a live instance.
    GameObject* b = pool.Take("Coin");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeInHierarchy());
}

TEST_F(ObjectPoolTest, PrewarmMakesDistinctInstances) {
    pool.Prewarm("Coin", 3, store);
    EXPECT_EQ(pool.freeCount("Coin"), 3u);
    EXPECT_EQ(store->childCount(), 3);
    GameObject* a = pool.Take("Coin");
    GameObject* b = pool.Take("Coin");
    EXPECT_NE(a, b);
}

TEST_F(ObjectPoolTest, MisuseIsReportedAndHarmless) {
    LogCapture log;
    EXPECT_EQ(pool.Take("Nope"), nullptr);
    EXPECT_TRUE(log.Contains("no template named \"Nope\""));

    EXPECT_FALSE(pool.AddTemplate("Missing", "Good/DoesNotExist"));
    EXPECT_TRUE(log.Contains("Good/DoesNotExist"));
    // Good/Row is a valid prefab, so the refusal comes from the name "Coin" being bound already.
    EXPECT_FALSE(pool.AddTemplate("Coin", "Good/Row")) << "a name cannot change its prefab";

    GameObject* stranger = world.CreateGameObject("Stranger");
    pool.Give(stranger, store);
    EXPECT_TRUE(stranger->activeSelf()) << "objects from elsewhere are left alone";
    EXPECT_TRUE(log.Contains("did not come from this pool"));

    GameObject* a = pool.Take("Coin");
    pool.Give(a, store);
    // A second entry for the same object would let two later Takes hand out one instance to two
    // users.
    pool.Give(a, store);
    EXPECT_EQ(pool.freeCount("Coin"), 1u) << "giving back twice does not duplicate it";
}
