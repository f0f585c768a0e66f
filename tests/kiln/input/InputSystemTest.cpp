/*
 * Queues pointer, key and text events on an InputSystem, steps the world and checks the touches,
 * key states and gestures that come out. Queued events change nothing until the next Step, which
 * takes them in order but holds an event back when an earlier one for the same finger or key must
 * show for a frame first. Results are read mostly through the static Input API, which works on the
 * current World and reports nothing happening when there is none. Gestures come both as flags that
 * last one frame and as calls to subscribed handlers.
 */
#include <gtest/gtest.h>

#include "kiln/core/Screen.h"
#include "kiln/core/World.h"
#include "kiln/input/Input.h"
#include "kiln/input/InputSystem.h"

using namespace kiln;

namespace {

constexpr double kDt = 1.0 / 60.0;

struct InputTest : ::testing::Test {
    World world;
    // Declared after world because members are initialised in order and this reference is taken
    // from it.
    InputSystem& input = world.GetService<InputSystem>();
    void Step(int frames = 1) { world.StepFrames(frames, kDt); }
    // Queries go through the static API, as game code does; the world is current here.
    const Touch& Finger(int id) {
        const Touch* t = input.FindTouch(id);
        // An EXPECT, since gtest's fatal ASSERT macros can return only from void functions. A
        // missing finger is recorded as a failure and an empty Touch is handed back, so the caller
        // does not read through null.
        EXPECT_NE(t, nullptr) << "finger " << id;
        static Touch none;
        return t ? *t : none;
    }
};

}  // namespace

TEST_F(InputTest, PointerPhasesFollowDownMoveStillUp) {
    struct Expect {
        TouchPhase phase;
        Vector2 position, delta;
        bool held, pressed, released;
    };
    input.PointerDown({100, 200});
    Step();
    // Each row holds an action and what the following Step must show. Row 0 describes the down
    // already queued and stepped above, so its action is left empty and is not called.
    const std::vector<std::pair<std::function<void()>, Expect>> frames = {
        {[] {}, {TouchPhase::Began, {100, 200}, {0, 0}, true, true, false}},
        {[&] {
             input.PointerMove({110, 195});
         },
         {TouchPhase::Moved, {110, 195}, {10, -5}, true, false, false}},
        {[] {}, {TouchPhase::Stationary, {110, 195}, {0, 0}, true, false, false}},
        {[&] {
             input.PointerMove({111, 195});
             // The delta spans the whole frame, not the last move: from (110,195) by way of
             // (111,195) to (115,190) gives (5,-5).
             input.PointerMove({115, 190});  // two moves in one frame add up
         },
         {TouchPhase::Moved, {115, 190}, {5, -5}, true, false, false}},
        {[&] { input.PointerUp(); }, {TouchPhase::Ended, {115, 190}, {0, 0}, false, false, true}},
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        if (i > 0) {
            frames[i].first();
            Step();
        }
        const Expect& e = frames[i].second;
        ASSERT_EQ(Input::touchCount(), 1);
        const Touch& t = Input::touches()[0];
        EXPECT_EQ(t.phase, e.phase) << ToString(t.phase);
        EXPECT_EQ(t.position, e.position);
        EXPECT_EQ(t.deltaPosition, e.delta);
        EXPECT_EQ(Input::pointerPosition(), e.position);
        EXPECT_EQ(Input::pointerHeld(), e.held);
        EXPECT_EQ(Input::pointerPressed(), e.pressed);
        EXPECT_EQ(Input::pointerReleased(), e.released);
    }
    // An ended touch stays listed for the one frame that reports it, then drops out.
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::pointerReleased());
    EXPECT_EQ(Input::pointerPosition(), Vector2(115, 190)) << "position kept after release";
}

TEST_F(InputTest, NothingChangesBeforeTheNextFrame) {
    input.PointerDown({5, 5});
    input.KeyDown("space");
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_FALSE(Input::GetKey("space"));
    EXPECT_EQ(input.pendingEventCount(), 2u);
}

