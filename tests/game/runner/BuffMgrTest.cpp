/*
 * Checks how the buff manager adds, extends, stacks, pauses and ends buffs. Each test hands buffs
 * to the shared manager, moves time on by calling BuffUpdate with a chosen step, and then reads
 * the buffs' fields or what their callbacks recorded. A buff takes its name, its duration and then
 * optional start, update and end callbacks. Its startTime holds the time left, not the moment it
 * began. Because the manager is a single instance, it is reset around every test.
 */
#include <gtest/gtest.h>

#include "game/runner/BuffMgr.h"

using namespace meltrun;

namespace {
// Counts how often the manager reports an extension. It also serves as one of two distinct types,
// since buffs can be looked up by type as well as by name.
struct Haste : BaseBuff {
    using BaseBuff::BaseBuff;
    int added = 0;
    void DurationAdd() override { ++added; }
};
struct Shield : BaseBuff {
    using BaseBuff::BaseBuff;
};

class BuffMgrTest : public ::testing::Test {
  protected:
    // Resetting before as well as after keeps buffs left by any other user of the singleton out of
    // the first test.
    void SetUp() override { BuffMgr::ResetForTests(); }
    void TearDown() override { BuffMgr::ResetForTests(); }
    BuffMgr& mgr() { return *BuffMgr::Inst(); }
};
}  // namespace

TEST_F(BuffMgrTest, SameKindExtendsTheFirstWithoutStartingTheNewOne) {
    int starts = 0;
    auto first = std::make_shared<Haste>("haste", 2.f, [&] { ++starts; });
    auto second = std::make_shared<Haste>("haste", 3.f, [&] { ++starts; });
    mgr().AddBuff(first);
    mgr().AddBuff(second);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(mgr().allbuffs.size(), 1u);
    // 2 + 3 = 5 seconds, for both the full duration and the time left, as no time has passed yet.
    EXPECT_FLOAT_EQ(first->duration, 5.f);
    EXPECT_FLOAT_EQ(first->startTime, 5.f);
    EXPECT_EQ(first->added, 1);
}

TEST_F(BuffMgrTest, StackableAndPermanentBuffs) {
    auto a = std::make_shared<Shield>("s", 1.f);
    auto b = std::make_shared<Shield>("s", 1.f);
    // The flag is set on the newcomer, and that is enough for it to get its own entry beside the
    // first.
    b->canOverlying = true;
    mgr().AddBuff(a);
    mgr().AddBuff(b);
    EXPECT_EQ(mgr().allbuffs.size(), 2u);

    BuffMgr::ResetForTests();
    auto forever = std::make_shared<Haste>("h", -1.f);
    mgr().AddBuff(forever);
    mgr().AddBuff(std::make_shared<Haste>("h", 4.f));
    // A duration of -1 marks a permanent buff. Adding 4 would turn it into a timed one of 3
    // seconds, so it is left alone and DurationAdd is not called.
    EXPECT_FLOAT_EQ(forever->duration, -1.f);
    EXPECT_EQ(forever->added, 0);
    std::vector<float> seen;
    forever->UpdataCB = [&](float t) { seen.push_back(t); };
    forever->Pause();
    mgr().BuffUpdate(0.5f);
    EXPECT_EQ(seen, (std::vector<float>{-1.f})) << "permanent buffs update even when paused";
}

TEST_F(BuffMgrTest, EndingAtExactlyZeroAndLaterBuffsStillTick) {
    std::vector<std::string> log;
    auto a = std::make_shared<Haste>("a", 0.5f, nullptr, nullptr, [&] { log.push_back("a end"); });
    auto b = std::make_shared<Shield>("b", 2.f, nullptr, [&](float t) {
        log.push_back("b " + std::to_string(static_cast<int>(t * 100)));
    });
    mgr().AddBuff(a);
    mgr().AddBuff(b);
    // The step uses up all of a's 0.5 seconds, so a is removed in the same pass in which b must
    // still be visited. b receives its time left, 2 - 0.5 = 1.5, logged as 150.
    mgr().BuffUpdate(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"a end", "b 150"}));
    EXPECT_FALSE(mgr().HasBuff(std::type_index(typeid(Haste))));
    EXPECT_TRUE(mgr().HasBuff("b"));
    EXPECT_FLOAT_EQ(mgr().GameTime, 0.5f);
}

TEST_F(BuffMgrTest, PausedBuffKeepsItsTimeAndStopAllEndsEverything) {
    int ends = 0;
    auto a = std::make_shared<Haste>("a", 1.f, nullptr, nullptr, [&] { ++ends; });
    auto p = std::make_shared<Shield>("p", -1.f, nullptr, nullptr, [&] { ++ends; });
    mgr().AddBuff(a);
    mgr().AddBuff(p);
    a->Pause();
    mgr().BuffUpdate(0.7f);
    EXPECT_FLOAT_EQ(a->startTime, 1.f);
    // A paused buff is still held but does not count as running, so the two queries differ until
    // Restore.
    EXPECT_FALSE(mgr().IsBuffRuning(std::type_index(typeid(Haste))));
    EXPECT_TRUE(mgr().HasBuff(std::type_index(typeid(Haste))));
    a->Restore();
    EXPECT_TRUE(mgr().IsBuffRuning(std::type_index(typeid(Haste))));
    mgr().StopAllBuff();
    // Stopping everything runs the end callback of the permanent buff too, which would never run
    // out by itself.
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(mgr().HasBuff());
}
