// Level props and world-space markers, each in a small headless world.
#include <gtest/gtest.h>

#include "game/core/CoreComponents.h"
#include "game/core/VFX.h"
#include "game/runner/AdjustModel.h"
#include "game/runner/FollowTip.h"
#include "game/runner/LookAtArrow.h"
#include "game/runner/Plane.h"
#include "game/runner/PlayerLayer.h"
#include "game/runner/RandomArea.h"
#include "game/runner/RandomMovePoint.h"
#include "game/runner/Tip.h"
#include "game/runner/UI_3D.h"
#include "game/runner/WorldCanvas.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Random.h"
#include "kiln/core/World.h"
#include "kiln/physics/Colliders.h"
#include "kiln/render/Camera.h"
#include "kiln/render/Material.h"
#include "kiln/render/MeshRenderer.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Image.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/Text.h"

using namespace meltrun;
using kiln::Vector3;

namespace {

// StepFrames(n, kFrame) advances n / 60 seconds, so the frame counts below read as times: 15
// frames are 0.25 s and 60 frames are one second.
constexpr double kFrame = 1.0 / 60.0;

// The parent's transform is dereferenced, so parent must not be null. An object without a parent
// is made directly with CreateGameObject.
kiln::GameObject* Child(kiln::World& world, const std::string& name, kiln::GameObject* parent) {
    return world.CreateGameObject(name, parent->transform());
}

}  // namespace

TEST(AdjustModel, RefreshModelTakesTheStepOfTheFirstThresholdAbove) {
    kiln::World world;
    auto* model = world.CreateGameObject("Model")->AddComponent<AdjustModel>();
    // The three lists run in parallel: entry i of NumList is the threshold for scale i and
    // position i. They need the same length, or a chosen step could index past the shorter list.
    model->NumList = {10, 20, 30};
    model->ScaleList = {1, 1.5f, 2};
    model->PosList = {Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(0, 2, 0)};
    struct Case {
        int num;
        float scale;
    };
    // Equal to a threshold moves on (strict comparison); at or past the last stays last.
    for (const Case& c : {Case{0, 1}, Case{9, 1}, Case{10, 1.5f}, Case{19, 1.5f}, Case{20, 2},
                          Case{30, 2}, Case{500, 2}}) {
        // 19 is below 20, so the first threshold above it is entry 1 and the scale is 1.5. 20 is
        // no longer below 20, so entry 2 is taken. 30 and 500 have no threshold above them and
        // stay at entry 2, the last.
        model->RefreshModel(c.num);
        EXPECT_FLOAT_EQ(model->transform()->localScale().x, c.scale) << c.num;
        // One formula covers both lists because the positions were picked to match: scale 1.5
        // gives y 1 and scale 2 gives y 2. A scale and a position taken from different steps would
        // fail here.
        EXPECT_FLOAT_EQ(model->transform()->localPosition().y, (c.scale - 1) * 2) << c.num;
    }
}

TEST(AdjustModel, EmptyThresholdsLeaveTheModelAlone) {
    kiln::World world;
    auto* model = world.CreateGameObject("Model")->AddComponent<AdjustModel>();
    // A scale of 3 differs from the default of 1, so a call that reset the model would be noticed.
    // With no thresholds there is not even a last step to fall back on.
    model->transform()->SetLocalScale({3, 3, 3});
    model->RefreshModel(7);
    EXPECT_FLOAT_EQ(model->transform()->localScale().x, 3);
}