TEST_F(InputTest, QuickClickInOneFrameShowsPressThenRelease) {
    input.PointerDown({10, 10});
    input.PointerUp();
    input.PointerDown({20, 20});  // waits behind the up of the same finger
    input.KeyDown("a");           // another subject: not held up
    // Four events are queued and three frames are needed. The first shows the down and the key,
    // the second the up, the third the new down at (20,20). Without the split a press and release
    // within one frame would cancel out unseen.
    Step();
    EXPECT_TRUE(Input::pointerPressed());
    EXPECT_FALSE(Input::pointerReleased());
    EXPECT_TRUE(Input::GetKeyDown("a"));
    Step();
    EXPECT_TRUE(Input::pointerReleased());
    EXPECT_EQ(Finger(0).phase, TouchPhase::Ended);
    Step();
    EXPECT_TRUE(Input::pointerPressed());
    EXPECT_EQ(Input::pointerPosition(), Vector2(20, 20));
}

TEST_F(InputTest, SecondFingerDoesNotTakeThePointer) {
    input.PointerDown({10, 10}, 0);
    Step();
    input.PointerDown({300, 300}, 1);
    input.PointerMove({20, 10}, 0);
    Step();
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Finger(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::pointerPosition(), Vector2(20, 10));
    // The pointer follows finger 0 here. Once that finger lifts, the pointer keeps its last place
    // (20,10) although finger 1 is still down and goes on reporting its own moves as a touch.
    input.PointerUp(0);
    Step();
    EXPECT_TRUE(Input::pointerReleased());
    input.PointerMove({310, 300}, 1);
    Step();
    EXPECT_FALSE(Input::pointerHeld()) << "finger 1 does not become the pointer mid-press";
    EXPECT_EQ(Input::pointerPosition(), Vector2(20, 10));
    EXPECT_EQ(Finger(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Finger(1).deltaPosition, Vector2(10, 0));
}

TEST_F(InputTest, CancelAllEndsFingersAndKeys) {
    input.PointerDown({10, 10});
    input.KeyDown("left shift");
    Step();
    // The press was short and did not move, so an ordinary lift here would have made a tap.
    // Cancelling still releases the pointer and the key, but with the phase Cancelled. The key is
    // looked up in another letter case on purpose.
    input.CancelAll();
    Step();
    EXPECT_EQ(Finger(0).phase, TouchPhase::Cancelled);
    EXPECT_TRUE(Input::pointerReleased());
    EXPECT_TRUE(Input::GetKeyUp("Left Shift"));
    EXPECT_FALSE(Input::HasGesture(GestureType::Tap)) << "a cancelled touch is no tap";
}

TEST_F(InputTest, KeysAndText) {
    // Key queues a press and its release, and the two show on successive frames. The text pieces
    // instead join in order within one frame, and the joined string is gone on the next.
    input.Key("Space");
    input.Text("h");
    input.Text("é");
    Step();
    EXPECT_TRUE(Input::GetKeyDown("space"));
    EXPECT_TRUE(Input::GetKey("SPACE"));
    EXPECT_TRUE(Input::GetKeyRepeat("space")) << "a press counts as the first repeat";
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_EQ(Input::inputString(), "hé");
    Step();
    EXPECT_TRUE(Input::GetKeyUp("space"));
    EXPECT_FALSE(Input::GetKey("space"));
    EXPECT_EQ(Input::inputString(), "");
    input.KeyDown("a");
    input.KeyDown("a");  // key repeat: still one press
    Step();
    EXPECT_TRUE(Input::GetKeyDown("a"));
    // On this frame the key is still held but no longer newly pressed, so the second KeyDown must
    // not have started a press of its own.
    Step();
    EXPECT_TRUE(Input::GetKey("a"));
    EXPECT_FALSE(Input::GetKeyDown("a"));
}

TEST_F(InputTest, HoverMovesThePointerOnlyWhileUp) {
    input.PointerHover({50, 60});
    Step();
    EXPECT_EQ(Input::pointerPosition(), Vector2(50, 60));
    EXPECT_EQ(Input::touchCount(), 0);
    input.PointerDown({70, 80});
    // Queued behind a down, so by the time it is handled the finger is on the screen and the hover
    // must not drag the pointer to (1,1).
    input.PointerHover({1, 1});
    Step();
    EXPECT_EQ(Input::pointerPosition(), Vector2(70, 80));
}

// A plain TEST, because the InputTest fixture would create a World. Queries then return false or
// zero instead of failing, and Subscribe returns 0 for no subscription.
TEST(InputNoWorld, ReadsAsNothingHappening) {
    ASSERT_EQ(World::Current(), nullptr);
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKey("space"));
    EXPECT_EQ(Input::Subscribe(GestureType::Tap, [](const Gesture&) {}), 0);
}

