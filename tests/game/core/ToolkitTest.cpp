/*
 * Checks the general helpers of ToolManager and UnityExtension against small object trees and
 * fixed inputs. Tests that need objects create their own World first, then reach the shared
 * ToolManager through inst(), which must stay the same object across scene loads. Time moves only
 * when a test steps the world, so delayed actions and destroys are checked by counting frames on
 * both sides of their due time. Tests of random choice set the seed first, and the complaints
 * about impossible requests are read back through a LogCapture.
 */
#include <gtest/gtest.h>

#include "game/core/ToolManager.h"
#include "game/core/UnityExtension.h"
#include "kiln/core/Log.h"
#include "kiln/core/Random.h"

using namespace meltrun;
using kiln::World;

namespace {
// Children are named c0, c1 and so on in creation order, and the tests rely on that order matching
// the child index.
kiln::Transform* MakeChildren(World& world, int n) {
    kiln::Transform* parent = world.CreateGameObject("parent")->transform();
    for (int i = 0; i < n; ++i)
        world.CreateGameObject("c" + std::to_string(i), parent);
    return parent;
}
// Reads each child's own active flag in child order, so one comparison covers the whole row of
// children.
std::vector<bool> ActiveStates(kiln::Transform* parent) {
    std::vector<bool> out;
    for (kiln::Transform* c : parent->children())
        out.push_back(c->gameObject()->activeSelf());
    return out;
}
}  // namespace

TEST(ToolManager, ChildActivation) {
    World world;
    kiln::Transform* p = MakeChildren(world, 5);
    // The list holds the indices to leave out, and those get the opposite state: child 2 ends
    // active while the rest are switched off. The next call shows the same with the states
    // swapped.
    ToolManager::SetAllChildActiveState(p, false, {2});
    EXPECT_EQ(ActiveStates(p), (std::vector<bool>{false, false, true, false, false}));
    ToolManager::SetAllChildActiveState(p, true, {2});
    EXPECT_EQ(ActiveStates(p), (std::vector<bool>{true, true, false, true, true}));
    // No child has index -1, so nothing is left out and all five are switched off.
    ToolManager::SetAllChildActiveState(p, false, {-1});
    EXPECT_EQ(ActiveStates(p), (std::vector<bool>(5, false)));
    // Here the number is the first index to change: children 3 and 4 are switched on, and 0 to 2
    // keep the state the previous call left.
    ToolManager::SetSomeChildActiveState(true, p, 3);
    EXPECT_EQ(ActiveStates(p), (std::vector<bool>{false, false, false, true, true}));
}

TEST(ToolManager, ChildrenIntoContainers) {
    World world;
    kiln::Transform* p = MakeChildren(world, 3);
    std::vector<kiln::Transform*> want;
    for (kiln::Transform* c : p->children())
        want.push_back(c);

    // Starts longer than needed, so the test shows that the array is replaced by one of exactly 3
    // entries and not just filled from the front.
    std::vector<kiln::Transform*> array(7, nullptr);
    ToolManager::AddChildrenToArray(array, p);
    EXPECT_EQ(array, want) << "one entry per child, nothing left over";

    std::stack<kiln::Transform*> stack;
    // An entry already on the stack must stay below the new ones: 1 + 3 children = 4.
    stack.push(nullptr);
    ToolManager::AddChildrenToStack(stack, p);
    ASSERT_EQ(stack.size(), 4u);
    EXPECT_EQ(stack.top(), want[2]) << "the last child ends on top";

    std::queue<kiln::Transform*> queue;
    ToolManager::AddChildrenToQueue(queue, p);
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue.front(), want[0]);

    // Keys count from 1, not 0, so child 0 is found under 1. Filling the same map again meets key
    // 1 a second time and throws instead of overwriting.
    std::map<int, kiln::Transform*> byNumber;
    ToolManager::AddChildrenToDictionary(byNumber, p);
    EXPECT_EQ(byNumber,
              (std::map<int, kiln::Transform*>{{1, want[0]}, {2, want[1]}, {3, want[2]}}));
    EXPECT_THROW(ToolManager::AddChildrenToDictionary(byNumber, p), std::invalid_argument);

    // A child without the component leaves a null in its place.
    std::vector<ToolManager*> none;
    ToolManager::AddChildrenToArray(none, p);
    EXPECT_EQ(none, (std::vector<ToolManager*>(3, nullptr)));
}