TEST(AdjustModel, SelectHatShowsOneHatAndPopsTheHolderBackToItsScale) {
    kiln::World world;
    // Body, hats and the holder's scale are all in place before EndConstruction closes the root,
    // so the model is completed together with the children it works on.
    world.BeginConstruction();
    kiln::GameObject* root = world.CreateGameObject("Model");
    kiln::GameObject* body = Child(world, "Body", root);
    body->AddComponent<kiln::MeshRenderer>();
    kiln::GameObject* hats = Child(world, "Hats", root);
    // The holder rests at 2 instead of 1, which tells a pop back to its own scale apart from a pop
    // to a fixed scale of 1.
    hats->transform()->SetLocalScale({2, 2, 2});
    for (int i = 0; i < 3; ++i)
        Child(world, "Hat" + std::to_string(i), hats)->AddComponent<kiln::MeshRenderer>();
    auto* model = root->AddComponent<AdjustModel>();
    world.EndConstruction(root);

    // The index counts from zero in child order, so 2 picks Hat2, the third child. The holder
    // drops to scale 0 within the call itself, before any frame runs, and then grows over the
    // following frames.
    model->SelectHat(2);
    EXPECT_FALSE(hats->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_FALSE(hats->transform()->GetChild(1)->gameObject()->activeSelf());
    EXPECT_TRUE(hats->transform()->GetChild(2)->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(hats->transform()->localScale().x, 0);
    world.StepFrames(40, kFrame);
    EXPECT_NEAR(hats->transform()->localScale().x, 2, 1e-4);

    // The body's renderers only: the hats are not part of the model's look.
    const auto renderers = model->GetAllRenderer();
    // Four renderers hang below the root, one on the body and three on the hats, and just the
    // body's may be returned. The assertion stops the test before renderers[0] is read from an
    // empty list.
    ASSERT_EQ(renderers.size(), 1u);
    EXPECT_EQ(renderers[0]->gameObject(), body);
}

TEST(RandomArea, PointsStayInsideTheAreaAndReachItsScale) {
    kiln::World world;
    // The fixed seed makes the draws repeatable. The spread checks after the loop depend on how
    // far the samples happen to reach, so they need this.
    kiln::Random::Seed(3);
    auto* area = world.CreateGameObject("Area")->AddComponent<RandomArea>();
    area->transform()->SetPosition({10, 0, 5});
    area->transform()->SetLocalScale({2, 1, 4});
    // Upper bounds alone would also pass for points that never leave the centre. The maxima
    // therefore have to pass 90% of the half-size: 1.8 of 2 along x and 3.6 of 4 along z.
    float maxX = 0, maxZ = 0;
    for (int i = 0; i < 400; ++i) {
        const Vector3 p = area->GetPosition() - Vector3(10, 0, 5);
        EXPECT_LE(std::abs(p.x), 2.0f);
        EXPECT_LE(std::abs(p.z), 4.0f);
        EXPECT_FLOAT_EQ(p.y, 0);
        maxX = std::max(maxX, std::abs(p.x));
        maxZ = std::max(maxZ, std::abs(p.z));
    }
    // The scale is the half-size: points spread over the whole of it, not half of it.
    EXPECT_GT(maxX, 1.8f);
    EXPECT_GT(maxZ, 3.6f);

    // For the circle the distance from the centre is bounded by 4, the larger of the x and z
    // scales. The small tolerance absorbs rounding from adding and subtracting the area's
    // position.
    area->type = RandomArea::_AreaType::Circle;
    for (int i = 0; i < 200; ++i)
        EXPECT_LE(glm::length(area->GetPosition() - Vector3(10, 0, 5)), 4.0f + 1e-4f);
    // A zero scale collapses the circle to its centre, and the result must then equal the position
    // exactly.
    area->transform()->SetLocalScale({0, 0, 0});
    EXPECT_EQ(area->GetPosition(), Vector3(10, 0, 5));
}

TEST(RandomArea, RotationKeepsOnlyTheYaw) {
    kiln::World world;
    auto* area = world.CreateGameObject("Area")->AddComponent<RandomArea>();
    // The yaw of 90 degrees turns +z onto +x, hence the expected (1, 0, 0). If the pitch of 30
    // degrees survived, forward would have a y part of size 0.5.
    area->transform()->SetEulerAngles({30, 90, 10});
    const Vector3 forward = area->GetRotation() * Vector3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1, 1e-4);
    EXPECT_NEAR(forward.y, 0, 1e-4);
}

TEST(DebugShowPoint, PicksWithinItsSquare) {
    kiln::World world;
    auto* point = world.CreateGameObject("Point")->AddComponent<DebugShowPoint>();
    point->transform()->SetPosition({1, 2, 3});
    // No seed is set because the bounds must hold for whatever is drawn: at most 0.3 from the
    // centre along x and z, with the height unchanged.
    for (int i = 0; i < 100; ++i) {
        const Vector3 p = point->GetRandomPos() - Vector3(1, 2, 3);
        EXPECT_LE(std::abs(p.x), 0.3f);
        EXPECT_LE(std::abs(p.z), 0.3f);
        EXPECT_FLOAT_EQ(p.y, 0);
    }
}

TEST(RandomMovePoint, DisablingStopsAtOnceAndEnablingStartsANewMove) {
    kiln::World world;
    kiln::Random::Seed(11);
    auto* point = world.CreateGameObject("Point")->AddComponent<RandomMovePoint>();
    // Nothing starts the move by hand. A third of a second after being added, the point must
    // already have left the origin, staying within 5 units on each axis.
    world.StepFrames(20, kFrame);
    const Vector3 midway = point->transform()->localPosition();
    EXPECT_NE(midway, Vector3(0, 0, 0));
    for (float v : {midway.x, midway.y, midway.z})
        EXPECT_LE(std::abs(v), 5.0f);

    // The comparison after half a second is exact, so disabling must freeze the point where it is,
    // without finishing the current move or snapping back.
    point->SetEnabled(false);
    world.StepFrames(30, kFrame);
    EXPECT_EQ(point->transform()->localPosition(), midway);

    point->SetEnabled(true);
    world.StepFrames(5, kFrame);
    EXPECT_NE(point->transform()->localPosition(), midway);
    // It keeps wandering: several seconds later it is still moving.
    world.StepFrames(300, kFrame);
    // Five more seconds have passed by now. Sampling again five frames later shows motion in
    // progress, where a single comparison with the start would also pass for a point that had come
    // to rest.
    const Vector3 later = point->transform()->localPosition();
    world.StepFrames(5, kFrame);
    EXPECT_NE(point->transform()->localPosition(), later);
}

TEST(LookAtArrow, TurnsToTheTargetAndHidesItsPointerNearIt) {
    kiln::World world;
    world.BeginConstruction();
    kiln::GameObject* arrow = world.CreateGameObject("Arrow");
    kiln::GameObject* pointer = Child(world, "Pointer", arrow);
    auto* look = arrow->AddComponent<LookAtArrow>();
    world.EndConstruction(arrow);
    kiln::GameObject* target = world.CreateGameObject("Target");
    arrow->transform()->SetPosition({0, 0.1f, 0});
    // The target is handed over once and then moved through its own transform, so the arrow has to
    // read the position anew in each step.
    look->SetTarget(target->transform());

    struct Case {
        Vector3 target;
        bool pointerShown;
    };
    // Measured on the ground, the targets are 10, 4.9, 6 and about 4.24 away, so the pointer
    // switches somewhere between 4.9 and 6. Shown and hidden alternate, which makes the pointer
    // come back after it was hidden. The differing heights must not tilt the arrow.
    for (const Case& c : {Case{{10, 3, 0}, true}, Case{{0, -2, 4.9f}, false},
                          Case{{-6, 0, 0}, true}, Case{{3, 0, 3}, false}}) {
        target->transform()->SetPosition(c.target);
        // A single step has to complete the turn, since the direction is compared right
        // afterwards. A gradual turn would fail here.
        world.Step(kFrame);
        const Vector3 forward = arrow->transform()->forward();
        const Vector3 flat = glm::normalize(Vector3(c.target.x, 0, c.target.z));
        EXPECT_NEAR(forward.x, flat.x, 1e-4);
        EXPECT_NEAR(forward.y, 0, 1e-4);  // it never tilts
        EXPECT_NEAR(forward.z, flat.z, 1e-4);
        EXPECT_EQ(pointer->activeSelf(), c.pointerShown);
    }
}

TEST(FollowTip, LabelTiltsTowardsTheCameraButKeepsItsOwnX) {
    kiln::World world;
    kiln::GameObject* cam = world.CreateGameObject("Main Camera");
    // The label is never given a camera, so it has to find this one by itself.
    cam->tag = "MainCamera";
    cam->AddComponent<kiln::Camera>();
    cam->transform()->SetPosition({6, 10, -8});
    world.BeginConstruction();
    kiln::GameObject* label = world.CreateGameObject("Label");
    kiln::GameObject* num = Child(world, "Num", label);
    num->AddComponent<kiln::ui::Text>();
    auto* tip = label->AddComponent<FollowTip>();
    world.EndConstruction(label);
    label->transform()->SetPosition({1, 2, 3});
    world.Step(kFrame);

    // Looks at (own x, camera y, camera z): pitched up towards the camera, no yaw.
    const Vector3 expected = glm::normalize(Vector3(0, 10 - 2, -8 - 3));
    const Vector3 forward = label->transform()->forward();
    EXPECT_NEAR(forward.x, 0, 1e-4);
    EXPECT_NEAR(forward.y, expected.y, 1e-4);
    EXPECT_NEAR(forward.z, expected.z, 1e-4);

    // With the flag off the camera's real x counts, and the direction becomes (5, 8, -11) before
    // normalizing. A dot product of 1 between unit vectors means that they point the same way.
    tip->IsIgnoreX = false;
    world.Step(kFrame);
    const Vector3 full = glm::normalize(Vector3(6 - 1, 10 - 2, -8 - 3));
    EXPECT_NEAR(glm::dot(label->transform()->forward(), full), 1, 1e-4);

    // Two arguments show as current/maximum and one argument as a percentage. Both drop the
    // fraction instead of rounding: 7.9 becomes 7, and 0.456 becomes 45%, not 46%.
    tip->UpdateValue(7.9f, 20);
    EXPECT_EQ(num->GetComponent<kiln::ui::Text>()->text(), "7/20");
    tip->UpdateValue(0.456f);
    EXPECT_EQ(num->GetComponent<kiln::ui::Text>()->text(), "45%");
}

TEST(FollowTip, FillsItsProgressBar) {
    kiln::World world;
    world.BeginConstruction();
    kiln::GameObject* label = world.CreateGameObject("Label");
    kiln::GameObject* bar = Child(world, "Progress", label);
    auto* fill = Child(world, "ProgressValue", bar)->AddComponent<kiln::ui::Image>();
    auto* tip = label->AddComponent<FollowTip>();
    world.EndConstruction(label);
    // With two arguments the fill is their quotient, 3 / 12 = 0.25. A single argument is already
    // the share and goes in unchanged.
    tip->UpdateValue(3, 12);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);
    tip->UpdateValue(0.8f);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.8f);
}

