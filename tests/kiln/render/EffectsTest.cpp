// Particles, beams, animators and text meshes: their logic runs headless (null backend).
#include <gtest/gtest.h>

#include "kiln/core/Log.h"
#include "kiln/core/Random.h"
#include "kiln/core/World.h"
#include "kiln/render/Animator.h"
#include "kiln/render/Beam.h"
#include "kiln/render/Camera.h"
#include "kiln/render/ParticleSystem.h"
#include "kiln/render/RenderPipeline.h"
#include "kiln/render/SpriteRenderer.h"
#include "kiln/render/TextMesh.h"

using namespace kiln;

namespace {

Camera* AddCamera(World& world) {
    GameObject* go = world.CreateGameObject("Main Camera");
    go->tag = "MainCamera";
    // The rotation stays at its default, so the camera looks along +z at the origin from 10 units
    // away; the bounds and beam checks below count on that.
    go->transform()->SetPosition({0, 0, -10});
    return go->AddComponent<Camera>();
}

// Adds a particle system on an inactive object so its settings are in place before Awake.
ParticleSystem* AddParticles(World& world, const std::function<void(ParticleSystem&)>& setup) {
    GameObject* go = world.CreateGameObject("Sparks");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    setup(*ps);
    // Activation is what starts a system whose playOnAwake is set, so callers can test isPlaying()
    // before the first world step.
    go->SetActive(true);
    return ps;
}

}  // namespace

TEST(ParticleSystem, BurstOfAOneShotSystemLivesOutAndStops) {
    // A fixed seed makes the random parts of the emission the same on each run.
    Random::Seed(3);
    World world;
    ParticleSystem* ps = AddParticles(world, [](ParticleSystem& p) {
        p.looping = false;
        p.duration = 1.0f;
        p.rateOverTime = 0;
        p.startLifetime = 0.5f;
        // Each entry is a time and a count: 20 particles at 0 s and 5 at 0.7 s. The gap outlasts
        // the 0.5 s lifetime, so the system passes through a moment with no particles that must
        // not count as its end.
        p.bursts = {{0.0f, 20}, {0.7f, 5}};
    });
    EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
    world.Step(0.02);
    EXPECT_EQ(ps->particleCount(), 20);
    world.StepFrames(30, 0.02);  // t = 0.62: the first burst has died
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying()) << "the second burst is still to come";
    world.StepFrames(5, 0.02);  // t = 0.72
    EXPECT_EQ(ps->particleCount(), 5);
    // The second burst fires near 0.7 s and lives 0.5 s, so it dies near 1.2 s, after the 1 s
    // duration. The check at 1.72 s leaves room for both the duration and the last particle to run
    // out.
    world.StepFrames(50, 0.02);  // t = 1.72: duration over, all dead
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    // Play on a finished system starts its clock from zero, so the burst at 0 s fires again on the
    // next step.
    ps->Play();
    world.Step(0.02);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 20) << "Play restarts a finished system";
}

TEST(ParticleSystem, EachEnablePlaysAgainAsPooledEffectsNeed) {
    World world;
    ParticleSystem* ps = AddParticles(world, [](ParticleSystem& p) {
        p.looping = false;
        p.duration = 0.2f;
        p.rateOverTime = 0;
        // The lifetime is far longer than the 0.2 s duration, so the particles are still alive
        // when the object is switched off and the zero count below comes from the switch, not from
        // ageing.
        p.startLifetime = 1.0f;
        p.bursts = {{0.0f, 12}};
    });
    world.Step(0.02);
    EXPECT_EQ(ps->particleCount(), 12);
    ps->gameObject()->SetActive(false);  // given back to the pool mid-flight
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->gameObject()->SetActive(true);  // taken again
    EXPECT_TRUE(ps->isPlaying());
    world.Step(0.02);
    EXPECT_EQ(ps->particleCount(), 12) << "the burst fires again";
}

