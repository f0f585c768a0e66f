/*
 * Builds the primitive shapes and keeps a mesh's derived data, its bounds and validation result,
 * in step with its public arrays. Each derived value carries the version it was worked out for,
 * and a version bump makes it stale until it is next asked for. Code that edits the arrays
 * directly therefore has to call MarkChanged or MarkRebuilt afterwards. The shape builders append
 * to the arrays they are given and offset their indices by the vertices already there, so
 * CreatePrimitive can combine several in one mesh.
 */
#include "kiln/render/Mesh.h"

#include <array>
#include <atomic>
#include <cmath>

namespace kiln {
namespace {

std::atomic<uint64_t> g_nextMeshId{1};

// `right` and `up` are half-edges, so the quad is twice as long each way. With right (0.5, 0, 0)
// and up (0, 0.5, 0), up x right is (0, 0, -0.25), which normalises to -z.
void AddQuadFace(Mesh& m, const Vector3& centre, const Vector3& right, const Vector3& up) {
    // Corners seen from the front (the side the normal points to): bottom-left, top-left,
    // top-right, bottom-right; two clockwise triangles.
    const auto base = static_cast<uint32_t>(m.vertices.size());
    const Vector3 normal = glm::normalize(glm::cross(up, right));  // left-handed front
    const Vector3 corners[4] = {centre - right - up, centre - right + up, centre + right + up,
                                centre + right - up};
    const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        m.vertices.push_back(corners[i]);
        m.normals.push_back(normal);
        m.uv.push_back(uvs[i]);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        m.triangles.push_back(base + i);
}

// Each face brings its own four corners, 24 vertices and 36 indices in all, because a shared
// corner could hold only one normal and the edges would shade as if rounded. In each call up x
// right must point out of the cube.
void BuildCube(Mesh& m) {
    const float h = 0.5f;
    AddQuadFace(m, {0, 0, -h}, {h, 0, 0}, {0, h, 0});   // front (-z)
    AddQuadFace(m, {0, 0, h}, {-h, 0, 0}, {0, h, 0});   // back (+z)
    AddQuadFace(m, {h, 0, 0}, {0, 0, h}, {0, h, 0});    // right (+x)
    AddQuadFace(m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0});  // left (-x)
    AddQuadFace(m, {0, h, 0}, {h, 0, 0}, {0, 0, h});    // top (+y)
    AddQuadFace(m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h});  // bottom (-y)
}

// A surface of revolution around y: `profile` gives (radius, y) from bottom to top.
void BuildLathe(Mesh& m, const std::vector<Vector2>& profile, int segments) {
    // Appends positions, UVs and triangles but no normals; the caller must add one per vertex. The
    // profile needs at least two points, since v divides by rings - 1.
    const auto base = static_cast<uint32_t>(m.vertices.size());
    const int rings = static_cast<int>(profile.size());
    for (int r = 0; r < rings; ++r) {
        // The first column is repeated at the end so that u can be 0 on one side of the seam and 1
        // on the other. 24 segments thus give 25 vertices per ring.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vector3 dir(std::sin(a), 0, std::cos(a));
            m.vertices.push_back(dir * profile[r].x + Vector3(0, profile[r].y, 0));
            m.uv.push_back({static_cast<float>(s) / static_cast<float>(segments),
                            static_cast<float>(r) / static_cast<float>(rings - 1)});
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments) + 1;
    for (int r = 0; r + 1 < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = base + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(s);
            const uint32_t b = a + stride;
            // Seen from outside: a (low), b (high), b+1, a+1 go clockwise.
            for (uint32_t i : {a, a + 1, b + 1, a, b + 1, b})
                m.triangles.push_back(i);
        }
    }
}