TEST(Tip, RisesGrowsAndFadesEachTimeItIsEnabled) {
    kiln::World world;
    world.BeginConstruction();
    kiln::GameObject* label = world.CreateGameObject("Label");
    kiln::GameObject* body = Child(world, "Tip", label);
    auto* text = Child(world, "Text", body)->AddComponent<kiln::ui::Text>();
    auto* icon = Child(world, "Icon", body)->AddComponent<kiln::ui::Image>();
    auto* tip = label->AddComponent<Tip>();
    // Both fields are set before EndConstruction, so the first animation already ends at height 2
    // and scale 1.5.
    tip->LocalH = 2;
    tip->Scale = 1.5f;
    world.EndConstruction(label);

    // The first round tests the animation begun by construction, the second the one begun by
    // switching the label off and on at the end of round one. The first two checks of round two
    // prove that scale and alpha are reset before any frame runs.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FLOAT_EQ(body->transform()->localScale().x, 0) << round;
        EXPECT_FLOAT_EQ(text->color().a, 1) << round;
        world.StepFrames(15, kFrame);  // 0.25 s: growing, rising, not fading yet
        EXPECT_GT(body->transform()->localScale().x, 0.5f);
        EXPECT_GT(body->transform()->localPosition().y, 0);
        EXPECT_FLOAT_EQ(icon->color().a, 1);
        world.StepFrames(60, kFrame);  // past 1.2 s
        EXPECT_NEAR(body->transform()->localScale().x, 1.5f, 1e-4);
        EXPECT_NEAR(body->transform()->localPosition().y, 2, 1e-4);
        EXPECT_NEAR(text->color().a, 0, 1e-4);
        EXPECT_NEAR(icon->color().a, 0, 1e-4);
        EXPECT_TRUE(label->activeSelf());  // not removed by the animation
        label->SetActive(false);
        label->SetActive(true);
    }
}