TEST(ParticleSystem, RateStopAndLimit) {
    Random::Seed(4);
    World world;
    ParticleSystem* ps = AddParticles(world, [](ParticleSystem& p) {
        // At 10 per second over one second about 10 particles appear, and with a lifetime of 5 s
        // none dies before the count. The tolerance of 1 allows for where the fractions of a
        // particle fall between steps.
        p.rateOverTime = 10;
        p.startLifetime = 5;
        p.duration = 0.5f;  // loops: emission continues over cycles
    });
    world.StepFrames(100, 0.01);  // one second
    EXPECT_NEAR(ps->particleCount(), 10, 1);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    // Another half second brings the oldest particle to about 1.5 s, well below its 5 s lifetime,
    // so the count can change only if stopping fails to stop emission or removes particles.
    const int alive = ps->particleCount();
    world.StepFrames(50, 0.01);
    EXPECT_EQ(ps->particleCount(), alive) << "stopping keeps the living particles";
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);

    ps->maxParticles = 7;
    // Emit works on a stopped system, but maxParticles still caps it: 100 are asked for and 7 are
    // made.
    ps->Emit(100);
    EXPECT_EQ(ps->particleCount(), 7);
}

TEST(ParticleSystem, BoxShapeSpeedSizeAndColourOverLife) {
    Random::Seed(5);
    World world;
    Camera* cam = AddCamera(world);
    ParticleSystem* ps = AddParticles(world, [](ParticleSystem& p) {
        p.rateOverTime = 0;
        p.playOnAwake = false;
        p.startSpeed = 2;
        p.startLifetime = 1;
        p.startSize = 0.5f;
        p.shapePosition = {0, 1, 0};
        // The box is centred on the object's position plus shapePosition, here (10, 1, 0), and the
        // scale is its full size. So x lies in 8 to 12, z in -1 to 1, and the zero height puts y
        // at exactly 1.
        p.shapeScale = {4, 0, 2};
        p.sizeOverLifetimeStart = 1;
        p.sizeOverLifetimeEnd = 3;
        p.colorOverLifetimeStart = Color(1, 0, 0, 1);
        p.colorOverLifetimeEnd = Color(0, 0, 1, 0);
    });
    ps->transform()->SetPosition({10, 0, 0});
    // No step runs between Emit and the loop, so positions are still those of emission, not yet
    // carried along by the velocity.
    ps->Emit(200);
    for (const auto& p : ps->particles()) {
        EXPECT_GE(p.position.x, 8.0f);
        EXPECT_LE(p.position.x, 12.0f);
        EXPECT_FLOAT_EQ(p.position.y, 1.0f);
        EXPECT_LE(std::abs(p.position.z), 1.0f);
        EXPECT_LT(glm::length(p.velocity - Vector3(0, 0, 2)), 1e-5f)
            << "along the system's forward";
    }

    // Collects into a new queue and measures the first particle's quad between corners 0 and 3,
    // which lie along its width. It returns a value, so it has to use EXPECT: gtest's ASSERT
    // macros need a function returning void.
    auto quadWidth = [&](Color* colour) {
        RenderQueue q;
        ps->Collect(q, *cam);
        EXPECT_EQ(q.transparent().size(), 1u);
        const Mesh& m = *q.transparent()[0].mesh;
        if (colour) *colour = m.colors[0];
        return glm::length(m.vertices[3] - m.vertices[0]);
    };
    Color c;
    EXPECT_NEAR(quadWidth(&c), 0.5f, 1e-4f);
    EXPECT_EQ(c, Color(1, 0, 0, 1));
    ps->Play();
    // 25 steps of 0.02 s make 0.5 s of a 1 s life. The size factor is then halfway from 1 to 3, so
    // the width is 0.5 * 2 = 1, and red and blue have each reached 0.5.
    world.StepFrames(25, 0.02);  // half their life
    EXPECT_NEAR(quadWidth(&c), 1.0f, 0.03f);
    EXPECT_NEAR(c.r, 0.5f, 0.02f);
    EXPECT_NEAR(c.b, 0.5f, 0.02f);
}