// ---- Gestures ----

namespace {

// One finger action per row; frames run at 60 Hz.
struct TapCase {
    const char* name;
    int holdFrames;  // frames between down and up
    Vector2 upAt;    // where it lifts (down is at 100,100)
    int gapFrames;   // frames between the first up and a second down (0: no second tap)
    Vector2 secondAt;
    int taps;  // Tap gestures expected
    int doubleTaps;
};

// At 60 Hz, 3 frames are 50 ms and 30 frames half a second. The wobble row lifts about 11 px from
// the down point and the dragged row 60 px, so the limits for a tap lie between those values. A
// double tap counts in both columns: its two taps raise Tap twice and DoubleTap once.
const TapCase kTapCases[] = {
    {"quick tap", 3, {100, 100}, 0, {0, 0}, 1, 0},
    {"small wobble is still a tap", 3, {110, 105}, 0, {0, 0}, 1, 0},
    {"held too long", 30, {100, 100}, 0, {0, 0}, 0, 0},
    {"dragged too far", 3, {160, 100}, 0, {0, 0}, 0, 0},
    {"double tap", 3, {100, 100}, 6, {105, 100}, 2, 1},
    {"second tap too late", 3, {100, 100}, 40, {100, 100}, 2, 0},
    {"second tap too far away", 3, {100, 100}, 6, {300, 100}, 2, 0},
};

}  // namespace

TEST_F(InputTest, TapAndDoubleTapTable) {
    for (const TapCase& c : kTapCases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each row keeps the last tap of one row from pairing with the first tap
        // of the next.
        World w;
        InputSystem& in = w.GetService<InputSystem>();
        int taps = 0, doubles = 0, starts = 0;
        in.Subscribe(GestureType::Tap, [&](const Gesture&) { ++taps; });
        in.Subscribe(GestureType::DoubleTap, [&](const Gesture& g) {
            ++doubles;
            EXPECT_EQ(g.tapCount, 2);
        });
        in.Subscribe(GestureType::TouchStart, [&](const Gesture&) { ++starts; });
        in.PointerDown({100, 100});
        w.StepFrames(c.holdFrames, kDt);
        in.PointerUp(c.upAt);
        w.StepFrames(1, kDt);
        if (c.gapFrames > 0) {
            // The frame that showed the up is already past, so with a gap of 6 this runs 5 frames
            // and the second down shows on the 6th after the up.
            w.StepFrames(c.gapFrames - 1, kDt);
            in.PointerDown(c.secondAt);
            w.StepFrames(1, kDt);
            if (c.doubleTaps > 0) {
                // The touch carries the count from the moment the second press lands, before the
                // lift that completes the double tap.
                EXPECT_EQ(in.FindTouch(0)->tapCount, 2);
            }
            w.StepFrames(2, kDt);
            in.PointerUp();
            w.StepFrames(1, kDt);
            if (c.doubleTaps > 0) {
                EXPECT_TRUE(Input::doubleTapped());
            }
        }
        EXPECT_EQ(starts, c.gapFrames > 0 ? 2 : 1);
        EXPECT_EQ(taps, c.taps);
        EXPECT_EQ(doubles, c.doubleTaps);
    }
}

