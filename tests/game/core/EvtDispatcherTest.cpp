/*
 * Checks the dispatcher by letting listeners append their ids to a vector and comparing the order
 * in which they ran. The dispatcher's state is static, so the fixture clears it around each test.
 * A listener is recognised by its target plus a method or key, which lets a test remove one by
 * building an equal EvtListener anew. The simpler tests leave the list alone during a Trigger; the
 * others change it, clear it or trigger again from inside a running listener.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/core/EvtDispatcher.h"
#include "kiln/core/Log.h"

using namespace meltrun;

namespace {
// Holds only a pointer, so the vector has to outlive each Trigger that reaches On. Fail records
// nothing before it throws, so its id never shows up in calls.
struct Listener {
    std::vector<std::string>* calls;
    std::string id;
    void On(const EvtParams&) { calls->push_back(id); }
    void Fail(const EvtParams&) { throw std::runtime_error("boom"); }
};

class EvtDispatcherTest : public ::testing::Test {
  protected:
    void SetUp() override { EvtDispatcher::RemoveAllListener(); }
    // Tests register the addresses of their own locals, which are gone once the body returns;
    // clearing here keeps a later Trigger from reaching them.
    void TearDown() override { EvtDispatcher::RemoveAllListener(); }
};
}  // namespace

TEST_F(EvtDispatcherTest, UnregisteredIdDoesNothingAndLogsNothing) {
    kiln::LogCapture log;
    EvtDispatcher::Trigger(Events::OnLvAdd);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(EvtDispatcher::HasEvent(Events::OnLvAdd));
}

TEST_F(EvtDispatcherTest, NewestListenerRunsFirst) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"}, c{&calls, "c"};
    EvtDispatcher::AddListener(Events::OnTimeChange, EvtListener::Of(&a, &Listener::On));
    EvtDispatcher::AddListener(Events::OnTimeChange, EvtListener::Of(&b, &Listener::On));
    EvtDispatcher::AddListener(Events::OnTimeChange, EvtListener::Of(&c, &Listener::On));
    EvtDispatcher::Trigger(Events::OnTimeChange);
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(EvtDispatcherTest, DuplicatesAreCalledTwiceAndRemovedTogether) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    EvtDispatcher::AddListener(Events::OnMoneyChange, EvtListener::Of(&a, &Listener::On));
    EvtDispatcher::AddListener(Events::OnMoneyChange, EvtListener::Of(&b, &Listener::On));
    EvtDispatcher::AddListener(Events::OnMoneyChange, EvtListener::Of(&a, &Listener::On));
    EvtDispatcher::Trigger(Events::OnMoneyChange);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));
    calls.clear();
    // One call takes out both entries for a, leaving b. The argument is a new EvtListener, so
    // entries are matched by target and method, not by object identity.
    EvtDispatcher::RemoveListener(Events::OnMoneyChange, EvtListener::Of(&a, &Listener::On));
    EvtDispatcher::Trigger(Events::OnMoneyChange);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST_F(EvtDispatcherTest, HasEventSurvivesRemovingListenersButNotTheId) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"};
    EvtDispatcher::AddListener(Events::OnHatChange, EvtListener::Of(&a, &Listener::On));
    EvtDispatcher::RemoveListener(Events::OnHatChange, EvtListener::Of(&a, &Listener::On));
    // Removing the last listener leaves the id known with nothing under it; only the overload
    // without a listener drops the id itself.
    EXPECT_TRUE(EvtDispatcher::HasEvent(Events::OnHatChange));
    EvtDispatcher::RemoveListener(Events::OnHatChange);
    EXPECT_FALSE(EvtDispatcher::HasEvent(Events::OnHatChange));
}

// Newest first, the empty listener comes up, then the throwing one, then a. Since a runs last, its
// entry in calls proves that neither the missing callback nor the exception ended the round.
TEST_F(EvtDispatcherTest, FailingListenerIsLoggedAndOthersStillRun) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, bad{&calls, "bad"};
    EvtDispatcher::AddListener(Events::OnTimeChange, EvtListener::Of(&a, &Listener::On));
    EvtDispatcher::AddListener(Events::OnTimeChange, EvtListener::Of(&bad, &Listener::Fail));
    EvtDispatcher::AddListener(Events::OnTimeChange, EvtListener());
    kiln::LogCapture log;
    EvtDispatcher::Trigger(Events::OnTimeChange);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(log.Contains("Event is Trigger:OnTimeChange:boom"));
    EXPECT_TRUE(log.Contains("evt is NULL!!"));
}

// The list shrinks while Trigger is walking it: self runs first and takes itself out, and a must
// still get its turn in that round. The second Trigger reaches only a, which gives self, a, a.
TEST_F(EvtDispatcherTest, ListenerMayRemoveItselfWithoutSkippingOthers) {
    std::vector<std::string> calls;
    struct SelfRemover {
        std::vector<std::string>* calls;
        void On(const EvtParams&) {
            calls->push_back("self");
            EvtDispatcher::RemoveListener(Events::OnAICreat,
                                          EvtListener::Of(this, &SelfRemover::On));
        }
    } self{&calls};
    Listener a{&calls, "a"};
    EvtDispatcher::AddListener(Events::OnAICreat, EvtListener::Of(&a, &Listener::On));
    EvtDispatcher::AddListener(Events::OnAICreat, EvtListener::Of(&self, &SelfRemover::On));
    EvtDispatcher::Trigger(Events::OnAICreat, {std::any(3)});
    EvtDispatcher::Trigger(Events::OnAICreat);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "a", "a"}));
}

namespace {
// One Trigger in which listener "R" removes others. Listeners are named by one letter and
// registered in the order of `registered`; the newest runs first.
struct RemovalCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::string registered;
    std::string removedByR;
    std::vector<std::string> calls;
};

// In AlreadyRunAndNotYetRun the list is a b R c d, so d, c and R run first. R then removes a, d
// and c, which leaves b as the only one still due: d, c, R, b.
const RemovalCase kRemovalCases[] = {
    // Removing entries below R moves R down the list; it must not be reached again.
    {"OneOlder", "axR", "x", {"R", "a"}},
    {"TwoOlder", "abcR", "ab", {"R", "c"}},
    {"AllOthers", "abRcd", "abcd", {"d", "c", "R"}},
    {"AlreadyRunAndNotYetRun", "abRcd", "adc", {"d", "c", "R", "b"}},
    {"OnlyAlreadyRun", "aRbc", "bc", {"c", "b", "R", "a"}},
    {"ItselfAndOlder", "abR", "Ra", {"R", "b"}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RemovalCase; without it a failing case is printed as raw bytes.
void PrintTo(const RemovalCase& c, std::ostream* out) {
    *out << c.name;
}

class EvtDispatcherRemovalTest : public EvtDispatcherTest,
                                 public ::testing::WithParamInterface<RemovalCase> {};
}  // namespace

TEST_P(EvtDispatcherRemovalTest, EachListenerRunsAtMostOnceAndRemovedOnesNotAtAll) {
    const RemovalCase& c = GetParam();
    std::vector<std::string> calls;
    // Identity here is the vector's address plus the letter. R removes others by building a
    // listener with the same pair and an empty callback, so the callback must take no part in the
    // comparison.
    auto keyed = [&calls, &c](char id) {
        return EvtListener::Keyed(&calls, id, [&calls, &c, id](const EvtParams&) {
            calls.emplace_back(1, id);
            if (id != 'R') return;
            for (char gone : c.removedByR)
                EvtDispatcher::RemoveListener(
                    Events::OnTimeChange,
                    EvtListener::Keyed(&calls, gone, [](const EvtParams&) {}));
        });
    };
    for (char id : c.registered)
        EvtDispatcher::AddListener(Events::OnTimeChange, keyed(id));
    kiln::LogCapture log;
    EvtDispatcher::Trigger(Events::OnTimeChange);
    EXPECT_EQ(calls, c.calls);
    // The streamed message is evaluated only when the check fails, and then there is at least one
    // line, so front() is not called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

INSTANTIATE_TEST_SUITE_P(Removal, EvtDispatcherRemovalTest, ::testing::ValuesIn(kRemovalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EvtDispatcherTest, ClearingDuringTriggerStopsItAndNewListenersWait) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, late{&calls, "late"};
    EvtDispatcher::AddListener(Events::OnLvAdd, EvtListener::Of(&a, &Listener::On));
    EvtDispatcher::AddListener(
        Events::OnLvAdd, EvtListener::Keyed(&calls, 1, [&](const EvtParams&) {
            calls.push_back("clearer");
            // This drops the entry whose callback is running right now, and the next line still
            // uses its captures, so the dispatcher must keep the callback alive until it returns.
            EvtDispatcher::RemoveListener(Events::OnLvAdd);
            EvtDispatcher::AddListener(Events::OnLvAdd, EvtListener::Of(&late, &Listener::On));
        }));
    kiln::LogCapture log;
    EvtDispatcher::Trigger(Events::OnLvAdd);
    // The clearer took "a" with it; "late" was added meanwhile and waits for the next Trigger.
    EXPECT_EQ(calls, (std::vector<std::string>{"clearer"}));
    calls.clear();
    EvtDispatcher::Trigger(Events::OnLvAdd);
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(EvtDispatcherTest, ListenerMayTriggerEventsAndTheOuterOneStillFinishes) {
    std::vector<std::string> calls;
    Listener first{&calls, "first"}, last{&calls, "last"}, inner{&calls, "inner"};
    int relay = 0;
    const auto noop = [](const EvtParams&) {};
    EvtDispatcher::AddListener(Events::OnTimeChange, EvtListener::Of(&first, &Listener::On));
    EvtDispatcher::AddListener(
        Events::OnTimeChange, EvtListener::Keyed(&relay, 1, [&](const EvtParams&) {
            calls.push_back("relay");
            // Once only, or the nested round below would recurse for ever.
            EvtDispatcher::RemoveListener(Events::OnTimeChange,
                                          EvtListener::Keyed(&relay, 1, noop));
            EvtDispatcher::Trigger(Events::OnAICreat);     // another event
            // Runs last and first, as the relay is already gone. The outer round must keep its own
            // place meanwhile, or first would not get its second call.
            EvtDispatcher::Trigger(Events::OnTimeChange);  // and a nested round of this one
        }));
    EvtDispatcher::AddListener(Events::OnTimeChange, EvtListener::Of(&last, &Listener::On));
    EvtDispatcher::AddListener(Events::OnAICreat, EvtListener::Of(&inner, &Listener::On));
    EvtDispatcher::Trigger(Events::OnTimeChange);
    // Newest first: "last", then the relay with the other event and a nested round inside
    // it, then the outer round goes on where it was.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"last", "relay", "inner", "last", "first", "first"}));
}