// Each particle is a square facing the camera: centred on it (in the world, or in the
// system's space), its sides along the camera's right and up and as long as its size, every
// corner its colour, every normal towards the camera, also for quads added while the camera
// stood still; the mesh's bounds are exactly those of the corners, and a system is culled
// by where its quads reach.
TEST(ParticleSystem, QuadsFaceTheCameraAtEachParticle) {
    Random::Seed(7);
    World world;
    Camera* cam = AddCamera(world);
    // Pitch, yaw and roll together keep the camera's right and up off the world axes, so quads
    // built from world axes would fail.
    cam->transform()->SetEulerAngles({10, 30, 5});
    for (bool worldSpace : {true, false}) {
        SCOPED_TRACE(worldSpace ? "world space" : "system space");
        ParticleSystem* ps = AddParticles(world, [&](ParticleSystem& p) {
            p.rateOverTime = 0;
            p.playOnAwake = false;
            p.startSpeed = 1;
            p.startLifetime = 2;
            p.startSize = 0.5f;
            p.shapeScale = {3, 2, 1};
            p.randomizeDirection = 1;
            p.sizeOverLifetimeEnd = 2;
            p.startColor = Color(0.8f, 1, 0.6f, 0.9f);
            p.colorOverLifetimeStart = Color(1, 0.5f, 0, 1);
            p.colorOverLifetimeEnd = Color(0, 0.5f, 1, 0);
            p.worldSpace = worldSpace;
        });
        // In front of the camera, turned another way.
        ps->transform()->SetPosition(cam->transform()->position() +
                                     cam->transform()->forward() * 12.0f);
        // With the system turned differently from the camera, quads that took their orientation
        // from the system would fail, and in system space the positions really need its matrix.
        ps->transform()->SetEulerAngles({0, 45, 0});
        const Quaternion turn = cam->transform()->rotation();
        const Vector3 right = turn * math::Right(), up = turn * math::Up();
        const Vector3 back = -(turn * math::Forward());
        auto check = [&](const Mesh& m) {
            // A failing ASSERT leaves only this lambda, not the test, so the code after the call
            // still runs.
            ASSERT_EQ(m.vertices.size(), 4 * ps->particles().size());
            ASSERT_EQ(m.colors.size(), m.vertices.size());
            ASSERT_EQ(m.normals.size(), m.vertices.size());
            const Matrix4 toWorld = ps->transform()->localToWorldMatrix();
            // Both corners start from the first vertex, which requires at least one particle; each
            // call comes after an Emit.
            Vector3 lo = m.vertices[0], hi = m.vertices[0];
            for (size_t i = 0; i < ps->particles().size(); ++i) {
                const ParticleSystem::Particle& p = ps->particles()[i];
                const float t = p.age / p.lifetime;
                // startSize 0.5 times a factor going from 1 to 2 over the life: at t = 0.1 the
                // side is 0.55.
                const float size = 0.5f * (1 + t);
                const Vector3 at =
                    worldSpace ? p.position : Vector3(toWorld * Vector4(p.position, 1));
                // Four vertices per particle, in particle order. Seen from the camera they run
                // lower left, upper left, upper right, lower right.
                const Vector3* v = &m.vertices[4 * i];
                EXPECT_LT(glm::length((v[0] + v[1] + v[2] + v[3]) * 0.25f - at), 1e-5f) << i;
                EXPECT_LT(glm::length(v[1] - v[0] - up * size), 1e-5f) << i;
                EXPECT_LT(glm::length(v[2] - v[1] - right * size), 1e-5f) << i;
                EXPECT_LT(glm::length(v[3] - v[0] - right * size), 1e-5f) << i;
                // The start colour times the blend of the two lifetime colours: at t = 0.1 this
                // gives (0.72, 0.5, 0.06, 0.81).
                const Color want(0.8f * (1 - t), 0.5f, 0.6f * t, 0.9f * (1 - t));
                for (int k = 0; k < 4; ++k) {
                    const Color& c = m.colors[4 * i + k];
                    EXPECT_NEAR(c.r, want.r, 1e-6f);
                    EXPECT_NEAR(c.g, want.g, 1e-6f);
                    EXPECT_NEAR(c.b, want.b, 1e-6f);
                    EXPECT_NEAR(c.a, want.a, 1e-6f);
                    EXPECT_LT(glm::length(m.normals[4 * i + k] - back), 1e-6f);
                    lo = glm::min(lo, v[k]);
                    hi = glm::max(hi, v[k]);
                }
            }
            const Bounds corners = Bounds::FromMinMax(lo, hi);
            // Compared exactly, without a tolerance: bounds even slightly smaller than the corners
            // could cull a quad that is still in view.
            EXPECT_EQ(m.bounds().center, corners.center);
            EXPECT_EQ(m.bounds().extents, corners.extents);
        };
        ps->Emit(3);
        ps->Play();
        world.StepFrames(10, 0.02);
        RenderQueue q;
        q.SetFrustum(cam->projectionMatrix() * cam->worldToCameraMatrix());
        ps->Collect(q, *cam);
        ASSERT_EQ(q.transparent().size(), 1u);
        check(*q.transparent()[0].mesh);
        // Nine particles now, of two ages: three have lived 0.3 s and six 0.1 s when checked, so
        // sizes and colours differ within one mesh.
        ps->Emit(6);  // more quads, the camera as it was
        world.StepFrames(5, 0.02);
        q.Clear();
        ps->Collect(q, *cam);
        ASSERT_EQ(q.transparent().size(), 1u);
        check(*q.transparent()[0].mesh);
        // Outside to the right: culled when the quads stay out, drawn when large ones reach in.
        ps->Clear();
        ps->transform()->SetPosition(cam->transform()->position() +
                                     cam->transform()->forward() * 12.0f +
                                     cam->transform()->right() * 40.0f);
        // A quad of side 60 reaches 30 units each way, so from 40 units out its edge comes within
        // about 10 of the view's centre line. One of side 0.5 stays outside.
        for (float size : {0.5f, 60.0f}) {
            ps->startSize = size;
            ps->Emit(4);
            // Clear empties the queue and resets the culled count but keeps the frustum, which is
            // set once for the whole pass.
            q.Clear();
            ps->Collect(q, *cam);
            EXPECT_EQ(q.transparent().size(), size > 1 ? 1u : 0u) << size;
            EXPECT_EQ(q.culled(), size > 1 ? 0 : 1) << size;
            ps->Clear();
        }
        // Takes this pass's system out of play before the next pass adds its own to the same
        // world.
        ps->gameObject()->SetActive(false);
    }
}