TEST_F(InputTest, GestureFlagsLastOneFrame) {
    input.PointerDown({10, 10});
    Step();
    EXPECT_TRUE(Input::touchStarted());
    EXPECT_FALSE(Input::tapped());
    input.PointerUp();
    Step();
    EXPECT_TRUE(Input::tapped());
    // The list holds only this frame's gestures. The TouchStart from the frame before is gone,
    // which leaves the tap alone.
    ASSERT_EQ(Input::gestures().size(), 1u);
    EXPECT_EQ(Input::gestures()[0].position, Vector2(10, 10));
    Step();
    EXPECT_FALSE(Input::tapped());
    EXPECT_TRUE(Input::gestures().empty());
}

TEST_F(InputTest, TripleTapCountsOnButDoublesOnlyInPairs) {
    std::vector<int> doubles;
    input.Subscribe(GestureType::DoubleTap,
                    [&](const Gesture& g) { doubles.push_back(g.tapCount); });
    // The presses come 5 frames apart, close enough to chain, so the count climbs from 1 to 4.
    // DoubleTap fires at the even counts 2 and 4 and not at 3, or a triple tap would read as two
    // doubles.
    for (int i = 0; i < 4; ++i) {
        input.PointerDown({50, 50});
        Step(2);
        input.PointerUp();
        Step(3);
    }
    EXPECT_EQ(doubles, (std::vector<int>{2, 4}));
}

TEST_F(InputTest, HandlersMayUnsubscribeWhileCalled) {
    int first = 0, second = 0;
    // Captured by reference because its value is known only after the first handler has been
    // subscribed. By the time that handler runs it holds the second id.
    int secondId = 0;
    const int firstId = input.Subscribe(GestureType::TouchStart, [&](const Gesture&) {
        ++first;
        input.Unsubscribe(secondId);  // removes a handler not yet called this frame
    });
    secondId = input.Subscribe(GestureType::TouchStart, [&](const Gesture&) { ++second; });
    input.PointerDown({1, 1});
    Step();
    input.Unsubscribe(firstId);
    input.PointerUp();
    Step();
    input.PointerDown({1, 1});
    Step();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(InputTest, TapDistancesScaleWithScreenDensity) {
    // At 160 dpi the 40 px wobble is a quarter of an inch, at 480 dpi a twelfth. The limit must
    // therefore follow physical size, not pixels.
    auto tapWithWobble = [&](float dpi) {
        Screen::SetDpi(dpi);
        input.PointerDown({100, 100});
        Step();
        input.PointerUp({140, 100});  // 40 px
        Step();
        const bool tapped = Input::tapped();
        Step(30);  // no chaining into the next try
        return tapped;
    };
    EXPECT_FALSE(tapWithWobble(160));
    EXPECT_TRUE(tapWithWobble(480)) << "40 px is a small wobble on a dense screen";
    // The density is set through a static call, not on this test's world, so it is put back for
    // the tests that run after this one.
    Screen::SetDpi(160);
}

namespace {

struct TapCounter : Component {
    int* taps = nullptr;
    GestureSubscription onTap;
    void OnEnable() override {
        // The handler captures this, so the subscription must end before the component does.
        // Holding it as a member and resetting it in OnDisable ties the two together, and enabling
        // again makes a new one.
        onTap = {world().GetService<InputSystem>(), GestureType::Tap,
                 [this](const Gesture&) { ++*taps; }};
    }
    void OnDisable() override { onTap.Reset(); }
};

}  // namespace

TEST_F(InputTest, GestureSubscriptionEndsWithItsComponent) {
    int taps = 0;
    GameObject* go = world.CreateGameObject("counter");
    // Kept inactive while the component is added, so taps already points at the counter when
    // SetActive(true) enables it and its handler can be called.
    go->SetActive(false);
    go->AddComponent<TapCounter>()->taps = &taps;
    go->SetActive(true);
    auto tap = [&] {
        input.PointerDown({5, 5});
        Step();
        input.PointerUp();
        Step(20);
    };
    tap();
    EXPECT_EQ(taps, 1);
    go->SetActive(false);
    tap();
    EXPECT_EQ(taps, 1) << "disabled: no calls";
    go->SetActive(true);
    tap();
    EXPECT_EQ(taps, 2);
    world.DestroyImmediate(go);
    tap();  // would call into a destroyed component if the subscription outlived it
    EXPECT_EQ(taps, 2);
}