TEST(ToolManager, ChangeListTypeCastsEachElementOrFails) {
    struct Base {
        virtual ~Base() = default;
    };
    struct Derived : Base {};
    struct Other : Base {};
    Derived d1, d2;
    Other o;
    // The converted elements are appended to what is already there, and a null element passes
    // through as null.
    std::vector<Derived*> into = {&d1};
    ToolManager::ChangeListType(into, std::vector<Base*>{&d2, nullptr});
    EXPECT_EQ(into, (std::vector<Derived*>{&d1, &d2, nullptr}));
    // The first element would cast, but the second is an Other. The size check below shows that d1
    // was not left behind by the half-finished call.
    EXPECT_THROW(ToolManager::ChangeListType(into, std::vector<Base*>{&d1, &o}), std::bad_cast);
    EXPECT_EQ(into.size(), 3u) << "a failed cast appends nothing";
}

TEST(ToolManager, WeightedChoice) {
    kiln::Random::Seed(7);
    kiln::LogCapture log;
    // With a total weight of 0 there is nothing to choose, so the result is -1 and a line is
    // logged.
    EXPECT_EQ(ToolManager::GetIndexByWeight(std::vector<int>{0, 0}), -1);
    EXPECT_TRUE(log.Contains("---1"));
    // An index of weight 0 must not come up. The draw is random, so it is repeated 500 times from
    // a fixed seed.
    for (int i = 0; i < 500; ++i)
        EXPECT_NE(ToolManager::GetIndexByWeight({1, 0, 3}), 1);
    std::vector<int> weights = {5, 0, 5, 5};
    // Each pick sets its weight in the caller's vector to 0, which keeps the picks distinct. Three
    // picks from the three non-zero weights therefore give 0, 2 and 3 in some order and leave the
    // vector all zeros.
    std::vector<int> picks = ToolManager::GetIndexByWeight(3, weights);
    std::sort(picks.begin(), picks.end());
    EXPECT_EQ(picks, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(weights, (std::vector<int>{0, 0, 0, 0}));
}

TEST(ToolManager, DistinctRandomsAndImpossibleRequest) {
    kiln::Random::Seed(1);
    // The upper bound is excluded: 10 to 15 offers exactly five values, and asking for five must
    // return each of them once.
    std::vector<int> r = ToolManager::getRandoms(5, 10, 15);
    std::sort(r.begin(), r.end());
    EXPECT_EQ(r, (std::vector<int>{10, 11, 12, 13, 14}));
    kiln::LogCapture log;
    // Only 0 and 1 lie in the range, so three distinct values cannot exist; the result is empty
    // and the reason is logged.
    EXPECT_TRUE(ToolManager::getRandoms(3, 0, 2).empty());
    EXPECT_TRUE(log.Contains("参数不对！"));
}

TEST(ToolManager, MaxAndMinIndex) {
    // A maximum needs something to beat: a single element, or elements that are all equal, gives
    // -1. On a tie the first index wins, as {1, 4, 4} giving 1 shows.
    EXPECT_EQ(ToolManager::GetMaxValue(std::vector<int>{5}), -1);
    EXPECT_EQ(ToolManager::GetMaxValue(std::vector<int>{2, 2, 2}), -1);
    EXPECT_EQ(ToolManager::GetMaxValue(std::vector<int>{1, 4, 4}), 1);
    EXPECT_EQ(ToolManager::GetMinValue(std::vector<float>{3.f, 1.f, 1.f, 2.f}), 1);
}

TEST(ToolManager, ListParsing) {
    // The int helper drops empty pieces, while the float helper and GetListByStr throw on the same
    // text. Callers cannot swap one for the other when the input may hold empty pieces.
    EXPECT_EQ(ToolManager::GetListIntByStr("1,,2"), (std::vector<int>{1, 2}));
    EXPECT_EQ(ToolManager::GetListFloatByStr("0.5,2"), (std::vector<float>{0.5f, 2.f}));
    EXPECT_THROW(ToolManager::GetListFloatByStr("1,,2"), std::invalid_argument);
    std::vector<int> ints;
    EXPECT_THROW(ToolManager::GetListByStr(ints, "1,,2"), std::invalid_argument);
    EXPECT_EQ(ToolManager::GetListIntByStr("7|8", '|'), (std::vector<int>{7, 8}));
}

TEST(ToolManager, InstanceIsCreatedOnceAndSurvivesSceneLoads) {
    World world;
    world.scenes().Register("A", [](World&) {});
    world.scenes().Register("B", [](World&) {});
    world.LoadSceneNow("A");
    ToolManager* first = ToolManager::inst();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name, "ToolManager");
    EXPECT_TRUE(first->gameObject()->isPersistent());
    // Loads another scene and runs a frame, so a manager that belonged to scene A would be gone by
    // the next check.
    world.scenes().Load("B");
    world.Step(0.02);
    EXPECT_EQ(ToolManager::inst(), first);
}

