// The free camera: preset offsets from the target's ground position, blending, fly-to and
// the view test.
#include <gtest/gtest.h>

#include "game/runner/FreeCameraControl.h"
#include "kiln/core/Screen.h"
#include "kiln/core/World.h"
#include "kiln/render/Camera.h"

using namespace meltrun;
using kiln::Vector3;

namespace {

// Steps a small world frame by frame and compares the camera's position and angles with values
// worked out from the presets. Rig builds the target and the camera; a test then changes public
// fields or moves the target, and steps the world to see the effect. A preset switch runs Scale
// from 0 to 1 between the old and new placement, while MoveTo takes over the position until it
// ends. With fixed frames of a sixtieth of a second, frame counts stand for times: 30 frames are
// half a second.
constexpr double kFrame = 1.0 / 60.0;

// The world owns the objects, so cam and target are borrowed pointers that last only as long as
// the Rig.
struct Rig {
    kiln::World world;
    FreeCameraControl* cam = nullptr;
    kiln::Transform* target = nullptr;
    explicit Rig(FreeCameraType preset = FreeCameraType::Normal) {
        // The screen size is global, so it is set here to keep the camera's aspect, and with it
        // the view test, independent of earlier tests.
        kiln::Screen::SetSize(540, 960);
        target = world.CreateGameObject("Target")->transform();
        // Held open until the preset and the target are assigned, so that the camera component
        // does not start up with default values.
        world.BeginConstruction();
        kiln::GameObject* go = world.CreateGameObject("Main Camera");
        go->tag = "MainCamera";
        go->AddComponent<kiln::Camera>();
        cam = go->AddComponent<FreeCameraControl>();
        cam->m_CameraAnglePreset = preset;
        cam->Target = target;
        world.EndConstruction(go);
        cam->Init();
    }
    Vector3 position() const { return cam->transform()->position(); }
};

void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3) << what;
}

}  // namespace

TEST(FreeCamera, EachPresetSitsAtItsOffsetFromTheTargetsGroundPoint) {
    struct Case {
        FreeCameraType preset;
        Vector3 offset, angles;
    };
    // Angles are compared as plain numbers, so Death expects 359.5; the equal turn of -0.5 would
    // fail.
    for (const Case& c : {Case{FreeCameraType::Normal, {0, 14, -6.9f}, {56, 0, 0}},
                          Case{FreeCameraType::Focus, {-4.44f, 5.9f, -7.77f}, {33.9f, 29.5f, 0}},
                          Case{FreeCameraType::Death, {13.5f, 25, -21}, {359.5f, 1, 2}},
                          Case{FreeCameraType::FirstPerson, {0, 1, 0}, {0, 1, 2}}}) {
        Rig rig(c.preset);
        rig.cam->m_Offset = {1, 0, 0};
        rig.cam->m_LookAtOffset = {0, 0, 0};
        // The target's height is ignored: only its x and z are followed.
        rig.target->SetPosition({3, 7.5f, -2});
        rig.world.Step(kFrame);
        // For Normal this is (3, 0, -2) + (0, 14, -6.9) + (1, 0, 0) = (4, 14, -8.9). The 1 is
        // m_Offset, which comes on top of the preset.
        ExpectNear(rig.position(), Vector3(3, 0, -2) + c.offset + Vector3(1, 0, 0), "position");
        ExpectNear(rig.cam->transform()->localEulerAngles(), c.angles, "angles");
    }
}

TEST(FreeCamera, SwitchingBlendsFromTheOldPresetToTheNew) {
    Rig rig;
    rig.world.Step(kFrame);
    rig.cam->SwitchCamMode(FreeCameraType::Focus, 1.0f);
    EXPECT_EQ(rig.cam->OldCameraAnglePreset, FreeCameraType::Normal);
    // Entry 1 belongs to Focus. Switching also copies the new preset's values into the two test
    // fields.
    EXPECT_EQ(rig.cam->TestOffset, rig.cam->m_PresetOffsets[1]);
    EXPECT_EQ(rig.cam->TestLookAtOffset, rig.cam->m_PresetLookAtOffsets[1]);
    rig.world.StepFrames(30, kFrame);  // half way, by the blend factor
    // The factor is read back instead of assumed to be 0.5, which leaves the easing curve free.
    // The position must still be the straight mix of both presets for whatever s is.
    const float s = rig.cam->Scale;
    EXPECT_GT(s, 0.2f);
    EXPECT_LT(s, 0.95f);
    const Vector3 normal(0, 14, -6.9f), focus(-4.44f, 5.9f, -7.77f);
    ExpectNear(rig.position(), normal + (focus - normal) * s, "mid-blend");
    // Together with the 30 frames before, this makes about 1.17 s, past the one-second blend.
    rig.world.StepFrames(40, kFrame);
    EXPECT_FLOAT_EQ(rig.cam->Scale, 1);
    ExpectNear(rig.position(), focus, "after the blend");
}

