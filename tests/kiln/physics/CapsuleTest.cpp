// Capsules: the closed-form overlap tests against boxes, spheres and other capsules, checked
// against Bullet's GJK over random poses, and capsule triggers touching at exact gaps.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <functional>
#include <glm/gtx/quaternion.hpp>
#include <random>

#include "PhysicsTestUtil.h"
#include "kiln/physics/ExactOverlap.h"

namespace kiln::test {
namespace {

using physics_detail::Ball;
using physics_detail::Capsule;
using physics_detail::OrientedBox;

constexpr float kTol = Physics::kTouchTolerance;

btVector3 Bt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// Bullet's signed distance (negative when overlapping) and the normal from b towards a.
struct Gjk {
    float distance;
    Vector3 normal;
};

Gjk GjkDistance(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                const btTransform& tb) {
    struct Result : btDiscreteCollisionDetectorInterface::Result {
        Gjk out{BT_LARGE_FLOAT, {0, 0, 0}};
        void setShapeIdentifiersA(int, int) override {}
        void setShapeIdentifiersB(int, int) override {}
        void addContactPoint(const btVector3& normal, const btVector3&, btScalar depth) override {
            if (depth < out.distance) out = {depth, FromBt(normal)};
        }
    } result;
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(&a, &b, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = ta;
    input.m_transformB = tb;
    gjk.getClosestPoints(input, result, nullptr);
    return result.out;
}

// A capsule of radius `radius` whose segment runs along the local y axis.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    btTransform Bt() const {
        return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w),
                           test::Bt(position));
    }
};

Capsule CapsuleAt(const Pose& p, float radius, float halfSegment) {
    const Vector3 along = p.rotation * Vector3(0, halfSegment, 0);
    return {p.position - along, p.position + along, radius};
}

// The box kinds: true edges, or rounded by the 0.001 margin as the world's capsules meet
// boxes (the closed form on a box shrunk by the margin, with the capsule grown by it).
enum class Other { AlignedBox, TurnedBox, RoundedBox, Sphere, Capsule };
constexpr float kMargin = 0.001f;

// Random poses of a capsule near a box, a sphere or another capsule. Where Bullet finds
// them apart, the capsule is also slid along the separating direction to exact gaps about
// the touch tolerance: Bullet's distance is exact there, so the closed-form answer must
// match it on both sides of the boundary.
TEST(PhysicsCapsule, ClosedFormOverlapAgreesWithGjkOverRandomPoses) {
    std::mt19937 rng(20261224);
    std::uniform_real_distribution<float> unit(0, 1);
    auto range = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng); };
    auto randomRotation = [&] {
        const Quaternion q(range(-1, 1), range(-1, 1), range(-1, 1), range(-1, 1));
        return glm::length(q) > 1e-3f ? glm::normalize(q) : Quaternion(1, 0, 0, 0);
    };
    const float gaps[] = {-0.01f, kTol / 2, kTol * 2, 0.001f, 0.05f};
    const char* names[] = {"aligned box", "turned box", "rounded box", "sphere", "capsule"};
    int boundaryChecks = 0;
    for (Other other :
         {Other::AlignedBox, Other::TurnedBox, Other::RoundedBox, Other::Sphere, Other::Capsule}) {
        for (int i = 0; i < 400; ++i) {
            const float radius = range(0.05f, 0.6f);
            const float halfSegment = i % 10 == 0 ? 0.0f : range(0.01f, 1.0f);
            btCapsuleShape capsuleShape(radius, 2 * halfSegment);
            Pose pose{{range(-2, 2), range(-2, 2), range(-2, 2)}, randomRotation()};

            // The other shape, at the origin.
            const Vector3 half(range(0.05f, 1), range(0.05f, 1), range(0.05f, 1));
            const Quaternion turn =
                other == Other::AlignedBox ? Quaternion(1, 0, 0, 0) : randomRotation();
            const float otherRadius = range(0.05f, 0.6f);
            // No shorter: Bullet's own answer for a near-point segment can be 0.004 out.
            const float otherHalfSegment = range(0.05f, 1);
            btBoxShape box(Bt(half));
            box.setMargin(other == Other::RoundedBox ? kMargin : 0);
            btSphereShape sphere(otherRadius);
            btCapsuleShape otherCapsule(otherRadius, 2 * otherHalfSegment);
            const btConvexShape* otherShape = &box;
            if (other == Other::Sphere) otherShape = &sphere;
            if (other == Other::Capsule) otherShape = &otherCapsule;
            const Pose otherPose{{0, 0, 0}, turn};
            auto exact = [&](const Pose& p) {
                const Capsule c = CapsuleAt(p, radius, halfSegment);
                switch (other) {
                    case Other::AlignedBox:
                        return physics_detail::OverlapsAligned({0, 0, 0}, half, c, kTol);
                    case Other::TurnedBox:
                        return Overlaps(OrientedBox{{0, 0, 0}, glm::mat3_cast(turn), half}, c,
                                        kTol);
                    case Other::RoundedBox:
                        return Overlaps(
                            OrientedBox{{0, 0, 0}, glm::mat3_cast(turn), half - kMargin},
                            Capsule{c.a, c.b, c.radius + kMargin}, kTol);
                    case Other::Sphere:
                        return Overlaps(c, Ball{{0, 0, 0}, otherRadius}, kTol);
                    case Other::Capsule:
                        return Overlaps(c, CapsuleAt(otherPose, otherRadius, otherHalfSegment),
                                        kTol);
                }
                return false;
            };
            auto check = [&](const Pose& p, const char* what) {
                const Gjk g = GjkDistance(capsuleShape, p.Bt(), *otherShape, otherPose.Bt());
                SCOPED_TRACE(std::string(names[static_cast<int>(other)]) + " pose " +
                             std::to_string(i) + " " + what + ", Bullet's distance " +
                             std::to_string(g.distance));
                // Near the boundary both sides round; away from it they must agree.
                if (std::fabs(g.distance - kTol) > 2e-6f) {
                    EXPECT_EQ(exact(p), g.distance <= kTol);
                }
                return g;
            };
            const Gjk apart = check(pose, "as drawn");
            if (!(apart.distance > 0.01f)) continue;
            for (float gap : gaps) {
                Pose slid = pose;
                slid.position += apart.normal * (gap - apart.distance);
                SCOPED_TRACE("slid to gap " + std::to_string(gap));
                const Gjk g = check(slid, "slid");
                if (gap > 0) {
                    EXPECT_NEAR(g.distance, gap, 2e-6f);
                }
                EXPECT_EQ(exact(slid), gap <= kTol);
                ++boundaryChecks;
            }
        }
    }
    EXPECT_GT(boundaryChecks, 1000) << "most random poses are apart and get slid";
}