TEST(Beam, ClampsToMaxLengthAndFacesTheCamera) {
    World world;
    Camera* cam = AddCamera(world);
    auto* beam = world.CreateGameObject("Beam")->AddComponent<Beam>();
    beam->width = 0.5f;
    beam->maxLength = 4;
    beam->textureLength = 2;
    // The ends are 10 units apart but maxLength is 4, so the beam keeps its start and direction
    // and ends at (4, 0, 0).
    beam->SetPositions({0, 0, 0}, {10, 0, 0});
    EXPECT_FLOAT_EQ(beam->length(), 4.0f);
    EXPECT_LT(glm::length(beam->clampedEnd() - Vector3(4, 0, 0)), 1e-6f);
    RenderQueue q;
    beam->Collect(q, *cam);
    ASSERT_EQ(q.transparent().size(), 1u);
    const Mesh& m = *q.transparent()[0].mesh;
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_NEAR(glm::length(m.vertices[1] - m.vertices[0]), 0.5f, 1e-5f) << "width";
    // Corners 0 and 1 span the width. Their whole distance of 0.5 lies in y, at right angles to
    // both the beam's x axis and the view's z axis.
    EXPECT_NEAR(std::abs(m.vertices[0].y - m.vertices[1].y), 0.5f, 1e-5f)
        << "a camera looking along +z sees the strip's width upright";
    // Corners 1 and 2 span the length: 4 units over a textureLength of 2 move u by 2.
    EXPECT_FLOAT_EQ(m.uv[2].x - m.uv[1].x, 2.0f) << "texture repeats every 2 units";

    beam->SetPositions({0, 0, 0}, {1, 0, 0});
    EXPECT_FLOAT_EQ(beam->length(), 1.0f) << "short beams keep their end";
}

// The strip's mesh is whole and bounded by its corners, and the beam is culled as a whole:
// one crossing the view from far outside on both sides is drawn, one wholly outside is not.
TEST(Beam, IsCulledByTheWholeStrip) {
    World world;
    Camera* cam = AddCamera(world);
    auto* beam = world.CreateGameObject("Beam")->AddComponent<Beam>();
    // Long enough that no case is clamped; the longest is 600 units. A clamped beam would end
    // before it reached the view.
    beam->maxLength = 1000;
    struct Case {
        Vector3 from, to;
        bool drawn;
    };
    // The first and third beams pass through (0, 0, 5), straight ahead of the camera, though both
    // ends are far outside. The second stays at x of 200 or more.
    for (const Case& c :
         {Case{{-300, 0, 5}, {300, 0, 5}, true}, Case{{200, 0, 5}, {300, 5, 5}, false},
          Case{{200, -40, 5}, {-200, 40, 5}, true}}) {
        beam->SetPositions(c.from, c.to);
        RenderQueue q;
        q.SetFrustum(cam->projectionMatrix() * cam->worldToCameraMatrix());
        beam->Collect(q, *cam);
        ASSERT_EQ(q.transparent().size(), c.drawn ? 1u : 0u) << c.from.x;
        EXPECT_EQ(q.culled(), c.drawn ? 0 : 1);
        if (!c.drawn) continue;
        const Mesh& m = *q.transparent()[0].mesh;
        EXPECT_EQ(m.Validate(), "");
        // The reference is a copy with its bounds worked out afresh from the vertices, leaving the
        // beam's own mesh as it was collected.
        Mesh worked(m);
        worked.RecalculateBounds();
        EXPECT_EQ(m.bounds().center, worked.bounds().center);
        EXPECT_EQ(m.bounds().extents, worked.bounds().extents);
    }
}