TEST(FreeCamera, ASecondSwitchMidBlendStartsFromThePresetBeingBlendedTo) {
    Rig rig;
    rig.cam->SwitchCamMode(FreeCameraType::Focus, 1.0f);
    rig.world.StepFrames(20, kFrame);
    // Only a third of the first blend's time has passed. The new blend starts from Focus itself,
    // not from where the camera happens to be, so the position may jump.
    rig.cam->SwitchCamMode(FreeCameraType::Death, 1.0f);
    EXPECT_EQ(rig.cam->OldCameraAnglePreset, FreeCameraType::Focus);
    EXPECT_FLOAT_EQ(rig.cam->Scale, 0);
    rig.world.Step(kFrame);
    // Right after the switch the camera is near Focus, not half way from Normal.
    EXPECT_LT(glm::distance(rig.position(), Vector3(-4.44f, 5.9f, -7.77f)), 2.5f);
    rig.world.StepFrames(80, kFrame);
    ExpectNear(rig.position(), Vector3(13.5f, 25, -21), "after both blends");
}

TEST(FreeCamera, TuningModeUsesTheTestValues) {
    Rig rig;
    // The camera now takes its placement from the two test fields. SwitchCamMode writes to them as
    // well, so a switch after this point would replace the values set below.
    rig.cam->IsTest = true;
    rig.cam->TestOffset = {0, 3, -3};
    rig.cam->TestLookAtOffset = {45, 0, 0};
    rig.world.Step(kFrame);
    ExpectNear(rig.position(), Vector3(0, 3, -3), "test offset");
    ExpectNear(rig.cam->transform()->localEulerAngles(), Vector3(45, 0, 0), "test angles");
}

TEST(FreeCamera, SmoothFollowEasesTowardsTheTarget) {
    Rig rig;
    // One step without smoothing puts the camera exactly at x = 0, so the gap to close is known to
    // be 6.
    rig.world.Step(kFrame);
    rig.cam->m_SmoothCameraFollow = true;
    rig.target->SetPosition({6, 0, 0});
    rig.world.Step(kFrame);
    // One frame moves a sixth of the way (10 per second x 1/60 s).
    EXPECT_NEAR(rig.position().x, 1.0f, 1e-3);
    // Each frame leaves five sixths of the gap, so after 120 more frames the remaining 5 units
    // have shrunk far below the tolerance.
    rig.world.StepFrames(120, kFrame);
    EXPECT_NEAR(rig.position().x, 6.0f, 1e-2);
}

TEST(FreeCamera, MoveToSuspendsFollowingUntilItEnds) {
    Rig rig;
    rig.world.Step(kFrame);
    bool arrived = false;
    rig.cam->MoveTo({10, 0, 10}, 0.5f, [&] { arrived = true; });
    EXPECT_TRUE(rig.cam->IsMoveing);
    rig.target->SetPosition({-20, 0, -20});  // ignored while flying
    // A quarter second into a half-second flight, x above 0 shows the camera heading for 10
    // although the target is at -20. The 20 frames after that take it past the end.
    rig.world.StepFrames(15, kFrame);
    EXPECT_GT(rig.position().x, 0);
    rig.world.StepFrames(20, kFrame);
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(rig.cam->IsMoveing);
    // Following resumes with the next step: (-20, 0, -20) plus the Normal offset (0, 14, -6.9)
    // gives (-20, 14, -26.9).
    rig.world.Step(kFrame);
    ExpectNear(rig.position(), Vector3(-20, 14, -26.9f), "following again");
}

TEST(FreeCamera, TheViewTestIgnoresTheSizeAsked) {
    Rig rig;
    rig.world.Step(kFrame);
    // The camera sits at (0, 14, -6.9) looking down 56 degrees: the origin is in view.
    struct Case {
        Vector3 point;
        bool visible;
    };
    // (0, 0, -30) lies below the camera, yet just behind its view plane: along the view direction
    // it is 14 x 0.829 - 23.1 x 0.559, about -1.3. (60, 0, 0) is far off to the side and (0, 40,
    // 0) is above and behind.
    for (const Case& c : {Case{{0, 0, 0}, true}, Case{{0, 0, 4}, true}, Case{{0, 0, -30}, false},
                          Case{{60, 0, 0}, false}, Case{{0, 40, 0}, false}}) {
        for (const Vector3& size : {Vector3(0, 0, 0), Vector3(2, 2, 2), Vector3(500, 500, 500)})
            EXPECT_EQ(rig.cam->Check_WoldPointIsVisableInMainCamera_ByBonds(c.point, size),
                      c.visible)
                << c.point.x << "," << c.point.y << "," << c.point.z << " size " << size.x;
    }
    // The last size asked for was 500, and the bounds still measure 2.
    EXPECT_EQ(rig.cam->bounds.size(), Vector3(2, 2, 2));
}