TEST(WorldCanvas, ShowTipPlacesAPooledLabelOnTheGroundUnlessTheValueIsZero) {
    kiln::Resources::SetAssetRoot(std::string(TEST_DATA_DIR) + "/../../assets");
    RegisterGameComponents();
    kiln::World world;
    world.BeginConstruction();
    kiln::GameObject* pool = world.CreateGameObject("VFX");
    auto* effects = pool->AddComponent<VFX>();
    // The label's template is named before the pool is completed, and the pool is completed before
    // the canvas that draws labels from it.
    effects->templates = {"WorldTip"};
    world.EndConstruction(pool);
    world.BeginConstruction();
    kiln::GameObject* canvasGo = world.CreateGameObject("WorldCanvas");
    auto* canvas = canvasGo->AddComponent<WorldCanvas>();
    world.EndConstruction(canvasGo);
    ASSERT_EQ(WorldCanvas::Inst(), canvas);

    canvas->ShowTip({3, 7, -2}, 0);
    EXPECT_EQ(canvasGo->transform()->childCount(), 0);

    struct Case {
        float value;
        const char* text;
    };
    // The text keeps one decimal and the minus sign, so -3 reads "-3.0". The newest label is taken
    // to be the canvas's last child.
    for (const Case& c : {Case{12.5f, "12.5"}, Case{-3, "-3.0"}}) {
        canvas->ShowTip({3, 7, -2}, c.value);
        kiln::Transform* tip =
            canvasGo->transform()->GetChild(canvasGo->transform()->childCount() - 1);
        EXPECT_TRUE(tip->gameObject()->activeInHierarchy());
        EXPECT_NEAR(tip->position().x, 3, 1e-4);
        // The height of 7 that was passed in is dropped: the label lies at 0.1 while x and z are
        // kept.
        EXPECT_NEAR(tip->position().y, 0.1f, 1e-4);
        EXPECT_NEAR(tip->position().z, -2, 1e-4);
        EXPECT_EQ(tip->Find("Tip/Text")->gameObject()->GetComponent<kiln::ui::Text>()->text(),
                  c.text);
    }
}