TEST(Animator, LidOpensWhenIsOpenTurnsTrue) {
    World world;
    GameObject* chest = world.CreateGameObject("Chest");
    GameObject* lid = world.CreateGameObject("Lid", chest->transform());
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("IsOpen");
    c->AddTrigger("Bump");
    // Pose takes the name of the child it moves, below the object that holds the animator; an
    // empty name means that object itself, as "Bumped" uses for the chest.
    c->AddState("Closed").Pose("Lid").localEulerAngles = Vector3(0, 0, 0);
    auto& open = c->AddState("Open").Pose("Lid");
    open.localEulerAngles = Vector3(-110, 0, 0);
    open.localPosition = Vector3(0, 0.2f, 0);
    c->AddState("Bumped").Pose("").localScale = Vector3(1.2f);
    c->AddTransition("Closed", "Open", 0.4f).When("IsOpen", AnimatorCondition::If);
    c->AddTransition("Open", "Closed", 0.4f).When("IsOpen", AnimatorCondition::IfNot);
    // The "*" source lets this transition start from whichever state is current, here "Open".
    c->AddTransition("*", "Bumped", 0.1f).When("Bump", AnimatorCondition::Trigger);
    auto* animator = chest->AddComponent<Animator>();
    animator->controller = c;

    // With no parameter set, the first step settles in "Closed", the state added first.
    world.Step(0.02);
    EXPECT_EQ(animator->currentState(), "Closed");
    animator->SetBool("IsOpen", true);
    world.Step(0.02);
    // currentState names the target as soon as a transition begins, so IsInTransition is what
    // tells whether the blend is still running.
    EXPECT_EQ(animator->currentState(), "Open");
    EXPECT_TRUE(animator->IsInTransition());
    world.StepFrames(10, 0.02);  // halfway
    // About 0.2 s of the 0.4 s blend has passed, so the lid is halfway between y = 0 and y = 0.2.
    EXPECT_NEAR(lid->transform()->localPosition().y, 0.1f, 0.01f);
    world.StepFrames(10, 0.02);
    EXPECT_FALSE(animator->IsInTransition());
    // The pose's -110 degrees reads back as 250, the same angle one full turn on.
    EXPECT_LT(glm::length(lid->transform()->localEulerAngles() - Vector3(250, 0, 0)), 1e-3f);
    EXPECT_FLOAT_EQ(lid->transform()->localPosition().y, 0.2f);

    animator->SetTrigger("Bump");
    world.StepFrames(10, 0.02);
    EXPECT_EQ(animator->currentState(), "Bumped");
    // A trigger can be read through GetBool, which shows whether it is still waiting to be used.
    EXPECT_FALSE(animator->GetBool("Bump")) << "a trigger is used up by its transition";
    EXPECT_FLOAT_EQ(chest->transform()->localScale().x, 1.2f);

    LogCapture log;
    animator->SetBool("IsClosed", true);
    // The repeated call is there for the count below: an unknown name is reported once, not on
    // every call, so a mistake made each frame does not flood the log.
    animator->SetBool("IsClosed", true);
    // "IsOpen" exists, but as a bool. Parameters are looked up by type as well as name, so this is
    // reported as a missing float.
    animator->SetFloat("IsOpen", 1);
    EXPECT_EQ(log.Count("no bool parameter named 'IsClosed'"), 1u);
    EXPECT_EQ(log.Count("no float parameter named 'IsOpen'"), 1u);
}