// A capsule trigger on a kinematic body (the runner's) placed at exact gaps from a box's
// face, (rounded) edge or corner, from a sphere and from another capsule: lying across the closest
// point, or pointing its end at it, along each of its three axes.
TEST(PhysicsCapsule, CapsuleTriggersTouchAtExactGaps) {
    const float gaps[] = {-0.001f, kTol / 2, kTol * 2, 0.001f};
    const float r = 0.3f, height = 1.6f;  // segment half length 0.5
    struct Target {
        const char* name;
        Vector3 surface, outward;  // closest point of the target, and the way out of it
        Vector3 across;            // a direction along which the closest point stays put
        std::function<GameObject*(World&)> make;
    };
    const Vector3 corner = glm::normalize(Vector3(1, 1, 1));
    const Vector3 edge = glm::normalize(Vector3(1, 1, 0));
    auto box = [](World& w) { return MakeBox(w, "Target", {0, 0, 0}, {1, 1, 1}, false); };
    auto capsule = [](World& w) {
        GameObject* g = w.CreateGameObject("Target");
        auto* c = g->AddComponent<CapsuleCollider>();
        c->SetRadius(0.2f);
        c->SetHeight(2);
        return g;
    };
    const std::vector<Target> targets = {
        {"box face", {0.5f, 0, 0}, {1, 0, 0}, {0, 0, 1}, box},
        // Edges and corners rounded by the margin.
        {"box edge",
         Vector3(0.5f - kMargin, 0.5f - kMargin, 0) + edge * kMargin,
         edge,
         {0, 0, 1},
         box},
        {"box corner", Vector3(0.5f - kMargin) + corner * kMargin, corner,
         glm::normalize(Vector3(1, -1, 0)), box},
        {"sphere",
         {0.4f, 0, 0},
         {1, 0, 0},
         {0, 1, 0},
         [](World& w) {
             return MakeSphere(w, "Target", {0, 0, 0}, 0.4f, false);
         }},
        // Crossing, parallel, and end to end (parallel too) with an upright capsule whose
        // segment runs from y -0.8 to 0.8.
        {"capsule side", {0.2f, 0, 0}, {1, 0, 0}, {0, 0, 1}, capsule},
        {"capsule parallel", {0.2f, 0, 0}, {1, 0, 0}, {0, 1, 0}, capsule},
        {"capsule end", {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, capsule},
    };
    for (const Target& target : targets) {
        for (bool pointing : {false, true}) {
            for (int axis = 0; axis < 3; ++axis) {
                for (bool turned : {false, true}) {
                    for (float gap : gaps) {
                        SCOPED_TRACE(std::string(target.name) + (pointing ? " end" : " side") +
                                     " axis " + std::to_string(axis) + (turned ? " turned" : "") +
                                     " gap " + std::to_string(gap));
                        World world;
                        GameObject* shape = target.make(world);
                        const Vector3 dir = pointing ? target.outward : target.across;
                        Vector3 local(0);
                        local[axis] = 1;
                        const Vector3 center = target.surface + target.outward * (r + gap) +
                                               (pointing ? dir * 0.5f : Vector3(0));
                        // Everything turned together keeps the gap.
                        const Quaternion whole =
                            turned ? math::Euler({20, 35, -10}) : Quaternion(1, 0, 0, 0);
                        shape->transform()->SetRotation(whole);
                        GameObject* g = world.CreateGameObject("Runner");
                        g->transform()->SetPosition(whole * center);
                        g->transform()->SetRotation(whole * glm::rotation(local, dir));
                        auto* capsule = g->AddComponent<CapsuleCollider>();
                        capsule->SetRadius(r);
                        capsule->SetHeight(height);
                        capsule->SetDirection(axis);
                        capsule->SetTrigger(true);
                        MakeKinematic(g);
                        auto* log = g->AddComponent<TriggerRecorder>();
                        world.Step(kStep);
                        EXPECT_EQ(log->Count('E'), gap <= kTol ? 1 : 0);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace kiln::test