TEST(UI_3D, OpensForThePlayerLayerOnly) {
    kiln::World world;
    world.BeginConstruction();
    kiln::GameObject* sign = world.CreateGameObject("Sign");
    kiln::GameObject* show = Child(world, "Show", sign);
    kiln::GameObject* ui = Child(world, "UI", sign);
    kiln::GameObject* root = Child(world, "Root", ui);
    Child(world, "ADButton", root)->AddComponent<kiln::ui::Button>();
    sign->AddComponent<UI_3D>();
    world.EndConstruction(sign);
    auto* sign3d = sign->GetComponent<UI_3D>();
    EXPECT_FLOAT_EQ(ui->transform()->localScale().x, 0);

    kiln::GameObject* stranger = world.CreateGameObject("Stranger");
    auto* strangerBox = stranger->AddComponent<kiln::BoxCollider>();
    kiln::GameObject* player = world.CreateGameObject("Player");
    player->SetLayer(kPlayerLayer);
    auto* playerBox = player->AddComponent<kiln::BoxCollider>();

    // The trigger callbacks are called directly with a collider, so no overlap has to be staged.
    // The two boxes differ in their object's layer, and a full second after the stranger's entry
    // nothing may have grown.
    sign3d->OnTriggerEnter(strangerBox);
    world.StepFrames(60, kFrame);
    EXPECT_FLOAT_EQ(show->transform()->localScale().x, 1);
    EXPECT_FLOAT_EQ(ui->transform()->localScale().x, 0);

    sign3d->OnTriggerEnter(playerBox);
    // Ten frames are about 0.17 s, still inside the delay. The 50 frames after that bring the
    // total to one second, enough for the sign to reach 1.2 and the panel to reach 1.
    world.StepFrames(10, kFrame);  // the panel waits a quarter second
    EXPECT_FLOAT_EQ(ui->transform()->localScale().x, 0);
    world.StepFrames(50, kFrame);
    EXPECT_NEAR(show->transform()->localScale().x, 1.2f, 1e-4);
    EXPECT_NEAR(ui->transform()->localScale().x, 1, 1e-4);

    sign3d->OnTriggerExit(playerBox);
    world.StepFrames(40, kFrame);
    EXPECT_NEAR(show->transform()->localScale().x, 1, 1e-4);
    EXPECT_NEAR(ui->transform()->localScale().x, 0, 1e-4);
}

TEST(Plane, ArrowsRepeatEveryFourUnitsFlipped) {
    kiln::World world;
    world.BeginConstruction();
    kiln::GameObject* strip = world.CreateGameObject("Arrows");
    strip->transform()->SetLocalScale({1, 1, 2});
    kiln::GameObject* cube = Child(world, "Cube", strip);
    cube->transform()->SetLocalScale({1, 1, 6});
    // The inner cube keeps a scale of 1, so the length along z is 2 x 6 = 12 units. One repeat for
    // every 4 units gives 3, and the negative sign flips the arrows.
    auto* renderer = Child(world, "Cube", cube)->AddComponent<kiln::MeshRenderer>();
    auto shared = std::make_shared<kiln::Material>("Unlit");
    renderer->SetSharedMaterial(shared);
    strip->AddComponent<Plane>();
    world.EndConstruction(strip);
    EXPECT_FLOAT_EQ(renderer->material()->mainTextureScale().y, -3);  // 2 x 6 / 4
    EXPECT_FLOAT_EQ(renderer->material()->mainTextureScale().x, 1);
    EXPECT_FLOAT_EQ(shared->mainTextureScale().y, 1);  // its own copy, not the shared one
}
