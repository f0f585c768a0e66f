/*
 * Plays timed input scripts into a World and checks what game code would read back each frame,
 * then turns live input into a script and replays it. Text goes through InputScript::Parse, which
 * either fills a script or reports one error with file and line. InputScriptPlayer then feeds the
 * events to the InputSystem as the world reaches their frames. The tests look at the result
 * through the static Input queries, so a World has to exist and be stepped before each check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kiln/core/Log.h"
#include "kiln/core/World.h"
#include "kiln/input/Input.h"
#include "kiln/input/InputScript.h"
#include "kiln/input/InputScriptPlayer.h"
#include "kiln/input/InputScriptRecorder.h"
#include "kiln/input/InputSystem.h"

using namespace kiln;

namespace {

constexpr double kDt = 1.0 / 60.0;

}  // namespace

TEST(InputScript, PlaysPhasesOnTheirFrames) {
    World world;
    ASSERT_TRUE(LoadInputScript(world, TEST_DATA_DIR "/input/drag.txt"));
    struct Expect {
        long long frame;
        int touches;
        TouchPhase phase;
        Vector2 position, delta;
        bool held, pressed, released;
    };
    // One row per frame from frame 1. The delta is measured against the frame before: from
    // (100,200) to (120,180) gives (20,-20) on frame 3, and the still frames 4 and 5 go back to
    // zero. Rows with no touches are checked only for the count and the three pointer flags.
    const Expect expect[] = {
        {1, 0, TouchPhase::Began, {0, 0}, {0, 0}, false, false, false},
        {2, 1, TouchPhase::Began, {100, 200}, {0, 0}, true, true, false},
        {3, 1, TouchPhase::Moved, {120, 180}, {20, -20}, true, false, false},
        {4, 1, TouchPhase::Stationary, {120, 180}, {0, 0}, true, false, false},
        {5, 1, TouchPhase::Stationary, {120, 180}, {0, 0}, true, false, false},
        {6, 1, TouchPhase::Ended, {120, 180}, {0, 0}, false, false, true},
        {7, 0, TouchPhase::Began, {120, 180}, {0, 0}, false, false, false},
        {8, 1, TouchPhase::Began, {300, 300}, {0, 0}, true, true, false},
        {9, 1, TouchPhase::Ended, {300, 300}, {0, 0}, false, false, true},
    };
    for (const Expect& e : expect) {
        world.Step(kDt);
        SCOPED_TRACE("frame " + std::to_string(world.time().frameCount));
        ASSERT_EQ(world.time().frameCount, e.frame);
        ASSERT_EQ(Input::touchCount(), e.touches);
        EXPECT_EQ(Input::pointerHeld(), e.held);
        EXPECT_EQ(Input::pointerPressed(), e.pressed);
        EXPECT_EQ(Input::pointerReleased(), e.released);
        // touches() is empty on such a frame, so reading element 0 below would run past its end.
        if (e.touches == 0) continue;
        EXPECT_EQ(Input::touches()[0].phase, e.phase) << ToString(Input::touches()[0].phase);
        EXPECT_EQ(Input::pointerPosition(), e.position);
        EXPECT_EQ(Input::touches()[0].deltaPosition, e.delta);
    }
    // The world is still on frame 9 here. The script has run out by then, yet the key's release
    // shows only after one more step, on frame 10.
    EXPECT_TRUE(Input::GetKeyDown("space"));
    EXPECT_TRUE(Input::tapped()) << "frames 8-9 are a tap";
    EXPECT_FALSE(world.GetService<InputScriptPlayer>().isPlaying());
    world.Step(kDt);
    EXPECT_TRUE(Input::GetKeyUp("space"));
}

TEST(InputScript, MalformedLinesNameFileAndLine) {
    struct Case {
        const char* text;
        const char* error;  // expected text of the error
    };
    const Case cases[] = {
        {"1 down 10", "bad.txt:1: 'down' wants <x> <y>"},
        {"# header\n\n1 down 10 x", "bad.txt:3: 'down' <x> <y> must be numbers"},
        {"1 down 10 nan", "bad.txt:1: 'down' <x> <y> must be numbers"},
        {"1 down 10 20 30", "bad.txt:1: 'down' wants <x> <y>"},
        {"x down 1 2", "bad.txt:1: 'x' is not a frame number"},
        {"-3 down 1 2", "bad.txt:1: '-3' is not a frame number"},
        {"1.5 up", "bad.txt:1: '1.5' is not a frame number"},
        {"5", "bad.txt:1: missing a verb"},
        {"1 jump", "bad.txt:1: unknown verb 'jump'"},
        {"1 down 1 2\n2 up now", "bad.txt:2: 'up' takes no arguments"},
        {"1 key", "bad.txt:1: 'key' wants a key name"},
        {"4 down 1 2\n3 up", "bad.txt:2: frame 3 comes before frame 4"},
        {"1 move 1 2", "bad.txt:1: 'move' while the finger is up"},
        {"1 down 1 2\n2 up\n3 up", "bad.txt:3: 'up' while the finger is up"},
        {"1 down 1 2\r\n2 down 3 4\r\n", "bad.txt:2: 'down' while the finger is already down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        InputScript script;
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, "bad.txt", script, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // A failed parse leaves no events behind, even where the lines before the bad one were
        // good, as in "1 down 1 2" followed by "2 up now".
        EXPECT_TRUE(script.events().empty());
    }
}

TEST(InputScript, AcceptsCommentsBlankLinesSharedFramesAndKeyNamesWithSpaces) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(
        InputScript::Parse("  # x\n\n1 key left shift  # held for a frame\n1 down 0 0\n"
                           "1 up\n",
                           "ok.txt", script, error))
        << error;
    ASSERT_EQ(script.events().size(), 3u);
    EXPECT_EQ(script.events()[0].line, 3);
    // Arguments are split at spaces and the trailing comment is cut off, so a key name of two
    // words arrives as two arguments.
    EXPECT_EQ(script.events()[0].args, (InputScript::Args{"left", "shift"}));
}

TEST(InputScript, RegisteredVerbsAreCheckedAndRun) {
    std::vector<std::string> clicked;
    // A verb is a pair of callbacks. The first checks the arguments at parse time and returns an
    // empty string for good ones, or the tail of the message, which Parse puts behind the file,
    // line and verb. The second runs when the player reaches the frame.
    ASSERT_TRUE(InputScript::RegisterVerb(
        "click", {[](const InputScript::Args& a) {
                      return a.size() == 1 ? std::string() : std::string("wants <path>");
                  },
                  [&](const InputScriptEvent& e, World& w, InputSystem&) {
                      clicked.push_back(e.args[0] + "@" + std::to_string(w.time().frameCount));
                  }}));
    EXPECT_FALSE(InputScript::RegisterVerb("down", {nullptr, [](auto&, auto&, auto&) {}}))
        << "built-in verbs stay";

    InputScript script;
    std::string error;
    EXPECT_FALSE(InputScript::Parse("1 click", "s.txt", script, error));
    EXPECT_EQ(error, "s.txt:1: 'click' wants <path>");
    ASSERT_TRUE(
        InputScript::Parse("2 click MainPanel/Play\n3 click Shop/Buy", "s.txt", script, error));
    World world;
    world.GetService<InputScriptPlayer>().Play(script);
    world.StepFrames(4, kDt);
    EXPECT_EQ(clicked, (std::vector<std::string>{"MainPanel/Play@2", "Shop/Buy@3"}));

    // Verbs are registered for the whole class, not for one script or world, and this one holds a
    // reference to the local clicked. It has to go before the test returns.
    InputScript::UnregisterVerb("click");
    EXPECT_FALSE(InputScript::Parse("2 click MainPanel/Play", "s.txt", script, error));
}

TEST(InputScript, MissingOrBadFileIsALoggedErrorAndPlaysNothing) {
    LogCapture log;
    World world;
    EXPECT_FALSE(LoadInputScript(world, "/no/such/dir/run.txt"));
    EXPECT_TRUE(log.Contains("/no/such/dir/run.txt"));

    const std::string path = std::string(TEST_OUTPUT_DIR) + "/broken_script.txt";
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    std::ofstream(path) << "1 down 5 5\n2 wiggle\n";
    EXPECT_FALSE(LoadInputScript(world, path));
    EXPECT_TRUE(log.Contains(path + ":2: unknown verb 'wiggle'"));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2u);
    world.StepFrames(3, kDt);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(InputScript, PastFramesPlayOnTheNextFrame) {
    World world;
    world.StepFrames(10, kDt);
    InputScript script;
    std::string error;
    // Ten frames have already run, so the down meant for frame 3 is late and plays on frame 11,
    // while the up still plays on its own frame 12.
    ASSERT_TRUE(InputScript::Parse("3 down 1 1\n12 up", "late.txt", script, error));
    world.GetService<InputScriptPlayer>().Play(script);
    world.Step(kDt);
    EXPECT_TRUE(Input::pointerPressed());
    world.Step(kDt);
    EXPECT_TRUE(Input::pointerReleased());
}

TEST(InputScriptRecorder, RecordingPlaysBackTheSamePointerAndKeys) {
    struct Frame {
        bool held, pressed, released;
        Vector2 position;
        bool space;
    };
    // The feed gets the number of the frame about to run, because input queued now shows up only
    // in the Step that follows. That makes f match the frame numbers a script uses.
    auto run = [](World& world, const std::function<void(long long, InputSystem&)>& feed) {
        std::vector<Frame> frames;
        InputSystem& in = world.GetService<InputSystem>();
        for (int i = 0; i < 14; ++i) {
            feed(world.time().frameCount + 1, in);
            world.Step(kDt);
            frames.push_back({Input::pointerHeld(), Input::pointerPressed(),
                              Input::pointerReleased(), Input::pointerPosition(),
                              Input::GetKeyDown("space")});
        }
        return frames;
    };

    World live;
    auto& recorder = live.GetService<InputScriptRecorder>();
    recorder.Start();
    const std::vector<Frame> original = run(live, [](long long f, InputSystem& in) {
        // The replayed positions are compared for exact equality, so fractions such as 20.25 and
        // 13.75 must survive being written as text and read again.
        if (f == 2) in.PointerDown({10.5f, 20.25f});
        if (f == 3) in.PointerMove({11, 20.25f});
        if (f == 5) in.PointerMove({13.75f, 30});
        if (f == 6) {
            in.PointerMove({14, 31});
            in.PointerUp();  // moved and lifted on one frame
        }
        if (f == 7) in.Key("space");
        if (f == 9) in.PointerDown({100, 100}, 0);
        if (f == 9) in.PointerDown({200, 200}, 1);  // a second finger is not the pointer
        if (f == 11) in.CancelAll();
    });
    const std::string path = std::string(TEST_OUTPUT_DIR) + "/recorded.txt";
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    std::string error;
    ASSERT_TRUE(recorder.Save(path, error)) << error;

    // Made only after the live run is over, because the Input queries inside run name no world and
    // read the current one. Its frame count starts afresh, so the recorded frame numbers fit.
    World replay;
    ASSERT_TRUE(LoadInputScript(replay, path)) << recorder.text();
    const std::vector<Frame> played = run(replay, [](long long, InputSystem&) {});
    ASSERT_EQ(played.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1) + "\n" + recorder.text());
        EXPECT_EQ(played[i].held, original[i].held);
        EXPECT_EQ(played[i].pressed, original[i].pressed);
        EXPECT_EQ(played[i].released, original[i].released);
        EXPECT_EQ(played[i].position, original[i].position);
        EXPECT_EQ(played[i].space, original[i].space);
    }
}

TEST(InputScriptRecorder, SaveToAnUnwritablePathNamesIt) {
    World world;
    auto& recorder = world.GetService<InputScriptRecorder>();
    recorder.Start();
    std::string error;
    EXPECT_FALSE(recorder.Save("/no/such/dir/rec.txt", error));
    EXPECT_NE(error.find("/no/such/dir/rec.txt"), std::string::npos);
}
