// The effect and sound pools: instances go back by themselves after their Time, each on
// its own clock; switching sound off silences later requests; a destroyed pool answers
// nothing.
#include <gtest/gtest.h>

#include "game/core/ParticleDestroySelf.h"
#include "game/core/SFX.h"
#include "game/core/VFX.h"
#include "tests/game/track/TrackScene.h"

using namespace meltrun;
using meltrun::testing::TrackScene;

namespace {

// Takes effects and sounds from the two pools and steps frames of 1/60 s to see when they return.
// An instance comes from VFX::GetResources or SFX::ShowSound, counts down its own Time and goes
// back by itself, which InPool reads from its PooledObject. Step counts lie just past the time
// under test, so they depend on the fixed frame length.
class PoolsTest : public TrackScene {
  protected:
    static bool InPool(kiln::Transform* t) {
        return t->gameObject()->GetComponent<kiln::PooledObject>()->inPool();
    }
};

TEST_F(PoolsTest, EachInstanceGoesBackItsTimeAfterItWasTaken) {
    kiln::Transform* first = VFX::GetResources("Spark");  // Time 1.5
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->gameObject()->GetComponent<ParticleDestroySelf>()->Time, 1.5f);
    Step(30);  // 0.5 s
    kiln::Transform* second = VFX::GetResources("Spark");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << "the first is still out";
    // The first has now had 30 + 61 = 91 frames, just over its 90, while the second has had 61 and
    // must still be out.
    Step(61);  // 1.5 s after the first
    EXPECT_TRUE(InPool(first));
    EXPECT_EQ(first->parent(), VFX::Tra);
    EXPECT_FALSE(InPool(second));
    Step(30);
    EXPECT_TRUE(InPool(second));
    kiln::Transform* third = VFX::GetResources("Spark");
    EXPECT_TRUE(third == first || third == second) << "reused";
}

TEST_F(PoolsTest, ReenablingAnInstanceRestartsItsCountdown) {
    kiln::Transform* fx = VFX::GetResources("Door");  // Time 1
    Step(45);
    // By the next check 90 frames, 1.5 s, have passed since it was taken. It would be back already
    // if enabling it did not start the count again.
    fx->gameObject()->SetActive(false);
    fx->gameObject()->SetActive(true);
    Step(45);
    EXPECT_FALSE(InPool(fx)) << "0.75 s since it was enabled again";
    Step(16);
    EXPECT_TRUE(InPool(fx));
}

TEST_F(PoolsTest, SoundOffSilencesLaterRequestsAndLetsPlayingOnesFinish) {
    DataContral::playerData->HasMusic = true;
    kiln::Transform* playing = SFX::ShowSound("Boom");  // Time 0.7
    ASSERT_NE(playing, nullptr);
    DataContral::playerData->HasMusic = false;
    EXPECT_EQ(SFX::ShowSound("Jump"), nullptr);
    EXPECT_TRUE(playing->gameObject()->activeSelf());
    // 43 frames are 0.717 s, just past the 0.7 s the sound lasts.
    Step(43);
    EXPECT_TRUE(InPool(playing)) << "it played out";
    EXPECT_EQ(PooledInstances("Jump"), 0u);
}

TEST_F(PoolsTest, RequestsAfterThePoolIsGoneReturnNothing) {
    // The pool's object is destroyed while its static entry points stay callable, so they have to
    // notice and return null, with a parent given or without.
    world().DestroyImmediate(VFX::Tra->gameObject());
    EXPECT_TRUE(VFX::IsDestroy);
    EXPECT_EQ(VFX::GetResources("Spark"), nullptr);
    EXPECT_EQ(VFX::GetResources("Spark", runner->transform()), nullptr);
    world().DestroyImmediate(SFX::Tra->gameObject());
    EXPECT_EQ(SFX::ShowSound("Jump"), nullptr);
}

}  // namespace
