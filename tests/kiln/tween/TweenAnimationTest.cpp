// A tween set up in a prefab: it plays whenever its object becomes active, stops when it is
// deactivated, and can be paused through the component or by its transform.
#include <gtest/gtest.h>

#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Prefab.h"
#include "kiln/core/World.h"
#include "kiln/tween/TweenAnimation.h"
#include "kiln/tween/TweenReflection.h"
#include "kiln/tween/Tweens.h"

using namespace kiln;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Builds a swing from 30 to -30 degrees and back, 0.5 s each way, without end. The component type
// is registered before parsing, since the prefab names it by text. On failure the result is null
// and the error is reported here; callers still have to check with ASSERT, which a function that
// returns a value cannot use.
PrefabPtr SwingPrefab() {
    RegisterTweenComponents();
    std::string error;
    PrefabPtr prefab = ParsePrefab("Swing", "swing.json", nlohmann::json::parse(R"({
        "name": "Needle",
        "components": [{"type": "TweenAnimation", "fields": {
            "kind": "LocalRotate", "from": [0, 0, 30], "to": [0, 0, -30], "duration": 0.5,
            "loops": -1, "loopType": "Yoyo", "ease": "Linear"}}]})"),
                                   nullptr, error);
    EXPECT_NE(prefab, nullptr) << error;
    return prefab;
}

// The needle's angle folded to -180..180.
float Angle(Transform* t) {
    const float z = t->localEulerAngles().z;
    // The engine may report -30 as 330, which this turns back into 330 - 360 = -30.
    return z > 180 ? z - 360 : z;
}

TEST(TweenAnimation, APrefabsSwingPlaysBackAndForthFromItsStart) {
    World world;
    PrefabPtr prefab = SwingPrefab();
    ASSERT_NE(prefab, nullptr);
    Transform* needle = Instantiate(world, *prefab)->transform();
    // No frame has run yet: the start angle is applied as soon as the object is active.
    EXPECT_NEAR(Angle(needle), 30, 1e-3) << "starts at `from`";
    world.StepFrames(15, kFrame);  // 0.25 s: half way, through upright
    // The swing covers 60 degrees in 30 frames, 2 per frame, so a tolerance of 0.5 catches an
    // error of a single frame.
    EXPECT_NEAR(Angle(needle), 0, 0.5);
    world.StepFrames(15, kFrame);
    EXPECT_NEAR(Angle(needle), -30, 0.5);
    world.StepFrames(15, kFrame);
    EXPECT_NEAR(Angle(needle), 0, 0.5) << "and back";

    auto* swing = needle->gameObject()->GetComponent<TweenAnimation>();
    swing->Pause();
    const float held = Angle(needle);
    world.StepFrames(10, kFrame);
    EXPECT_FLOAT_EQ(Angle(needle), held);
    swing->Play();
    world.StepFrames(2, kFrame);
    EXPECT_NE(Angle(needle), held);
    tween::Pause(needle);
    const float heldAgain = Angle(needle);
    world.StepFrames(5, kFrame);
    EXPECT_FLOAT_EQ(Angle(needle), heldAgain) << "reached through its transform as well";
}

TEST(TweenAnimation, ReactivatingStartsOverAndDeactivatingStops) {
    World world;
    PrefabPtr prefab = SwingPrefab();
    ASSERT_NE(prefab, nullptr);
    GameObject* go = Instantiate(world, *prefab);
    world.StepFrames(10, kFrame);
    // Ten frames have taken the needle to about 10 degrees, so finding 30 after reactivation shows
    // a new start and not a continuation.
    go->SetActive(false);
    EXPECT_FALSE(tween::IsTweening(go->transform()));
    go->SetActive(true);
    EXPECT_NEAR(Angle(go->transform()), 30, 1e-3);
    EXPECT_TRUE(tween::IsTweening(go->transform()));
}

TEST(TweenAnimation, UnknownNamesAreLoadErrors) {
    RegisterTweenComponents();
    std::string error;
    PrefabPtr prefab = ParsePrefab("Bad", "bad.json", nlohmann::json::parse(R"({
        "components": [{"type": "TweenAnimation", "fields": {"ease": "Wobbly"}}]})"),
                                   nullptr, error);
    // A bad name fails the whole prefab, and the error has to mention the field.
    EXPECT_EQ(prefab, nullptr);
    EXPECT_NE(error.find("ease"), std::string::npos) << error;
}

}  // namespace
