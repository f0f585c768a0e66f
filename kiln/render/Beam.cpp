/*
 * Draws a beam as one quad that Collect turns towards the camera it is given and rewrites in place
 * on each call that draws. Update only moves the texture phase, which Collect reads when it writes
 * the UVs. Both length() and Collect take the end from clampedEnd, so the measured and the drawn
 * beam share one limit.
 */
#include "kiln/render/Beam.h"

#include <algorithm>
#include <cmath>

#include "kiln/core/World.h"
#include "kiln/render/Camera.h"
#include "kiln/render/RenderPipeline.h"

namespace kiln {

std::shared_ptr<Texture> Beam::DefaultTexture() {
    static const std::shared_ptr<Texture> tex = [] {
        const int n = 16;
        auto t = std::make_shared<Texture>(4, n, 4);
        t->name = "Default-Beam";
        for (int y = 0; y < n; ++y) {
            // Across the strip (v): bright core, soft edges.
            const float v = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
            // The square root applied below widens the core: row y = 0 has v = -0.9375 and a =
            // 0.0625, which gives alpha 63 where a linear fade would give 15.
            const float a = std::clamp(1.0f - std::fabs(v), 0.0f, 1.0f);
            for (int x = 0; x < 4; ++x)
                t->SetPixel(x, y, 255, 255, 255, static_cast<uint8_t>(std::sqrt(a) * 255.0f));
        }
        return t;
    }();
    return tex;
}

void Beam::Awake() {
    // A material set before Awake is kept; the default is one static object, so changing it
    // through one beam changes every beam that uses it.
    if (!sharedMaterial()) {
        static const std::shared_ptr<Material> m = [] {
            auto mat = std::make_shared<Material>("Unlit");
            mat->name = "Default-Beam";
            mat->blend = BlendMode::Additive;
            mat->cull = CullMode::Off;
            mat->SetMainTexture(DefaultTexture());
            return mat;
        }();
        SetSharedMaterial(m);
    }
    mesh_->name = "Beam";
}

void Beam::Update() {
    // Dropping whole repeats keeps the phase small and precise however long the beam lives. A
    // negative speed leaves it between -1 and 0.
    scroll_ = std::fmod(scroll_ + scrollSpeed * static_cast<float>(world().time().deltaTime), 1.0f);
}

Vector3 Beam::clampedEnd() const {
    const Vector3 d = end - start;
    const float len = glm::length(d);
    const float limit = std::max(maxLength, 0.0f);
    // The tiny-length test keeps the division below away from zero. With a limit of 100, a beam
    // from 0 to 250 is scaled by 0.4 and ends at 100.
    if (len <= limit || len < 1e-9f) return end;
    return start + d * (limit / len);
}

float Beam::length() const {
    return glm::length(clampedEnd() - start);
}

void Beam::Collect(RenderQueue& queue, const Camera& camera) {
    const Material* mat = sharedMaterial().get();
    if (!mat) return;
    Vector3 a = start, b = clampedEnd();
    // The length limit was applied before this transform, so maxLength counts in the beam's own
    // space, while len is measured after it.
    if (!useWorldSpace) {
        a = transform()->TransformPoint(a);
        b = transform()->TransformPoint(b);
    }
    const Vector3 axis = b - a;
    const float len = glm::length(axis);
    if (len < 1e-6f || width <= 0) return;
    const Vector3 dir = axis / len;
    // Turn the strip to face the camera: its width runs across both the axis and the view.
    Vector3 toCamera = camera.transform()->position() - (a + b) * 0.5f;
    // An orthographic camera looks the same way at every point, so its position must not affect
    // the turn.
    if (camera.orthographic) toCamera = -(camera.transform()->rotation() * math::Forward());
    Vector3 side = glm::cross(dir, toCamera);
    // A beam pointing straight at the camera gives a zero cross product, which cannot be
    // normalised; no direction is parallel to both Up and Right.
    if (glm::length(side) < 1e-6f) side = glm::cross(dir, math::Up());
    if (glm::length(side) < 1e-6f) side = glm::cross(dir, math::Right());
    side = glm::normalize(side) * (width * 0.5f);
    const Vector3 normal = glm::normalize(glm::cross(side, dir));
    const float u1 = (textureLength > 0 ? len / textureLength : 1.0f);
    // The minus sign makes a positive speed slide the pattern from start to end. With len 3,
    // textureLength 1.5 and scroll_ 0.25, u runs from -0.25 to 1.75.
    const float u0 = -scroll_;

    // One quad, written in place.
    Mesh& m = *mesh_;
    m.vertices.resize(4);
    m.uv.resize(4);
    m.colors.resize(4);
    m.normals.resize(4);
    m.vertices[0] = a - side;
    m.vertices[1] = a + side;
    m.vertices[2] = b + side;
    m.vertices[3] = b - side;
    m.uv[0] = {u0, 0};
    m.uv[1] = {u0, 1};
    m.uv[2] = {u0 + u1, 1};
    m.uv[3] = {u0 + u1, 0};
    std::fill(m.colors.begin(), m.colors.end(), color);
    std::fill(m.normals.begin(), m.normals.end(), normal);
    // The indices depend only on the corner order, so they are written once.
    if (m.triangles.size() != 6) m.triangles = {0, 1, 2, 0, 2, 3};
    // Consistent by construction, and its bounds (the corners', as Mesh works them out) are
    // at hand: nothing to work out again.
    Vector3 lo = m.vertices[0], hi = m.vertices[0];
    for (const Vector3& v : m.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    m.MarkRebuilt(Bounds::FromMinMax(lo, hi));
    queue.AddInWorld(mesh_.get(), mat, sortingOrder);
}

}  // namespace kiln
