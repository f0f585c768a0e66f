/*
 * Compares laid-out rects in world space with corner and size numbers worked out by hand. The
 * tests create a World first, build a canvas with rects under it, then set the screen size and let
 * UpdateLayout or a whole Step place them before reading corners back. The screen size goes
 * through a static call rather than the world, so it is shared by the tests, and those that move
 * away from 540 x 960 put it back at their end.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "kiln/ui/CanvasScaler.h"
#include "kiln/ui/UISystem.h"

using namespace uitest;

namespace {

// Takes corner 0 as the bottom-left and corner 2 as the one diagonally opposite, so the result
// only describes a rect that is not rotated.
Rect WorldRect(const RectTransform* rt) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
    EXPECT_NEAR(actual.width, expected.width, 0.01f) << what;
    EXPECT_NEAR(actual.height, expected.height, 0.01f) << what;
}

// The expected rects follow one rule per axis: size is the anchor span times the parent size plus
// sizeDelta, and the pivot point sits at its fraction of the anchor span plus anchoredPosition.
// For the top-right case in portrait, the pivot's x is 540 - 5 = 535, and with pivot 1 and width
// 80 the left edge is 535 - 80 = 455.
struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect onPortrait;   // 540 x 960
    Rect onLandscape;  // 1920 x 1080
};

const LayoutCase kLayoutCases[] = {
    {"centred, fixed size",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {100, 50},
     {220, 455, 100, 50},
     {910, 515, 100, 50}},
    {"stretched with a 10 px margin",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-20, -20},
     {10, 10, 520, 940},
     {10, 10, 1900, 1060}},
    {"top-right corner, pivot at its corner",
     {1, 1},
     {1, 1},
     {1, 1},
     {-5, -5},
     {80, 40},
     {455, 915, 80, 40},
     {1835, 1035, 80, 40}},
    {"bottom bar stretched across",
     {0, 0},
     {1, 0},
     {0.5f, 0},
     {0, 20},
     {0, 100},
     {0, 20, 540, 100},
     {0, 20, 1920, 100}},
    {"pivot bottom-left at an inner anchor",
     {0.25f, 0.75f},
     {0.25f, 0.75f},
     {0, 0},
     {10, -10},
     {60, 30},
     {145, 710, 60, 30},
     {490, 800, 60, 30}},
    {"right half, pivot on the left edge",
     {0.5f, 0},
     {1, 1},
     {0, 0.5f},
     {0, 0},
     {0, 0},
     {270, 0, 270, 960},
     {960, 0, 960, 1080}},
};

}  // namespace

// The rects are built once and laid out for two screen sizes, which shows that the results come
// from the anchors and not from values frozen at creation. The first pass calls UpdateLayout
// directly and the second goes through a frame.
TEST(RectTransformLayout, AnchorsPivotAndPositionOnTwoScreens) {
    World world;
    Canvas* canvas = MakeCanvas("canvas", 0);
    std::vector<RectTransform*> rects;
    for (const LayoutCase& c : kLayoutCases) {
        RectTransform* rt = MakeRectTransform(CreateUIObject(c.name, canvas->transform()));
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchoredPosition);
        // Kept in table order, because the loops below pair rects[i] with kLayoutCases[i].
        rects.push_back(rt);
    }
    Screen::SetSize(540, 960);
    world.GetService<UISystem>().UpdateLayout();
    for (size_t i = 0; i < rects.size(); ++i)
        ExpectRect(WorldRect(rects[i]), kLayoutCases[i].onPortrait,
                   std::string("portrait: ") + kLayoutCases[i].name);

    Screen::SetSize(1920, 1080);
    world.Step(1.0 / 60);  // the frame lays the canvases out again
    for (size_t i = 0; i < rects.size(); ++i)
        ExpectRect(WorldRect(rects[i]), kLayoutCases[i].onLandscape,
                   std::string("landscape: ") + kLayoutCases[i].name);
    Screen::SetSize(540, 960);
}

TEST(RectTransformLayout, NestedRectsFollowTheirParent) {
    World world;
    Screen::SetSize(540, 960);
    Canvas* canvas = MakeCanvas("canvas", 0);
    RectTransform* panel = MakeRectTransform(CreateUIObject("panel", canvas->transform()));
    panel->StretchToParent(10);
    RectTransform* badge = MakeRectTransform(CreateUIObject("badge", panel));
    badge->SetAnchors({0, 1}, {0, 1});
    badge->SetPivot({0, 1});
    badge->SetSizeDelta({20, 20});
    badge->SetAnchoredPosition({5, -5});
    world.GetService<UISystem>().UpdateLayout();
    ExpectRect(WorldRect(panel), {10, 10, 520, 940}, "panel");
    // The panel's top-left corner is at (10, 950). The offset (5, -5) moves the badge's pivot to
    // (15, 945), and as the pivot is its top-left corner, its bottom edge is 20 lower, at 925.
    ExpectRect(WorldRect(badge), {15, 925, 20, 20}, "badge");
    EXPECT_EQ(badge->rect(), Rect(0, -20, 20, 20)) << "local rect: pivot at the origin";

    // Changing the parent moves the child at once.
    panel->StretchToParent(50);
    // No UpdateLayout comes between the change and this check, so the corners have to be right
    // without a layout pass. The panel's corner is now (50, 910), which gives 55 and 905 - 20 =
    // 885.
    ExpectRect(WorldRect(badge), {55, 885, 20, 20}, "badge after the panel shrank");

    // Offsets are the corners' distances from the anchors.
    EXPECT_EQ(panel->offsetMin(), Vector2(50, 50));
    // The upper offset is negative when the edge lies inside the anchor: the right edge is at 490,
    // 50 short of the anchor at 540.
    EXPECT_EQ(panel->offsetMax(), Vector2(-50, -50));
    panel->SetOffsetMax({-100, -50});
    // Only the right edge moves, to 540 - 100 = 440, so the width is 440 - 50 = 390 and the
    // lower-left corner stays.
    ExpectRect(WorldRect(panel), {50, 50, 390, 860}, "panel after SetOffsetMax");
    badge->SetSizeWithCurrentAnchors(Axis::Horizontal, 44);
    EXPECT_NEAR(badge->rect().width, 44, 1e-4f);
}

TEST(RectTransformLayout, DirectMovesBecomeAnchoredPositionChanges) {
    World world;
    Screen::SetSize(540, 960);
    Canvas* canvas = MakeCanvas("canvas", 0);
    RectTransform* rt = MakeRectTransform(CreateUIObject("box", canvas->transform()));
    rt->SetSizeDelta({10, 10});
    world.GetService<UISystem>().UpdateLayout();
    // No anchors or pivot were set, so the defaults put the box at the centre of the canvas.
    EXPECT_EQ(rt->position(), Vector3(270, 480, 0));
    rt->SetPosition({300, 500, 0});  // as a tween would
    world.Step(1.0 / 60);
    // The centre anchor is at (270, 480), so the move to (300, 500) is kept as the offset (30,
    // 20). Without this conversion the next layout would pull the box back to its anchor.
    EXPECT_EQ(rt->anchoredPosition(), Vector2(30, 20));
    EXPECT_EQ(rt->position(), Vector3(300, 500, 0));
    Screen::SetSize(1080, 1920);
    world.Step(1.0 / 60);
    EXPECT_EQ(rt->position(), Vector3(570, 980, 0)) << "the offset from the anchor is kept";
    Screen::SetSize(540, 960);
}

// The position and the child are set before the RectTransform is installed, since the point is
// that both carry over. The transform is read again afterwards because transform() now returns the
// new one.
TEST(RectTransformLayout, InstallingKeepsPoseAndChildren) {
    World world;
    GameObject* go = world.CreateGameObject("plain");
    GameObject* child = world.CreateGameObject("child", go->transform());
    go->transform()->SetLocalPosition({3, 4, 5});
    RectTransform* rt = MakeRectTransform(go);
    EXPECT_EQ(go->transform(), rt);
    EXPECT_EQ(rt->localPosition(), Vector3(3, 4, 5));
    EXPECT_EQ(rt->anchoredPosition(), Vector2(3, 4)) << "no rect parent: relative to the origin";
    EXPECT_EQ(child->transform()->parent(), rt);
    EXPECT_EQ(MakeRectTransform(go), rt) << "installed once";
}

TEST(CanvasScaler, ReferenceResolutionMatchesWidthOrHeight) {
    struct Case {
        int screenW, screenH;
        float match;
        float expectedScale;
    };
    // The scale blends the two ratios of screen to reference as logarithms. For 2160 x 960 the
    // ratios are 2 and 0.5, whose logarithms cancel out at match 0.5 and give 1, where a plain
    // average would give 1.25.
    const Case cases[] = {
        {540, 960, 0, 0.5f},     // half the reference width
        {1080, 1920, 0.5f, 1},   // the reference itself
        {1080, 2400, 0, 1},      // taller phone, matching width
        {1080, 2400, 1, 1.25f},  // taller phone, matching height
        {2160, 960, 0.5f, 1},    // twice as wide, half as tall: the logarithmic middle
    };
    World world;
    Canvas* canvas = MakeCanvas("canvas", 0);
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    RectTransform* full = MakeRectTransform(CreateUIObject("full", canvas->transform()));
    full->StretchToParent();
    RectTransform* box = MakeRectTransform(CreateUIObject("box", canvas->transform()));
    box->SetSizeDelta({100, 100});
    for (const Case& c : cases) {
        Screen::SetSize(c.screenW, c.screenH);
        scaler->matchWidthOrHeight = c.match;
        world.GetService<UISystem>().UpdateLayout();
        const std::string what = std::to_string(c.screenW) + "x" + std::to_string(c.screenH) +
                                 " match " + std::to_string(c.match);
        EXPECT_NEAR(canvas->scaleFactor(), c.expectedScale, 1e-4f) << what;
        // World units stay screen pixels at any scale, so a stretched rect covers the whole screen
        // while the fixed box grows or shrinks with the factor: 100 units become 50 pixels at 0.5.
        ExpectRect(WorldRect(full), {0, 0, float(c.screenW), float(c.screenH)}, what);
        EXPECT_NEAR(WorldRect(box).width, 100 * c.expectedScale, 0.01f) << what;
    }
    Screen::SetSize(540, 960);
}