// A triangle fan with its own centre and rim vertices, so a cap does not share normals with the
// side it closes. The winding is reversed for a downward disc to keep its front outside.
void AddDisc(Mesh& m, float y, float radius, bool up, int segments) {
    const auto centre = static_cast<uint32_t>(m.vertices.size());
    const Vector3 n(0, up ? 1.0f : -1.0f, 0);
    m.vertices.push_back({0, y, 0});
    m.normals.push_back(n);
    m.uv.push_back({0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({std::sin(a) * radius, y, std::cos(a) * radius});
        m.normals.push_back(n);
        m.uv.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (int s = 0; s < segments; ++s) {
        const uint32_t a = centre + 1 + static_cast<uint32_t>(s);
        if (up) {
            for (uint32_t i : {centre, a, a + 1})
                m.triangles.push_back(i);
        } else {
            for (uint32_t i : {centre, a + 1, a})
                m.triangles.push_back(i);
        }
    }
}

// A sphere of `radius`; with `halfGap` > 0 its halves move apart along y to make a capsule.
// Normals point away from the centre of each half.
void BuildRounded(Mesh& m, float radius, float halfGap) {
    const int rings = 16;  // even: the equator is a ring
    std::vector<Vector2> profile;
    std::vector<float> offsets;
    for (int r = 0; r <= rings; ++r) {
        const float a = -math::kPi * 0.5f + math::kPi * static_cast<float>(r) / rings;
        const Vector2 p(std::cos(a) * radius, std::sin(a) * radius);
        // The capsule's equator becomes two rings of full radius, and the band between them is the
        // straight side. With radius 0.5 and halfGap 0.5 they lie at y -0.5 and 0.5, and the poles
        // at -1 and 1.
        if (r == rings / 2 && halfGap > 0) {
            profile.push_back({radius, -halfGap});
            offsets.push_back(-halfGap);
            profile.push_back({radius, halfGap});
            offsets.push_back(halfGap);
            continue;
        }
        const float off = r < rings / 2 ? -halfGap : halfGap;
        profile.push_back({p.x, p.y + off});
        offsets.push_back(off);
    }
    BuildLathe(m, profile, 24);
    // Must be the segment count passed to BuildLathe plus one, as i / perRing recovers the profile
    // row of a vertex. Starting at vertex 0 also relies on the mesh having been empty.
    const size_t perRing = 25;
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const Vector3 n = m.vertices[i] - Vector3(0, offsets[i / perRing], 0);
        m.normals.push_back(glm::length(n) > 1e-6f ? glm::normalize(n) : Vector3(0, 1, 0));
    }
}

}  // namespace

Mesh::Mesh() : id_(g_nextMeshId++) {}

// The version stamps are not copied but start at their defaults, so the copy works out its bounds
// and validity afresh on first use.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices(o.vertices),
      normals(o.normals),
      uv(o.uv),
      colors(o.colors),
      triangles(o.triangles),
      id_(g_nextMeshId++),
      bounds_(o.bounds_) {}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    MarkChanged();
}

void Mesh::MarkChanged() {
    ++version_;
}

// Both stamps are set to the new version, so bounds() and valid() accept the stored values without
// looking at the arrays. Wrong bounds or inconsistent arrays passed here go unnoticed until the
// next version change.
void Mesh::MarkRebuilt(const Bounds& bounds) {
    ++version_;
    bounds_ = bounds;
    boundsVersion_ = version_;
    validation_.clear();
    validatedVersion_ = version_;
}

void Mesh::RecalculateBounds() {
    ComputeBounds();
}

void Mesh::ComputeBounds() const {
    // Does not raise the version, so asking for bounds never causes another upload. A mesh without
    // vertices gets default bounds.
    boundsVersion_ = version_;
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0));
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const uint32_t i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
        if (i0 >= vertices.size() || i1 >= vertices.size() || i2 >= vertices.size()) continue;
        // Clockwise triangles in a left-handed frame: (b - a) x (c - a) points to the front.
        const Vector3 n = glm::cross(vertices[i1] - vertices[i0], vertices[i2] - vertices[i0]);
        // The cross product is left unnormalised on purpose: its length is twice the triangle's
        // area, so larger faces pull a shared normal further. A right triangle with legs 2 and 1
        // adds a vector of length 2.
        normals[i0] += n;
        normals[i1] += n;
        normals[i2] += n;
    }
    for (Vector3& n : normals) {
        const float len = glm::length(n);
        // Vertices used by no triangle, or only by degenerate ones, have a sum near zero; they get
        // +y instead of a division by zero.
        n = len > 1e-12f ? n / len : Vector3(0, 1, 0);
    }
    ++version_;
}

