#include "kiln/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "kiln/core/Random.h"
#include "kiln/core/World.h"
#include "kiln/render/Camera.h"
#include "kiln/render/RenderPipeline.h"

namespace kiln {
namespace {

std::shared_ptr<Material> DefaultParticleMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>("Unlit");
        mat->name = "Default-Particle";
        mat->blend = BlendMode::Additive;
        mat->cull = CullMode::Off;
        mat->SetMainTexture(ParticleSystem::DefaultTexture());
        return mat;
    }();
    return m;
}

// Four floats worked on at once (GCC/Clang vector extensions, on any target).
using Lanes = float __attribute__((vector_size(16)));

Lanes Lane3(const Vector3& v) {
    return Lanes{v.x, v.y, v.z, 0.0f};
}
Lanes LaneColor(const Color& c) {
    return Lanes{c.r, c.g, c.b, c.a};
}
static_assert(sizeof(Vector3) == 3 * sizeof(float) && sizeof(Color) == sizeof(Lanes));

// glm::min, glm::max and glm::abs lane by lane.
Lanes Min(Lanes a, Lanes b) {
    return b < a ? b : a;
}
Lanes Max(Lanes a, Lanes b) {
    return a < b ? b : a;
}
// glm::abs: the sign of what is below zero turned over (-0 and NaNs kept as they are, like
// a >= 0 ? a : -a but for a NaN's sign, which no comparison reads).
Lanes Abs(Lanes a) {
    using Bits = int __attribute__((vector_size(16)));
    const Bits sign = Bits{} + static_cast<int>(0x80000000u);
    Bits bits;
    std::memcpy(&bits, &a, sizeof bits);
    bits ^= (a < 0) & sign;
    std::memcpy(&a, &bits, sizeof a);
    return a;
}

Vector3 RandomUnitVector() {
    // Uniform on the sphere: z uniform in [-1, 1], angle uniform.
    const float z = Random::Range(-1.0f, 1.0f);
    const float a = Random::Range(0.0f, 2.0f * math::kPi);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

}  // namespace

std::shared_ptr<Texture> ParticleSystem::DefaultTexture() {
    static const std::shared_ptr<Texture> tex = [] {
        const int n = 32;
        auto t = std::make_shared<Texture>(n, n, 4);
        t->name = "Default-Particle";
        t->wrap = TextureWrap::Clamp;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                t->SetPixel(x, y, 255, 255, 255, static_cast<uint8_t>(a * a * 255.0f));
            }
        return t;
    }();
    return tex;
}

void ParticleSystem::Awake() {
    if (!sharedMaterial()) SetSharedMaterial(DefaultParticleMaterial());
    mesh_->name = "Particles";
}

// Every enable, not only the first: an effect taken from a pool plays again each time.
void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (playOnAwake) Play();
}

// Switched off, the system stops and its particles go: a reused effect starts clean.
void ParticleSystem::OnDisable() {
    Stop(true);
    Renderer::OnDisable();
}

void ParticleSystem::Play() {
    if (!playing_ || !emitting_) {
        time_ = 0;
        emitDebt_ = 0;
    }
    playing_ = true;
    emitting_ = true;
    ReserveForPeak();
}

// Room for as many particles as the settings can keep alive at once, so a playing effect
// does not grow its buffers frame after frame (a pooled one keeps them for its next play).
void ParticleSystem::ReserveForPeak() {
    double peak = 1;
    for (const ParticleBurst& b : bursts)
        peak += std::max(0, b.count);
    const float emitting = looping ? startLifetime : std::min(startLifetime, duration);
    peak += std::ceil(std::max(0.0f, rateOverTime) * std::max(0.0f, emitting)) + 1;
    const auto n =
        static_cast<size_t>(std::min(peak, static_cast<double>(std::max(0, maxParticles))));
    if (particles_.capacity() >= n) return;
    particles_.reserve(n);
    Mesh& m = *mesh_;
    m.vertices.reserve(4 * n);
    m.uv.reserve(4 * n);
    m.colors.reserve(4 * n);
    m.normals.reserve(4 * n);
    m.triangles.reserve(6 * n);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i)
        SpawnOne();
}

