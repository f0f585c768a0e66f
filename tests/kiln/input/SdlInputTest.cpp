/*
 * Builds SDL events by hand, passes them through SdlInput::Translate and checks the touches, keys
 * and text that reach the InputSystem. Translate turns SDL's coordinates, which run down from the
 * top left, into pixels that run up from the bottom left, and keeps track of which fingers and
 * mouse presses are down. It only queues events, so a Step is needed before the Input queries show
 * them; the tests for dropped events look at the queue length instead.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "kiln/core/World.h"
#include "kiln/input/Input.h"
#include "kiln/input/InputSystem.h"
#include "kiln/input/SdlInput.h"

using namespace kiln;

namespace {

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not as pixels. The default
// touch id only has to differ from SDL_MOUSE_TOUCHID, which marks touches SDL makes up from the
// mouse.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

struct SdlInputTest : ::testing::Test {
    World world;
    InputSystem& input = world.GetService<InputSystem>();
    SdlInput sdl;
    // Window size first, then size in pixels. Equal pairs mean a scale of 1.
    SdlViewport view{540, 960, 540, 960};
    void Send(const SDL_Event& e) { sdl.Translate(e, input, view); }
    void Step() { world.Step(1.0 / 60); }
};

}  // namespace

TEST_F(SdlInputTest, MouseIsFingerZeroWithYFlipped) {
    Send(MouseMotion(10, 20));
    Step();
    // A mouse position stands for the centre of its pixel, hence the half: x is 10 + 0.5 and y is
    // 960 - 20.5 = 939.5.
    EXPECT_EQ(Input::pointerPosition(), Vector2(10.5f, 939.5f)) << "hover moves the pointer";
    EXPECT_FALSE(Input::pointerHeld());

    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0));  // top-left pixel
    Step();
    ASSERT_TRUE(Input::pointerPressed());
    EXPECT_EQ(Input::pointerPosition(), Vector2(0.5f, 959.5f));
    EXPECT_EQ(Input::touches()[0].fingerId, 0);

    Send(MouseMotion(539, 959));  // bottom-right pixel
    Step();
    EXPECT_EQ(Input::pointerPosition(), Vector2(539.5f, 0.5f));
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Moved);

    Send(MouseButton(SDL_MOUSEBUTTONUP, 539, 959));
    Step();
    EXPECT_TRUE(Input::pointerReleased());
}

TEST_F(SdlInputTest, HighDensityWindowScalesToPixels) {
    // Twice as many pixels as window units. The half is added before scaling: (100 + 0.5) * 2 =
    // 201 and 960 - 0.5 * 2 = 959.
    view = {270, 480, 540, 960};
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 0));
    Step();
    EXPECT_EQ(Input::pointerPosition(), Vector2(201, 959));
}

TEST_F(SdlInputTest, FingersScaleFromNormalisedAndGetSmallFreeIds) {
    // Fractions are scaled without the half pixel: 0.25 * 540 = 135 and 960 - 0.25 * 960 = 720.
    // SDL's finger ids can be any number, so each finger gets the lowest free small id instead.
    Send(FingerEvent(SDL_FINGERDOWN, 9001, 0.25f, 0.25f));
    Send(FingerEvent(SDL_FINGERDOWN, 42, 0.5f, 1.0f));
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::touches()[0].fingerId, 0);
    EXPECT_EQ(Input::touches()[0].position, Vector2(135, 720));
    EXPECT_EQ(Input::touches()[1].fingerId, 1);
    EXPECT_EQ(Input::touches()[1].position, Vector2(270, 0));
    EXPECT_EQ(Input::pointerPosition(), Vector2(135, 720)) << "first finger is the pointer";

    Send(FingerEvent(SDL_FINGERMOTION, 42, 0.5f, 0.5f));
    Send(FingerEvent(SDL_FINGERUP, 9001, 0.25f, 0.25f));
    Step();
    EXPECT_EQ(Input::FindTouch(0)->phase, TouchPhase::Ended);
    EXPECT_EQ(Input::FindTouch(1)->deltaPosition, Vector2(0, 480));

    Send(FingerEvent(SDL_FINGERDOWN, 77, 0.1f, 0.1f));
    Step();
    EXPECT_EQ(Input::touches().back().fingerId, 0) << "lifted finger's id is reused";
}

TEST_F(SdlInputTest, MadeUpDuplicatesAndOtherButtonsAreDropped) {
    // SDL can report a touch as a mouse press as well, and a mouse press as a touch. Taking both
    // would count one press twice, so the copies are told apart by these special ids.
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID));
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT));
    Send(FingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
    Send(FingerEvent(SDL_FINGERUP, 3, 0.5f, 0.5f));  // never went down
    EXPECT_EQ(input.pendingEventCount(), 0u);
}

TEST_F(SdlInputTest, KeysByLowerCaseNameRepeatsAreNotNewPresses) {
    Send(KeyEvent(SDL_KEYDOWN, SDLK_SPACE));
    Send(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    Send(KeyEvent(SDL_KEYDOWN, SDLK_a));
    Send(KeyEvent(SDL_KEYDOWN, SDLK_LSHIFT));
    Step();
    for (const char* name : {"space", "escape", "a", "left shift"})
        EXPECT_TRUE(Input::GetKeyDown(name)) << name;
    Send(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE));
    Step();
    Send(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE, 1));
    // Repeats of one key wait for each other as its presses and releases do, so two of them keep
    // GetKeyRepeat true for two frames and false on the third.
    Send(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE, 1));  // two repeats: one shows per frame
    Step();
    EXPECT_FALSE(Input::GetKeyDown("backspace"));
    EXPECT_TRUE(Input::GetKeyRepeat("backspace"));
    EXPECT_TRUE(Input::GetKey("backspace"));
    Step();
    EXPECT_TRUE(Input::GetKeyRepeat("backspace"));
    Step();
    EXPECT_FALSE(Input::GetKeyRepeat("backspace"));
    Send(KeyEvent(SDL_KEYUP, SDLK_SPACE));
    Step();
    EXPECT_TRUE(Input::GetKeyUp("space"));
}

TEST_F(SdlInputTest, TextAndFocusLoss) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "ok", sizeof(text.text.text));
    Send(text);
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5));
    Step();
    EXPECT_EQ(Input::inputString(), "ok");

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Returns false, yet the event still has an effect: the touch that was down is cancelled on
    // the next step.
    EXPECT_FALSE(sdl.Translate(focus, input, view)) << "focus stays the backend's business";
    Step();
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Cancelled);
    // The focus loss also made the translator forget the pressed button, so this late release
    // matches no press and queues nothing.
    Send(MouseButton(SDL_MOUSEBUTTONUP, 5, 5));  // the mouse was already let go of
    EXPECT_EQ(input.pendingEventCount(), 0u);
}