// Looks at the arrays as they are now and stores nothing, so it is right even before MarkChanged.
// An entirely empty mesh is valid.
std::string Mesh::Validate() const {
    const size_t n = vertices.size();
    if (!normals.empty() && normals.size() != n) return "normals count differs from vertices";
    if (!uv.empty() && uv.size() != n) return "uv count differs from vertices";
    if (!colors.empty() && colors.size() != n) return "colors count differs from vertices";
    if (triangles.size() % 3 != 0) return "triangle index count is not a multiple of 3";
    for (uint32_t i : triangles)
        if (i >= n) return "triangle index " + std::to_string(i) + " out of range";
    return {};
}

const std::string& Mesh::validation() const {
    if (validatedVersion_ != version_) Revalidate();
    return validation_;
}

bool Mesh::Revalidate() const {
    validation_ = Validate();
    validatedVersion_ = version_;
    return validation_.empty();
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
    auto m = std::make_shared<Mesh>();
    switch (type) {
        case PrimitiveType::Cube:
            m->name = "Cube";
            BuildCube(*m);
            break;
        case PrimitiveType::Sphere:
            m->name = "Sphere";
            BuildRounded(*m, 0.5f, 0);
            break;
        case PrimitiveType::Capsule:
            m->name = "Capsule";
            BuildRounded(*m, 0.5f, 0.5f);
            break;
        case PrimitiveType::Cylinder: {
            m->name = "Cylinder";
            BuildLathe(*m, {{0.5f, -1.0f}, {0.5f, 1.0f}}, 24);
            // Has to run before the discs are added: it gives every vertex present a sideways
            // normal, and AddDisc pushes normals of its own.
            for (const Vector3& v : m->vertices)
                m->normals.push_back(glm::normalize(Vector3(v.x, 0, v.z)));
            AddDisc(*m, 1.0f, 0.5f, true, 24);
            AddDisc(*m, -1.0f, 0.5f, false, 24);
            break;
        }
        case PrimitiveType::Plane: {
            m->name = "Plane";
            const int cells = 10;
            // Ten cells need eleven vertices per side, 121 in all, and the row stride below is
            // cells + 1 for the same reason.
            for (int z = 0; z <= cells; ++z)
                for (int x = 0; x <= cells; ++x) {
                    m->vertices.push_back(
                        {static_cast<float>(x) - 5.0f, 0, static_cast<float>(z) - 5.0f});
                    m->normals.push_back({0, 1, 0});
                    m->uv.push_back({static_cast<float>(x) / cells, static_cast<float>(z) / cells});
                }
            for (int z = 0; z < cells; ++z)
                for (int x = 0; x < cells; ++x) {
                    const uint32_t a = static_cast<uint32_t>(z * (cells + 1) + x);
                    const uint32_t b = a + cells + 1;
                    // Seen from above (+y): a, b, b+1 is clockwise.
                    for (uint32_t i : {a, b, b + 1, a, b + 1, a + 1})
                        m->triangles.push_back(i);
                }
            break;
        }
        case PrimitiveType::Quad:
            m->name = "Quad";
            AddQuadFace(*m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0});
            break;
    }
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    // Indexed by the enum's value, so a new PrimitiveType needs a larger array. The cache holds
    // its own reference, which keeps each primitive alive once it is made.
    static std::array<std::shared_ptr<Mesh>, 6> cache;
    auto& slot = cache[static_cast<size_t>(type)];
    if (!slot) slot = CreatePrimitive(type);
    return slot;
}

}  // namespace kiln