void ParticleSystem::SpawnOne() {
    const Vector3 local = shapePosition + Vector3(Random::Range(-0.5f, 0.5f) * shapeScale.x,
                                                  Random::Range(-0.5f, 0.5f) * shapeScale.y,
                                                  Random::Range(-0.5f, 0.5f) * shapeScale.z);
    Vector3 dir =
        glm::mix(math::Forward(), RandomUnitVector(), std::clamp(randomizeDirection, 0.0f, 1.0f));
    dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : math::Forward();
    Particle p{local, dir * startSpeed, 0.0f, std::max(startLifetime, 1e-3f)};
    if (worldSpace) {
        p.position = transform()->TransformPoint(local);
        p.velocity = transform()->TransformDirection(dir) * startSpeed;
    }
    particles_.push_back(p);
}

void ParticleSystem::Update() {
    Simulate(static_cast<float>(world().time().deltaTime));
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) return;
    // Age and move what is alive.
    // In one pass, keeping the survivors in order.
    const Vector3 fall = Vector3(0, -9.81f * gravityModifier, 0) * dt;
    // The velocity (with the age after it, unread) and the position (with the velocity's x)
    // four lanes at a time, each lane doing what glm's vectors would, in the same order.
    // Stores go in the particle's order, each overwriting the previous one's spare lane.
    static_assert(offsetof(Particle, velocity) == 12 && offsetof(Particle, age) == 24 &&
                  sizeof(Particle) == 32);
    const Lanes lanesFall = Lane3(fall), lanesDt = Lanes{} + dt;
    Particle* kept = particles_.data();
    for (const Particle *p = particles_.data(), *end = p + particles_.size(); p != end; ++p) {
        const float age = p->age + dt;
        const float lifetime = p->lifetime;
        if (age >= lifetime) continue;
        Lanes velocity, position;
        std::memcpy(&velocity, &p->velocity, sizeof velocity);
        std::memcpy(&position, &p->position, sizeof position);
        velocity += lanesFall;
        position += velocity * lanesDt;
        std::memcpy(static_cast<void*>(&kept->position), &position, sizeof position);
        std::memcpy(static_cast<void*>(&kept->velocity), &velocity, sizeof velocity);
        kept->age = age;
        kept->lifetime = lifetime;
        ++kept;
    }
    particles_.erase(particles_.begin() + (kept - particles_.data()), particles_.end());
    if (!playing_) return;
    if (emitting_) {
        const float cycle = std::max(duration, 1e-3f);
        float remaining = dt;
        // Walk the frame in pieces that end at cycle boundaries so bursts fire once per cycle.
        while (remaining > 0 && emitting_) {
            const float step = std::min(remaining, cycle - time_);
            const float from = time_, to = time_ + step;
            for (const ParticleBurst& b : bursts)
                if (b.time >= from && b.time < to) Emit(b.count);
            emitDebt_ += rateOverTime * step;
            const int whole = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(whole);
            Emit(whole);
            time_ = to;
            remaining -= step;
            if (time_ >= cycle) {
                if (looping) {
                    time_ = 0;
                } else {
                    emitting_ = false;
                }
            }
            if (step <= 0) break;
        }
    }
    // A finished one-shot system stops playing once its last particle is gone.
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Collect(RenderQueue& queue, const Camera& camera) {
    const Material* mat = sharedMaterial().get();
    if (particles_.empty() || !mat) return;
    Mesh& m = *mesh_;
    const size_t n = particles_.size();
    if (m.triangles.size() != 6 * n) {
        // Texture corners and triangles depend only on how many quads there are.
        const size_t had = std::min(m.triangles.size() / 6, n);
        m.vertices.resize(4 * n);
        m.colors.resize(4 * n);
        m.normals.resize(4 * n);
        m.uv.resize(4 * n);
        m.triangles.resize(6 * n);
        for (size_t q = had; q < n; ++q) {
            Vector2* uv = &m.uv[4 * q];
            uv[0] = {0, 0};
            uv[1] = {0, 1};
            uv[2] = {1, 1};
            uv[3] = {1, 0};
            const auto base = static_cast<uint32_t>(4 * q);
            uint32_t* t = &m.triangles[6 * q];
            t[0] = base, t[1] = base + 1, t[2] = base + 2;
            t[3] = base, t[4] = base + 2, t[5] = base + 3;
        }
    }
    // Billboards face the camera: corners along the camera's right and up.
    const Quaternion camRot = camera.transform()->rotation();
    const Vector3 right = camRot * math::Right(), up = camRot * math::Up(),
                  back = -(camRot * math::Forward());
    const bool local = !worldSpace;
    const Matrix4 toWorld = local ? transform()->localToWorldMatrix() : Matrix4(1.0f);
    const float sizeSpan = sizeOverLifetimeEnd - sizeOverLifetimeStart;
    // Normals face the camera: written again when it turned, and for new quads.
    if (back != normalsBack_) {
        std::fill(m.normals.begin(), m.normals.end(), back);
        normalsBack_ = back;
    } else if (normalsCount_ < n) {
        std::fill(m.normals.begin() + static_cast<std::ptrdiff_t>(4 * normalsCount_),
                  m.normals.end(), back);
    }
    normalsCount_ = n;
    // x, y, z (and a lane nothing reads) at once: each lane works out one coordinate with the
    // operations glm's vectors would use, in the same order, so the quads are the same to the
    // bit as with them. Every setting is read once: stores into the mesh could otherwise be
    // taken to change them.
    const Lanes lanesRight = Lane3(right), lanesUp = Lane3(up);
    const Lanes colorStart = LaneColor(colorOverLifetimeStart),
                colorSpan = LaneColor(colorOverLifetimeEnd) - colorStart,
                colorTint = LaneColor(startColor);
    const float halfSize = 0.5f * startSize, sizeFrom = sizeOverLifetimeStart;
    Lanes lo = Lanes{} + std::numeric_limits<float>::max(),
          hi = Lanes{} + std::numeric_limits<float>::lowest();
    auto* v = reinterpret_cast<unsigned char*>(m.vertices.data());
    auto* colors = reinterpret_cast<unsigned char*>(m.colors.data());
    for (const Particle *p = particles_.data(), *end = p + n; p != end; ++p) {
        const float t = std::clamp(p->age / p->lifetime, 0.0f, 1.0f);
        const float half = halfSize * (sizeFrom + sizeSpan * t);
        const Lanes c = colorTint * (colorStart + colorSpan * t);
        Lanes centre;
        if (local) {
            centre = Lane3(Vector3(toWorld * Vector4(p->position, 1.0f)));
        } else {
            std::memcpy(&centre, &p->position, sizeof centre);  // with the velocity's x, unread
        }
        const Lanes r = lanesRight * half, u = lanesUp * half;
        const Lanes toLeft = centre - r, toRight = centre + r;
        const Lanes corners[4] = {toLeft - u, toLeft + u, toRight + u, toRight - u};
        // A corner's three coordinates, each store's fourth lane overwritten by the next
        // corner; the last stops at the quad's end.
        std::memcpy(v, &corners[0], sizeof(Lanes));
        std::memcpy(v + sizeof(Vector3), &corners[1], sizeof(Lanes));
        std::memcpy(v + 2 * sizeof(Vector3), &corners[2], sizeof(Lanes));
        std::memcpy(v + 3 * sizeof(Vector3), &corners[3], sizeof(Vector3));
        // The corners' least and greatest coordinates, as the corners round them.
        const Lanes across = Abs(r), along = Abs(u);
        lo = Min(lo, centre - across - along);
        hi = Max(hi, centre + across + along);
        for (int k = 0; k < 4; ++k)
            std::memcpy(colors + k * sizeof(Color), &c, sizeof(Color));
        v += 4 * sizeof(Vector3);
        colors += 4 * sizeof(Color);
    }
    // Consistent by construction, and the bounds are known: nothing to work out again.
    const Vector3 least(lo[0], lo[1], lo[2]), most(hi[0], hi[1], hi[2]);
    const Bounds bounds = Bounds::FromMinMax(least, most);
    m.MarkRebuilt(bounds);
    queue.AddInWorld(mesh_.get(), mat, sortingOrder);
}

}  // namespace kiln
