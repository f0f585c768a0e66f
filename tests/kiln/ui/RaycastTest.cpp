/*
 * Checks which UI elements and scene objects a screen point hits, and in what front-to-back order.
 * The tests build canvases and images in a World on a 540 x 960 screen, query the EventSystem
 * through RaycastAll or RaycastTop, and compare the names found, topmost first. Several then
 * change one setting in place and query again, so later expectations depend on the state left by
 * earlier steps. The conversion tests work on RectTransformUtility directly and run the UISystem
 * layout by hand before reading world positions.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "kiln/render/Camera.h"
#include "kiln/ui/CanvasGroup.h"
#include "kiln/ui/RectTransformUtility.h"
#include "kiln/ui/UISystem.h"

using namespace uitest;
using ::testing::ElementsAre;

// GoogleTest builds a new fixture for each test, so canvases, raycasters and the blocking query do
// not carry over from one test to the next.
class RaycastTest : public ::testing::Test {
  protected:
    // The pixel positions below depend on this size: {270, 480} is the centre of the screen, and a
    // camera looks straight ahead through it.
    void SetUp() override { Screen::SetSize(540, 960); }
    World world;
    // Bound while the fixture is constructed, so it must stay declared after world.
    EventSystem& events = world.GetService<EventSystem>();
};

TEST_F(RaycastTest, TopFirstAcrossCanvasesBySortOrderThenHierarchy) {
    // The higher canvas is created first, so creation order cannot explain the result.
    Canvas* high = MakeCanvas("high", 5);
    Canvas* low = MakeCanvas("low", 0);
    MakeImage("high.panel", high->transform(), 100, 100, 200, 200);
    MakeImage("low.back", low->transform(), 0, 0, 540, 960);
    ui::Image* front = MakeImage("low.front", low->transform(), 50, 50, 300, 300);
    MakeImage("low.front.icon", front->transform(), 10, 10, 100, 100);

    // Positions are relative to the parent: the icon at (10, 10) inside the front panel at (50,
    // 50) covers 60 to 160 on both axes, so it contains 120. The child comes before its parent
    // because it draws over it.
    EXPECT_THAT(Names(events.RaycastAll({120, 120})),
                ElementsAre("high.panel", "low.front.icon", "low.front", "low.back"));
    // At 320 the high panel (100 to 300) and the icon (60 to 160) are already passed, while the
    // front panel reaches 350.
    EXPECT_THAT(Names(events.RaycastAll({320, 320})), ElementsAre("low.front", "low.back"));
    EXPECT_THAT(Names(events.RaycastAll({500, 900})), ElementsAre("low.back"));
    EXPECT_TRUE(events.RaycastAll({-5, 10}).empty()) << "off screen";

    // Now below the low canvas's 0, so the whole canvas moves to the end of the list.
    high->sortingOrder = -1;
    EXPECT_THAT(Names(events.RaycastAll({120, 120})),
                ElementsAre("low.front.icon", "low.front", "low.back", "high.panel"));

    // Later siblings draw on top: moving the front panel first puts it under the back one.
    front->transform()->SetAsFirstSibling();
    EXPECT_THAT(Names(events.RaycastAll({320, 320})), ElementsAre("low.back", "low.front"));
}

TEST_F(RaycastTest, SkipsWhatCannotBeHit) {
    Canvas* canvas = MakeCanvas("canvas", 0);
    MakeImage("back", canvas->transform(), 0, 0, 540, 960);
    ui::Image* noTarget = MakeImage("noTarget", canvas->transform(), 0, 0, 100, 100);
    noTarget->raycastTarget = false;
    ui::Image* hidden = MakeImage("hidden", canvas->transform(), 0, 0, 100, 100);
    hidden->gameObject()->SetActive(false);
    ui::Image* disabled = MakeImage("disabled", canvas->transform(), 0, 0, 100, 100);
    disabled->SetEnabled(false);
    ui::Image* grouped = MakeImage("grouped", canvas->transform(), 0, 0, 100, 100);
    grouped->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    ui::Image* clear = MakeImage("clear", canvas->transform(), 0, 0, 100, 100);
    clear->SetColor(Color::Clear());  // invisible but still a hit area
    // All six images cover (50, 50), and each of the four missing ones is excluded by a different
    // switch. "clear" is the last sibling, so it comes before "back".
    EXPECT_THAT(Names(events.RaycastAll({50, 50})), ElementsAre("clear", "back"));

    // A canvas without a raycaster takes no hits; disabling one takes its canvas out.
    canvas->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_TRUE(events.RaycastAll({50, 50}).empty());
}

TEST_F(RaycastTest, NestedCanvasOverridesSortingOnlyWhenAsked) {
    Canvas* root = MakeCanvas("root", 0);
    Canvas* other = MakeCanvas("other", 3);
    MakeImage("other.panel", other->transform(), 0, 0, 540, 960);
    GameObject* nestedGo = CreateUIObject("nested", root->transform());
    // Fills the root canvas, so the popup placed at the nested canvas's corner also lies under
    // (50, 50).
    MakeRectTransform(nestedGo)->StretchToParent();
    auto* nested = nestedGo->AddComponent<Canvas>();
    // Has no effect until overrideSorting is set; until then renderOrder() gives the root's 0.
    nested->sortingOrder = 10;
    MakeImage("nested.popup", nestedGo->transform(), 0, 0, 100, 100);
    MakeImage("root.after", root->transform(), 0, 0, 100, 100);

    // Without overrideSorting the nested canvas is part of its parent, in hierarchy order.
    EXPECT_EQ(nested->renderOrder(), 0);
    // "other" leads with 3 against 0. Inside the root, "root.after" was added after the nested
    // canvas, so as the later sibling it covers the popup.
    EXPECT_THAT(Names(events.RaycastAll({50, 50})),
                ElementsAre("other.panel", "root.after", "nested.popup"));

    nested->overrideSorting = true;
    EXPECT_EQ(nested->renderOrder(), 10);
    // The nested canvas now sorts by its own 10, ahead of 3 and 0, and leaves its parent's
    // sequence.
    EXPECT_THAT(Names(events.RaycastAll({50, 50})),
                ElementsAre("nested.popup", "other.panel", "root.after"));
}

TEST_F(RaycastTest, WorldSpaceCanvasSeenThroughItsCamera) {
    GameObject* camGo = world.CreateGameObject("camera");
    auto* camera = camGo->AddComponent<Camera>();
    camGo->transform()->SetPosition({0, 0, -10});

    // 200 x 100 canvas units at 0.01 world units each: 2 x 1 in the world, at the origin.
    Canvas* worldCanvas = MakeCanvas("world", 100, RenderMode::WorldSpace);
    worldCanvas->worldCamera = camera;
    RectTransform* crt = worldCanvas->rectTransform();
    crt->SetSizeDelta({200, 100});
    crt->SetLocalScale({0.01f, 0.01f, 0.01f});
    ui::Image* sign = MakeImage("sign", worldCanvas->transform(), 0, 0, 200, 100);
    MakeRectTransform(sign->gameObject())->StretchToParent();

    const Vector2 centre(270, 480);
    EXPECT_THAT(Names(events.RaycastAll(centre)), ElementsAre("sign"));
    const RaycastResult hit = events.RaycastTop(centre);
    EXPECT_EQ(hit.eventCamera, camera);
    // The camera stands at z = -10 and the sign lies in the plane z = 0, so the ray through the
    // centre travels 10 units and lands on the origin.
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
    EXPECT_NEAR(glm::length(hit.worldPosition), 0, 1e-3f);
    // The sign reaches 0.5 units above the centre. Pixel 900 is 420 of the 480 pixels between
    // centre and top edge, which at distance 10 and a 60 degree view is about 5 units up.
    EXPECT_TRUE(events.RaycastAll({270, 900}).empty()) << "above the sign";

    // An overlay canvas is on top of world-space UI whatever the sort orders.
    Canvas* overlay = MakeCanvas("overlay", -50);
    MakeImage("hud", overlay->transform(), 0, 0, 540, 960);
    EXPECT_THAT(Names(events.RaycastAll(centre)), ElementsAre("hud", "sign"));

    // Seen from behind the sign is reversed and ignored; the camera must also see its layer.
    overlay->gameObject()->SetActive(false);
    sign->gameObject()->SetLayer(5);
    // Clears bit 5 alone, the layer the sign was just given; the canvas object itself was not
    // moved to that layer.
    camera->cullingMask = ~(1u << 5);
    EXPECT_TRUE(events.RaycastAll(centre).empty());
    // Restored before the camera moves, so the next empty result comes from the sign's facing and
    // not from the mask.
    camera->cullingMask = ~0u;
    camGo->transform()->SetPosition({0, 0, 10});
    // From z = 10 the camera must turn half round to look back at the origin, and so it sees the
    // sign's rear.
    camGo->transform()->SetEulerAngles({0, 180, 0});
    EXPECT_TRUE(events.RaycastAll(centre).empty());
    worldCanvas->GetComponent<GraphicRaycaster>()->ignoreReversedGraphics = false;
    EXPECT_THAT(Names(events.RaycastAll(centre)), ElementsAre("sign"));
}

TEST_F(RaycastTest, BlockingQueryHidesWorldUIBehindObjects) {
    GameObject* camGo = world.CreateGameObject("camera");
    auto* camera = camGo->AddComponent<Camera>();
    camGo->transform()->SetPosition({0, 0, -10});
    Canvas* c = MakeCanvas("world", 0, RenderMode::WorldSpace);
    c->worldCamera = camera;
    c->rectTransform()->SetLocalScale({0.01f, 0.01f, 0.01f});
    MakeImage("sign", c->transform(), 0, 0, 100, 100);
    auto* raycaster = c->GetComponent<GraphicRaycaster>();
    raycaster->blockingObjects = true;
    raycaster->blockingMask = 1u << 3;
    // Starts at 0, so it equals the raycaster's mask afterwards only if the query really ran and
    // was handed blockingMask.
    uint32_t askedMask = 0;
    world.GetService<UISystem>().SetBlockingQuery([&](const Ray&, uint32_t mask) {
        askedMask = mask;
        return std::optional<float>(4.0f);  // a wall 4 units in front of the camera
    });
    // The wall at 4 units is nearer than the sign at 10, so the sign is dropped.
    EXPECT_TRUE(events.RaycastAll({270, 480}).empty());
    EXPECT_EQ(askedMask, 1u << 3);
    raycaster->blockingObjects = false;
    // Same point with blocking off: the sign was in the ray's path all along, and the wall alone
    // hid it.
    EXPECT_EQ(events.RaycastAll({270, 480}).size(), 1u);
}

TEST_F(RaycastTest, ScreenWorldAndLocalConversions) {
    Canvas* canvas = MakeCanvas("canvas", 0);
    ui::Image* img = MakeImage("img", canvas->transform(), 100, 200, 50, 40);
    RectTransform* rt = img->rectTransform();
    rt->SetPivot({0.5f, 0.5f});  // pivot now at the rect's centre, moved by half the size
    Vector2 local;
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {150, 230}, nullptr, local));
    // Local coordinates are measured from the pivot. The expected value is taken from position(),
    // so it holds wherever the new pivot has put the rect.
    EXPECT_NEAR(local.x, 150 - rt->position().x, 1e-3f);
    EXPECT_NEAR(local.y, 230 - rt->position().y, 1e-3f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, rt->position(), nullptr));
    // With no camera, pixels and world units are the same, so x and y pass through and z is
    // dropped.
    EXPECT_EQ(RectTransformUtility::WorldToScreenPoint(nullptr, {12, 34, 56}), Vector2(12, 34));

    // With a camera: a world point goes to the screen and back onto the rect's plane.
    GameObject* camGo = world.CreateGameObject("camera");
    auto* camera = camGo->AddComponent<Camera>();
    camGo->transform()->SetPosition({1, 2, -8});
    Canvas* wc = MakeCanvas("world", 0, RenderMode::WorldSpace);
    RectTransform* wrt = wc->rectTransform();
    wrt->SetLocalScale({0.01f, 0.01f, 0.01f});
    wrt->SetEulerAngles({0, 20, 0});
    world.GetService<UISystem>().UpdateLayout();
    // At scale 0.01 this is 0.3 units sideways and 0.2 down. The 20 degree turn shifts it about
    // 0.1 units in depth, so the way back has to meet the tilted plane and not assume a fixed
    // depth.
    const Vector3 onPlane = wrt->TransformPoint({30, -20, 0});
    const Vector2 screen = RectTransformUtility::WorldToScreenPoint(camera, onPlane);
    Vector3 back;
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToWorldPointInRectangle(wrt, screen, camera, back));
    EXPECT_NEAR(glm::length(back - onPlane), 0, 1e-3f);
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(wrt, screen, camera, local));
    // The tolerance is in canvas units: 0.05 of them is 0.0005 in the world.
    EXPECT_NEAR(local.x, 30, 0.05f);
    EXPECT_NEAR(local.y, -20, 0.05f);
    // Edge-on, the line of sight never meets the plane.
    wrt->SetEulerAngles({0, 90, 0});
    camGo->transform()->SetPosition({0, 0, -8});
    // After the 90 degree turn the plane's normal lies along x, while the centre ray runs along z.
    // The two are perpendicular, so there is no single crossing point to return.
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToWorldPointInRectangle(wrt, {270, 480}, camera, back));
}

// A screen-space canvas drawn through a camera fills that camera's view at planeDistance,
// whether the camera is perspective or orthographic, and is hit through it.
TEST_F(RaycastTest, ScreenSpaceCameraCanvasFillsTheCamerasView) {
    GameObject* camGo = world.CreateGameObject("UICamera");
    auto* camera = camGo->AddComponent<Camera>();
    camGo->transform()->SetPosition({5, 1, -3});
    // Off the origin and tilted, so the canvas has to follow both the camera's position and its
    // rotation to pass the corner checks.
    camGo->transform()->SetEulerAngles({10, 30, 0});
    Canvas* canvas = MakeCanvas("panel", 0, RenderMode::ScreenSpaceCamera);
    canvas->worldCamera = camera;
    canvas->planeDistance = 20;
    RectTransform* full = MakeRectTransform(CreateUIObject("full", canvas->transform()));
    full->StretchToParent();
    MakeImage("button", canvas->transform(), 100, 200, 50, 40);  // canvas units from bottom-left

    for (bool ortho : {false, true}) {
        camera->orthographic = ortho;
        // The canvas is fitted to the view during layout, so this must follow the projection
        // change and come before the corners are read.
        world.GetService<UISystem>().UpdateLayout();
        Vector3 c[4];
        full->GetWorldCorners(c);
        // Corner 0 is the bottom left and corner 2 the top right; the two together fix the whole
        // extent.
        const Vector2 bl = RectTransformUtility::WorldToScreenPoint(camera, c[0]);
        const Vector2 tr = RectTransformUtility::WorldToScreenPoint(camera, c[2]);
        EXPECT_NEAR(bl.x, 0, 0.05f) << "ortho " << ortho;
        EXPECT_NEAR(bl.y, 0, 0.05f) << "ortho " << ortho;
        EXPECT_NEAR(tr.x, 540, 0.05f) << "ortho " << ortho;
        EXPECT_NEAR(tr.y, 960, 0.05f) << "ortho " << ortho;
        EXPECT_NEAR(camera->WorldToScreenPoint(c[0]).z, 20, 1e-3f) << "at planeDistance";
        // The button spans 100 to 150 across and 200 to 240 up, so x = 120 hits it and x = 160
        // misses.
        EXPECT_THAT(Names(events.RaycastAll({120, 220})), ElementsAre("button"));
        EXPECT_TRUE(events.RaycastAll({160, 220}).empty()) << "right of the button";
        EXPECT_EQ(events.RaycastTop({120, 220}).eventCamera, camera);
    }

    // Without a camera it is an overlay: pixels are its world space.
    canvas->worldCamera = nullptr;
    // The corners still describe the camera's view until the layout runs again.
    world.GetService<UISystem>().UpdateLayout();
    EXPECT_TRUE(canvas->drawsAsOverlay());
    Vector3 c[4];
    full->GetWorldCorners(c);
    EXPECT_NEAR(glm::length(c[2] - Vector3(540, 960, 0)), 0, 1e-3f);
    EXPECT_EQ(events.RaycastTop({120, 220}).eventCamera, nullptr);
}

TEST_F(RaycastTest, SceneRaycastersComeAfterTheUI) {
    Canvas* canvas = MakeCanvas("canvas", 0);
    MakeImage("button", canvas->transform(), 0, 0, 100, 100);
    GameObject* near = world.CreateGameObject("near");
    GameObject* far = world.CreateGameObject("far");
    // Reports the farther object first, so the expected order can only come from sorting by
    // distance. It ignores the position, and therefore also answers at (300, 300), outside the
    // button.
    const int id = events.AddRaycaster([&](const Vector2&, std::vector<RaycastResult>& out) {
        RaycastResult a, b;
        a.gameObject = far;
        a.distance = 9;
        b.gameObject = near;
        b.distance = 2;
        out.push_back(a);
        out.push_back(b);
    });
    auto hits = events.RaycastAll({50, 50});
    EXPECT_THAT(Names(hits), ElementsAre("button", "near", "far"));
    EXPECT_TRUE(hits[0].isUI());
    EXPECT_FALSE(hits[1].isUI());
    EXPECT_THAT(Names(events.RaycastAll({300, 300})), ElementsAre("near", "far"));
    events.RemoveRaycaster(id);
    EXPECT_THAT(Names(events.RaycastAll({50, 50})), ElementsAre("button"));
}

TEST_F(RaycastTest, RepeatedRaycastsSeeOnlyWhatIsThereNow) {
    Canvas* canvas = MakeCanvas("canvas", 0);
    GameObject* button = MakeImage("button", canvas->transform(), 0, 0, 100, 100)->gameObject();
    GameObject* thing = world.CreateGameObject("thing");
    int id = 0;
    // Removes itself on its second call: that call still completes and reports.
    int calls = 0;
    // id is captured by reference because AddRaycaster returns it only after the callback has been
    // made; it is set by the time the callback uses it.
    id = events.AddRaycaster([&, thing](const Vector2&, std::vector<RaycastResult>& out) {
        if (++calls == 2) events.RemoveRaycaster(id);
        RaycastResult r;
        r.gameObject = thing;
        r.distance = 1;
        out.push_back(r);
    });
    // First call of the raycaster: RaycastTop consults it even though the button wins.
    EXPECT_EQ(events.RaycastTop({50, 50}).gameObject, button);
    EXPECT_THAT(Names(events.RaycastAll({50, 50})), ElementsAre("button", "thing"));
    button->SetActive(false);
    EXPECT_EQ(events.RaycastTop({50, 50}).gameObject, nullptr)
        << "neither the button nor the removed raycaster's hit is left over";
    // The third query did not reach the raycaster, so its removal during the second call took
    // hold.
    EXPECT_EQ(calls, 2);
}
