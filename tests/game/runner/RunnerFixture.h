/*
 * Builds a runner or a main camera inside a world owned by the caller and returns the component
 * under test. Neither builder calls Init, so a test can set fields or place objects first and then
 * call it.
 */
#pragma once
// A runner built in code, as the runner prefab lays it out: two flamethrowers with their
// "Fire" and tip, "CutTools" with five tools, and a "SnowEffect".
#include "game/runner/CameraControl.h"
#include "game/runner/Flamethrower.h"
#include "game/runner/RunPlayer.h"
#include "kiln/core/World.h"
#include "kiln/render/Camera.h"
#include "kiln/render/ParticleSystem.h"

namespace meltrun::testing {

inline RunPlayer* BuildRunner(kiln::World& world, kiln::Transform* parent = nullptr) {
    // Start-up waits until EndConstruction, by which time all the children exist. RunPlayer looks
    // for its parts then and would miss any made later.
    world.BeginConstruction();
    kiln::GameObject* runner = world.CreateGameObject("Runner", parent);
    // The right hand comes first because tests take Flamethrowers[0] as the hand in use from the
    // start and [1] as the second.
    for (const char* hand : {"HandR", "HandL"}) {
        kiln::GameObject* h = world.CreateGameObject(hand, runner->transform());
        kiln::GameObject* fire = world.CreateGameObject("Fire", h->transform());
        // One unit ahead of the fire, so scaling the fire in z by 1.5 puts the tip at 1.5.
        world.CreateGameObject("Tip", fire->transform())->transform()->SetLocalPosition({0, 0, 1});
        h->AddComponent<Flamethrower>();
    }
    kiln::GameObject* tools = world.CreateGameObject("CutTools", runner->transform());
    // One tool for each rank from 0 to 4, chosen by child index.
    for (int i = 0; i < 5; ++i)
        world.CreateGameObject("Tool" + std::to_string(i), tools->transform());
    kiln::GameObject* snow = world.CreateGameObject("SnowEffect", runner->transform());
    snow->AddComponent<kiln::ParticleSystem>();
    auto* player = runner->AddComponent<RunPlayer>();
    world.EndConstruction(runner);
    return player;
}

inline CameraControl* BuildCamera(kiln::World& world) {
    kiln::GameObject* cam = world.CreateGameObject("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<kiln::Camera>();
    return cam->AddComponent<CameraControl>();
}

}  // namespace meltrun::testing