TEST(TextMesh, GlyphQuadsAnchoredAtTheOrigin) {
    World world;
    auto* text = world.CreateGameObject("Label")->AddComponent<TextMesh>();
    text->text = "Hi there";
    const Mesh& m = text->mesh();
    // Without the font the mesh comes out empty, and the test is skipped rather than failed.
    if (m.vertices.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
    // "Hi there" has eight characters, but the space gets no quad, so 7 * 4 = 28 vertices.
    EXPECT_EQ(m.vertices.size(), 7u * 4u) << "one quad per visible glyph";
    EXPECT_EQ(m.Validate(), "");
    // Kept as a number before characterSize changes, because the next mesh() call gives the text's
    // new shape.
    const float width = m.bounds().extents.x * 2;
    EXPECT_NEAR(m.bounds().center.x, 0.0f, 0.05f);
    EXPECT_NEAR(m.bounds().center.y, 0.0f, 0.3f);
    text->characterSize = 2;
    EXPECT_NEAR(text->mesh().bounds().extents.x * 2, width * 2, 1e-3f);
    text->anchor = ui::TextAnchor::LowerLeft;
    // With the lower left anchor the text extends right and up from the origin, so its left edge
    // sits at about x = 0.
    EXPECT_GE(text->mesh().bounds().min().x, -0.01f);
    EXPECT_GE(text->mesh().bounds().min().y, -0.8f) << "descenders may dip below the baseline";
}

TEST(SpriteRenderer, QuadSizedByPixelsPerUnit) {
    World world;
    auto tex = std::make_shared<Texture>(64, 32, 4);
    auto* sr = world.CreateGameObject("Sprite")->AddComponent<SpriteRenderer>();
    // With no sprite set the size is zero.
    EXPECT_EQ(sr->size(), Vector2(0, 0));
    sr->sprite = ui::Sprite::Create(tex, Rect(0, 0, 32, 32));
    // 32 pixels at 16 pixels per unit give 2 units a side, centred on the origin, so the first
    // corner is at (-1, -1, 0).
    sr->sprite->pixelsPerUnit = 16;
    EXPECT_EQ(sr->size(), Vector2(2, 2));
    const Mesh& m = sr->mesh();
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.vertices[0], Vector3(-1, -1, 0));
    // Corner 2 is opposite corner 0: the region ends at pixel 32 of 64 across and 32 of 32 up,
    // hence (0.5, 1).
    EXPECT_EQ(m.uv[2], Vector2(0.5f, 1.0f)) << "the region is the left half";
    sr->flipX = true;
    // Flipping swaps the region's left and right u, so corner 0 goes from 0 to 0.5. Setting the
    // field is enough; the next mesh() call picks it up.
    EXPECT_EQ(sr->mesh().uv[0].x, 0.5f);
    sr->color = Color::Red();
    EXPECT_EQ(sr->mesh().colors[0], Color::Red());
}

TEST(TextMesh, RebuildsForANewValueAndOnlyThen) {
    World world;
    auto* text = world.CreateGameObject("Label")->AddComponent<TextMesh>();
    text->text = "+12";
    // This call also builds the mesh for "+12", which the first step relies on when it expects no
    // rebuild.
    if (text->mesh().vertices.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
    struct Step {
        std::string text;
        size_t glyphs;
        bool rebuilt;
    };
    // The order matters: each step starts from the text the one before it left, and rebuilt says
    // whether the new text differs from that.
    const Step steps[] = {
        {"+12", 3, false},  // set to the same value
        {"+1234567890123456789", 20, true},
        {"+7", 2, true},  // shorter: nothing of the longer one is left
        {"+7", 2, false},
        {"", 0, true},
    };
    for (const Step& s : steps) {
        // Read before the new text is set, so a changed version can come only from this step's
        // assignment.
        const uint64_t before = text->mesh().version();
        text->text = s.text;
        const Mesh& m = text->mesh();
        EXPECT_EQ(m.version() != before, s.rebuilt) << "\"" << s.text << "\"";
        EXPECT_EQ(m.vertices.size(), 4 * s.glyphs) << "\"" << s.text << "\"";
        // Two triangles per glyph make 6 indices, so "+7" has 8 vertices and 12 indices, and the
        // empty text has none of either.
        EXPECT_EQ(m.triangles.size(), 6 * s.glyphs) << "\"" << s.text << "\"";
    }
}