TEST(UnityExtension, FindFuncSearchesDepthFirst) {
    World world;
    kiln::Transform* root = world.CreateGameObject("root")->transform();
    kiln::Transform* a = world.CreateGameObject("a", root)->transform();
    kiln::Transform* deep = world.CreateGameObject("Target", a)->transform();
    kiln::Transform* b = world.CreateGameObject("b", root)->transform();
    // The second Target hangs under the later sibling b. A depth-first search goes through all of
    // a's branch first and so returns the one stored in deep.
    world.CreateGameObject("Target", b);
    EXPECT_EQ(UnityExtension::FindFunc(root, "Target"), deep);
    EXPECT_EQ(UnityExtension::FindFunc(root, "a/Target"), deep);
    EXPECT_EQ(UnityExtension::FindFunc(root, "nothing"), nullptr);
}

TEST(UnityExtension, HorizontalHelpers) {
    World world;
    kiln::Transform* t = world.CreateGameObject("t")->transform();
    t->SetPosition({1, 2, 3});
    UnityExtension::SetX(t, -3.92f);
    EXPECT_FLOAT_EQ(t->position().x, -3.92f);
    EXPECT_FLOAT_EQ(t->position().z, 3);
    // The target is 48 units higher, but the height is ignored: the object turns towards z and
    // stays level.
    UnityExtension::LookAtXZ(t, {-3.92f, 50, 10});
    EXPECT_NEAR(t->forward().y, 0, 1e-5);
    // The heights 5 and -1 do not count: the sides 3 and 4 give 5.
    EXPECT_FLOAT_EQ(UnityExtension::DistanceXZ({0, 5, 0}, {3, -1, 4}), 5);
}

TEST(ToolManager, DelayedActionsOutliveTheSceneAndStopOnRequest) {
    World world;
    world.scenes().Register("A", [](World&) {});
    world.scenes().Register("B", [](World&) {});
    world.LoadSceneNow("A");
    int fired = 0;
    ToolManager::inst()->DoAction(0.5f, [&] { ++fired; });
    world.scenes().Load("B");
    // 29 frames are 29 / 60 = 0.483 s, just short of the 0.5 s delay; the next frame brings it to
    // 0.5 s.
    world.StepFrames(29, 1.0 / 60.0);
    EXPECT_EQ(fired, 0);
    world.Step(1.0 / 60.0);
    EXPECT_EQ(fired, 1) << "fires on frame 30 at 60 fps, across the scene load";

    ToolManager::inst()->DoAction(0.1f, [&] { ++fired; });
    ToolManager::inst()->StopAllActions();
    // 20 frames are about 0.33 s, well past the 0.1 s delay, so the count would have risen if the
    // action had not been stopped.
    world.StepFrames(20, 1.0 / 60.0);
    EXPECT_EQ(fired, 1);
}

TEST(ToolManager, OneFrameActionAndTimedDestroy) {
    World world;
    int fired = 0;
    ToolManager::inst()->DoAction([&] { ++fired; });
    EXPECT_EQ(fired, 0);
    world.Step(0.02);
    EXPECT_EQ(fired, 1);
    kiln::GameObject* victim = world.CreateGameObject("victim");
    // The raw pointer cannot tell whether the object still exists, so the handle is used to see
    // the destroy happen.
    kiln::Handle<kiln::GameObject> h(victim);
    ToolManager::inst()->DestroyObj(0.1f, victim);
    // Four frames make 0.08 s, before the 0.1 s limit, and two more make 0.12 s, after it. Frame
    // five would land right on the limit, where rounding could decide, so nothing is checked
    // there.
    world.StepFrames(4, 0.02);
    EXPECT_TRUE(h);
    world.StepFrames(2, 0.02);
    EXPECT_FALSE(h);
}
