/*
 * Drives a real SDL window with hand-made events and checks what the engine makes of them. Each
 * event is pushed onto SDL's queue, PumpEvents carries it into the world, and the results are read
 * from Application, Screen, Input or a probe component. The steps build on each other: the focus
 * list keeps growing, and the mouse check relies on the height set by the earlier resize.
 * PumpEvents returns true until a quit event arrives.
 */
#include <SDL.h>

#include "GlTestSupport.h"
#include "kiln/core/Application.h"
#include "kiln/core/Screen.h"
#include "kiln/core/World.h"
#include "kiln/input/Input.h"

using namespace kiln;

namespace {

struct FocusProbe : Component {
    // Must be set before the first focus event, as the callback uses it unchecked. The vector is
    // declared before the world in the test, so it outlives this component.
    std::vector<bool>* seen = nullptr;
    void OnApplicationFocus(bool focused) override { seen->push_back(focused); }
};

void PushWindowEvent(SDL_Window* w, Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(w);
    e.window.event = event;
    // SDL copies the event into its queue, so a local is enough.
    SDL_PushEvent(&e);
}

}  // namespace

// Events from SDL reach the engine: focus changes, resizes, the mouse as the primary pointer
// (SDL's y down becomes kiln's y up), and quit.
TEST(WindowPlatform, EventsReachTheEngine) {
    std::string why;
    auto window = gltest::OpenWindow(200, 100, &why);
    if (!window) GTEST_SKIP() << "no OpenGL ES context: " << why;
    // Application's state is static and outlasts the world, so it is reset here and again at the
    // end; otherwise the quit would leak into later tests.
    Application::ResetForTests();
    std::vector<bool> focus;
    World world;
    world.CreateGameObject("probe")->AddComponent<FocusProbe>()->seen = &focus;
    world.Step(0.02);

    PushWindowEvent(window->window(), SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(window->PumpEvents(world));
    EXPECT_FALSE(Application::isFocused());
    PushWindowEvent(window->window(), SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(window->PumpEvents(world));
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));

    // A phone sends the app to the background and brings it back.
    for (Uint32 type : {Uint32{SDL_APP_WILLENTERBACKGROUND}, Uint32{SDL_APP_DIDENTERFOREGROUND}}) {
        SDL_Event app{};
        app.type = type;
        SDL_PushEvent(&app);
        EXPECT_TRUE(window->PumpEvents(world));
    }
    // Background and foreground count as focus lost and gained, adding a second false and true
    // pair.
    EXPECT_EQ(focus, (std::vector<bool>{false, true, false, true}));

    SDL_SetWindowSize(window->window(), 300, 150);
    window->PumpEvents(world);
    window->UpdateScreenSize();
    EXPECT_EQ(Screen::width(), 300);
    EXPECT_EQ(Screen::height(), 150);

    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.windowID = SDL_GetWindowID(window->window());
    down.button.button = SDL_BUTTON_LEFT;
    down.button.state = SDL_PRESSED;
    down.button.x = 30;
    down.button.y = 20;  // from the top
    SDL_PushEvent(&down);
    EXPECT_TRUE(window->PumpEvents(world));
    world.Step(0.02);
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_NEAR(Input::pointerPosition().x, 30.5f, 0.6f);
    // The flip uses the resized height of 150, not the original 100: 20 from the top becomes 129.5
    // at the pixel's centre. The tolerance of 0.6 also accepts the pixel's edges, 129 and 130.
    EXPECT_NEAR(Input::pointerPosition().y, 150 - 20.5f, 0.6f) << "y measured from the bottom";

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->PumpEvents(world)) << "closing the window quits";
    Application::ResetForTests();
}
