/*
 * Checks how a camera converts between world, screen and viewport space, and which camera counts
 * as the main one. The conversions depend on the global Screen size, so tests that change it hold
 * a guard that sets it to 540 by 960 on exit. Each test builds its own World, which owns the
 * objects and cameras it creates. The conversions are checked against each other by round trips,
 * and then against pixel values worked out by hand, because a round trip alone would miss two
 * errors that cancel out.
 */
#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>

#include "kiln/core/Screen.h"
#include "kiln/core/World.h"
#include "kiln/render/Camera.h"

using namespace kiln;

namespace {

// The dot product is a distance along the ray only while the direction has unit length, which the
// caller checks as well. The ray is treated as an endless line: a point behind the origin gives a
// negative distance and can still measure zero, so the caller tests separately that the point lies
// ahead.
float DistanceToRay(const Ray& ray, const Vector3& p) {
    const float along = glm::dot(p - ray.origin, ray.direction);
    return glm::length(ray.GetPoint(along) - p);
}

// Restoring in the destructor also covers the early return of a failed ASSERT. It sets a fixed
// size and does not remember the previous one.
struct ScreenGuard {
    ~ScreenGuard() { Screen::SetSize(540, 960); }
};

Camera* MakeCamera(World& world, bool ortho) {
    GameObject* go = world.CreateGameObject("Camera");
    go->tag = "MainCamera";
    // An off-centre position and a turn about all three axes keep a wrong sign or rotation order
    // from going unnoticed, as it could with a camera at the origin.
    go->transform()->SetPosition({1.0f, 6.0f, -9.0f});
    go->transform()->SetEulerAngles({25.0f, 10.0f, 5.0f});
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic = ortho;
    cam->orthographicSize = 7.0f;
    cam->fieldOfView = 55.0f;
    return cam;
}

}  // namespace

// A world point projected to the screen and cast back as a ray passes through it, and
// ScreenToWorldPoint with the projected depth gives the point back.
TEST(Camera, ProjectionAndRayRoundTrip) {
    ScreenGuard guard;
    // All five points must lie in front of the tilted camera, since the ray check below requires a
    // positive distance.
    const Vector3 points[] = {{0, 0, 0}, {3, 1, 4}, {-4, 2, 10}, {2, -3, 25}, {0.5f, 5, 1}};
    const std::pair<int, int> screens[] = {{540, 960}, {1920, 1080}};
    for (bool ortho : {false, true}) {
        for (auto [w, h] : screens) {
            Screen::SetSize(w, h);
            World world;
            Camera* cam = MakeCamera(world, ortho);
            for (const Vector3& p : points) {
                SCOPED_TRACE(testing::Message() << (ortho ? "ortho " : "persp ") << w << "x" << h
                                                << " point " << p.x << "," << p.y << "," << p.z);
                const Vector3 s = cam->WorldToScreenPoint(p);
                const Vector3 toPoint = p - cam->transform()->position();
                // The z of a screen point is the depth along the camera's forward axis, not the
                // straight-line distance. ScreenToWorldPoint needs that same depth to find the
                // point again.
                EXPECT_NEAR(s.z, glm::dot(toPoint, cam->transform()->forward()), 1e-3f);
                const Ray ray = cam->ScreenPointToRay(s);
                EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
                EXPECT_LT(DistanceToRay(ray, p), 1e-3f);
                EXPECT_GT(glm::dot(p - ray.origin, ray.direction), 0.0f) << "point ahead of ray";
                const Vector3 back = cam->ScreenToWorldPoint(s);
                EXPECT_LT(glm::length(back - p), 1e-3f);
                const Vector3 v = cam->WorldToViewportPoint(p);
                EXPECT_LT(glm::length(cam->ViewportToWorldPoint(v) - p), 1e-3f);
            }
        }
    }
}

