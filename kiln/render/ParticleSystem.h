#pragma once
// CPU particles drawn as camera-facing quads.
//
// Emission: `rateOverTime` particles per second while playing, plus `bursts` (count at a
// time into each cycle of `duration`). Particles start at a random point of the emission box
// (`shapeScale` around `shapePosition`, in the system's local space) and move along the
// system's forward at `startSpeed`, spread by `randomizeDirection` (0 straight, 1 any way).
// Over their `startLifetime` they change size (`startSize` x sizeOverLifetime from start to
// end) and colour (startColor x colourOverLifetime from start to end).
//
// Playing: Play() starts (or restarts a finished) system; Stop() stops emitting and, with
// `clear`, removes the particles. isPlaying is true from Play() until Stop() or, for a system
// that does not loop, until its duration is over and its last particle has died.
// The simulation runs on scaled time in Update, so it works headless; only the drawing needs
// a GL backend.
#include <memory>
#include <vector>

#include "kiln/core/Math.h"
#include "kiln/render/Mesh.h"
#include "kiln/render/Renderer.h"

namespace kiln {

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
};

class ParticleSystem : public Renderer {
  public:
    // Main
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 1.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::White();
    float gravityModifier = 0;  // times 9.81 m/s^2 downwards
    int maxParticles = 1000;
    bool worldSpace = true;  // particles stay where they were emitted when the system moves

    // Emission
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;

    // Shape: a box
    Vector3 shapePosition{0, 0, 0};
    Vector3 shapeScale{1, 1, 1};
    float randomizeDirection = 0;

    // Over lifetime (linear from birth to death)
    float sizeOverLifetimeStart = 1.0f;
    float sizeOverLifetimeEnd = 1.0f;
    Color colorOverLifetimeStart = Color::White();
    Color colorOverLifetimeEnd = Color::White();

    void Play();
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles now (whether or not it is playing).
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }

    struct Particle {
        Vector3 position;  // world space, or local when !worldSpace
        Vector3 velocity;
        float age;
        float lifetime;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    // A shared soft round white texture, the default particle look.
    static std::shared_ptr<Texture> DefaultTexture();

    void Collect(RenderQueue& queue, const Camera& camera) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Simulate(float dt);
    void SpawnOne();
    void ReserveForPeak();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;  // into the current cycle
    float emitDebt_ = 0;
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
    Vector3 normalsBack_{0, 0, 0};  // what the mesh's normals were written as, for how many
    size_t normalsCount_ = 0;
};

}  // namespace kiln