// Screen axes: x grows to the camera's right, y grows up, origin at the bottom-left, and the
// clip matrices agree with the point conversions.
TEST(Camera, ScreenAxesAndMatrices) {
    ScreenGuard guard;
    Screen::SetSize(540, 960);
    World world;
    GameObject* go = world.CreateGameObject("Camera");
    auto* cam = go->AddComponent<Camera>();  // at the origin looking along +z
    const Vector3 centre = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 270.0f);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 480.0f);
    // The top of the vertical field of view is the top edge of the screen.
    const float top = 10.0f * std::tan(30.0f * math::kDeg2Rad);
    // Half the height seen at depth 10 is 10 * tan(30 degrees), about 5.77, so this holds only
    // while the default vertical field of view is 60 degrees.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, top, 10}).y, 960.0f, 1e-2f);
    EXPECT_NEAR(cam->aspect(), 540.0f / 960.0f, 1e-6f);

    // Depth in clip space: near plane -> -1, far plane -> +1 (OpenGL convention).
    const Matrix4 vp = cam->viewProjectionMatrix();
    // The results are homogeneous, so z has to be divided by w before it can be compared with the
    // -1 to 1 range.
    Vector4 n = vp * Vector4(0, 0, cam->nearClipPlane, 1);
    Vector4 f = vp * Vector4(0, 0, cam->farClipPlane, 1);
    EXPECT_NEAR(n.z / n.w, -1.0f, 1e-4f);
    EXPECT_NEAR(f.z / f.w, 1.0f, 1e-3f);

    // A half-screen viewport on the right maps viewport 0..1 onto pixels 270..540.
    cam->rect = Rect(0.5f, 0, 0.5f, 1);
    // The viewport starts at pixel 270 and is 270 wide, so its centre is 270 + 135 = 405.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 10}).x, 405.0f, 1e-3f);
    EXPECT_EQ(cam->pixelWidth(), 270);

    cam->orthographic = true;
    // The orthographic size is half the visible height: y = 4 lands on the top edge at depth 50 as
    // well as at depth 3.
    cam->orthographicSize = 4;
    cam->rect = Rect(0, 0, 1, 1);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 4, 50}).y, 960.0f, 1e-2f);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 4, 3}).y, 960.0f, 1e-2f) << "no perspective";
    const Ray r = cam->ScreenPointToRay({10, 20, 0});
    EXPECT_LT(glm::length(r.direction - Vector3(0, 0, 1)), 1e-6f);
}

TEST(Camera, MainIsTheEnabledTaggedCamera) {
    World world;
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* other = world.CreateGameObject("Other");
    auto* untagged = other->AddComponent<Camera>();
    // The highest depth goes to the camera created first, so the list checked below can't pass by
    // being in creation order: it must run -1, the default depth, 5.
    untagged->depth = 5;
    EXPECT_EQ(Camera::main(), nullptr) << "only tagged cameras count";

    GameObject* a = world.CreateGameObject("A");
    a->tag = "MainCamera";
    auto* first = a->AddComponent<Camera>();
    first->depth = -1;
    GameObject* b = world.CreateGameObject("B");
    b->tag = "MainCamera";
    auto* second = b->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    b->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), first);

    b->SetActive(true);
    const auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], first);
    EXPECT_EQ(all[1], second);
    EXPECT_EQ(all[2], untagged);

    world.Destroy(a);
    // Main is read only after a step, which gives the destruction of the first camera time to take
    // effect.
    world.Step(0.01);
    EXPECT_EQ(Camera::main(), second);
}

TEST(Camera, CullingMask) {
    World world;
    auto* cam = world.CreateGameObject("c")->AddComponent<Camera>();
    cam->cullingMask = (1u << 0) | (1u << 5);
    EXPECT_TRUE(cam->DrawsLayer(0));
    EXPECT_TRUE(cam->DrawsLayer(5));
    EXPECT_FALSE(cam->DrawsLayer(4));
    // Layers 32 and -1 have no bit in a 32-bit mask, and shifting by them is undefined in C++, so
    // they must be answered with false.
    EXPECT_FALSE(cam->DrawsLayer(32));
    EXPECT_FALSE(cam->DrawsLayer(-1));
}
