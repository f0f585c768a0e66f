// The render component types in prefabs: every type loads with its fields, identical
// material descriptions are shared, fields write back, bad values are load errors.
#include "EngineFixture.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/render/Animator.h"
#include "kiln/render/Beam.h"
#include "kiln/render/Camera.h"
#include "kiln/render/Light.h"
#include "kiln/render/MeshRenderer.h"
#include "kiln/render/ParticleSystem.h"
#include "kiln/render/SpriteRenderer.h"
#include "kiln/render/TextMesh.h"

using namespace kiln;
using engine_fixture::EngineComponentsTest;
using engine_fixture::LoadError;

// The expected values mirror the prefab, so the two have to change together. Each part is asserted
// non-null before use, because a failed EXPECT would carry on into a null dereference and take the
// whole test binary down.
TEST_F(EngineComponentsTest, RenderTypesTakeTheirFields) {
    auto* cam = Part<Camera>("Camera");
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 50);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.5f);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 200);
    EXPECT_EQ(cam->rect, Rect(0, 0, 1, 0.5f));
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::Depth);
    // The blue byte 0x40 is 64, so the channel is 64 / 255, about 0.251. A small tolerance absorbs
    // rounding in the conversion.
    EXPECT_NEAR(cam->backgroundColor.b, 0x40 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(cam->depth, 2);
    // 5 is binary 101: bits 0 and 2 are set, bit 1 is not.
    EXPECT_EQ(cam->cullingMask, 5u);
    EXPECT_EQ(Camera::main(), cam) << "tagged MainCamera";

    auto* sun = Part<Light>("Sun");
    ASSERT_NE(sun, nullptr);
    EXPECT_FLOAT_EQ(sun->intensity, 0.7f);
    EXPECT_FLOAT_EQ(sun->color.g, 0.9f);

    auto* filter = Part<MeshFilter>("Block");
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->sharedMesh(), Mesh::Primitive(PrimitiveType::Cube));
    auto* renderer = Part<MeshRenderer>("Block");
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sortingOrder, 3);
    const auto m = renderer->sharedMaterial();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader, "Unlit");
    EXPECT_EQ(m->name, "Striped");
    EXPECT_FLOAT_EQ(m->color().b, 0.6f);
    EXPECT_FLOAT_EQ(m->GetColor("_EmissionColor").r, 1);
    EXPECT_FLOAT_EQ(m->GetFloat("_Cutoff"), 0.25f);
    EXPECT_EQ(m->GetVector("_Wind"), Vector4(1, 2, 3, 4));
    ASSERT_NE(m->mainTexture(), nullptr);
    EXPECT_GT(m->mainTexture()->width(), 0);
    EXPECT_EQ(m->mainTextureScale(), Vector2(2, 8));
    EXPECT_EQ(m->mainTextureOffset(), Vector2(0, 0.5f));
    EXPECT_EQ(m->blend, BlendMode::Transparent);
    EXPECT_EQ(m->cull, CullMode::Off);
    EXPECT_FALSE(m->depthWrite);
    EXPECT_TRUE(m->depthTest);
    EXPECT_EQ(m->renderQueue, 7);

    auto* sparks = Part<ParticleSystem>("Sparks");
    ASSERT_NE(sparks, nullptr);
    EXPECT_FALSE(sparks->looping);
    EXPECT_FALSE(sparks->isPlaying()) << "playOnAwake false";
    // Asserted, not expected, because the next lines index bursts 0 and 1, and reading past the
    // end of a vector is undefined.
    ASSERT_EQ(sparks->bursts.size(), 2u);
    EXPECT_EQ(sparks->bursts[0].count, 20);
    EXPECT_FLOAT_EQ(sparks->bursts[1].time, 0.5f);
    EXPECT_EQ(sparks->shapeScale, Vector3(0.5f, 0.5f, 2));
    EXPECT_FLOAT_EQ(sparks->colorOverLifetimeEnd.a, 0);
    EXPECT_EQ(sparks->maxParticles, 50);
    EXPECT_FALSE(sparks->worldSpace);
    ASSERT_NE(sparks->sharedMaterial(), nullptr);
    EXPECT_EQ(sparks->sharedMaterial()->blend, BlendMode::Additive);

    auto* beam = Part<Beam>("Ray");
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->end, Vector3(0, 0, 10));
    EXPECT_FALSE(beam->useWorldSpace);
    EXPECT_FLOAT_EQ(beam->maxLength, 4);
    EXPECT_FLOAT_EQ(beam->length(), 4) << "cut at maxLength";

    auto* label = Part<TextMesh>("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "x2");
    EXPECT_EQ(label->anchor, ui::TextAnchor::LowerCenter);
    EXPECT_FLOAT_EQ(label->characterSize, 0.5f);

    auto* sign = Part<SpriteRenderer>("Sign");
    ASSERT_NE(sign, nullptr);
    ASSERT_NE(sign->sprite, nullptr);
    EXPECT_TRUE(sign->flipX);
    EXPECT_GT(sign->size().x, 0);

    auto* chest = Part<Animator>("Chest");
    ASSERT_NE(chest, nullptr);
    ASSERT_NE(chest->controller, nullptr);
    EXPECT_FLOAT_EQ(chest->speed, 2);
    EXPECT_EQ(chest->controller->states().size(), 2u);
    EXPECT_EQ(chest->controller->transitions().size(), 2u);
    EXPECT_EQ(chest->controller->parameters().size(), 2u);
}

// Follows a prefab-built animator from its starting state through a transition to the pose of the
// object it moves, so states, parameters, conditions and curves all have to survive loading.
TEST_F(EngineComponentsTest, AnimatorFromAPrefabRunsItsTransitions) {
    auto* chest = Part<Animator>("Chest");
    ASSERT_NE(chest, nullptr);
    Transform* lid = root->transform()->Find("Chest/Lid");
    // One step runs before the parameter is touched. Seeing "Closed" first means the later "Open"
    // must come from the transition and not from the starting state.
    world.Step(0.02);
    EXPECT_EQ(chest->currentState(), "Closed");
    chest->SetBool("IsOpen", true);
    // 40 steps of 0.02 s are 0.8 s of world time, which speed 2 turns into 1.6 s of animation.
    for (int i = 0; i < 40; ++i)
        world.Step(0.02);  // 0.8 s at speed 2: well past the 0.4 s blend
    EXPECT_EQ(chest->currentState(), "Open");
    // Checks the transform as well as the state name: a state change that moved nothing would pass
    // the line above and fail here.
    EXPECT_NEAR(lid->localPosition().y, 0.1f, 1e-4f);
}

// The comparisons of sharedMaterial() are by identity, not by content. Two equal but separate
// materials would fail, since only the same object lets renderers be grouped.
TEST_F(EngineComponentsTest, IdenticalDescriptionsShareOneMaterialAndInstancesShareIt) {
    auto* a = Part<MeshRenderer>("Block");
    auto* b = Part<MeshRenderer>("Twin");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial()) << "so they draw in one instanced call";

    // A second instance of the prefab shows that sharing reaches across separate instantiations,
    // not just across objects within one.
    GameObject* second = Instantiate("Engine/Everything");
    ASSERT_NE(second, nullptr);
    auto* c = second->transform()->Find("Block")->gameObject()->GetComponent<MeshRenderer>();
    EXPECT_EQ(c->sharedMaterial(), a->sharedMaterial());

    // Asking for material() gives this renderer a copy of its own, so the sharing check above has
    // to come before it. The red set on the copy must not show up on Block in the first instance.
    Material* own = c->material();
    own->SetColor(Color(1, 0, 0));
    EXPECT_NE(a->sharedMaterial()->color(), Color(1, 0, 0)) << "an object's own copy is its own";
    // Sparks has a different description, so it must get a different material. Without this check,
    // handing one material to everybody would pass the sharing tests.
    EXPECT_NE(Part<ParticleSystem>("Sparks")->sharedMaterial(), a->sharedMaterial());
}

// Goes through the registry's ComponentType, not the classes themselves, so it covers the same
// type-erased path that generic code uses to save a component.
TEST_F(EngineComponentsTest, FieldsWriteBackInPrefabForm) {
    const ComponentType* filterType = ComponentRegistry::Instance().Find("MeshFilter");
    const ComponentType* rendererType = ComponentRegistry::Instance().Find("MeshRenderer");
    ASSERT_TRUE(filterType && rendererType);
    // The mesh comes back as the primitive's name, which is the form the loader accepts, and not
    // as geometry.
    EXPECT_EQ(filterType->WriteFields(*Part<MeshFilter>("Block"))["mesh"], "Cube");
    const nlohmann::json material =
        rendererType->WriteFields(*Part<MeshRenderer>("Block"))["material"];
    EXPECT_EQ(material["name"], "Striped");
    EXPECT_EQ(material["blend"], "Transparent");
}

// Table test: each row names a component type, the fields to load and a piece of the message the
// loader must give. It is a plain TEST without the fixture, so it registers the component types
// and sets the asset root itself.
TEST(EngineComponentsErrors, BadValuesAreLoadErrorsThatSayWhatIsWrong) {
    RegisterEngineComponents();
    Resources::SetAssetRoot(TEST_DATA_DIR "/assets");
    struct Case {
        const char* type;
        nlohmann::json fields;
        // Matched as a substring, so the rest of the message may be reworded freely as long as
        // this part stays.
        const char* expected;
    };
    // The nested braces follow the JSON library's rule: a list whose elements are all pairs
    // starting with a string becomes an object, and other lists become arrays. So {{"mesh", 3}} is
    // the object {"mesh": 3}, while {0, 0, 1} is an array of three numbers. Mind the brace depth
    // when adding a row, since one level too few or too many changes the kind of value being
    // tested.
    const Case cases[] = {
        {"MeshFilter", {{"mesh", "Teapot"}}, "primitive mesh name"},
        {"MeshFilter", {{"mesh", 3}}, "primitive mesh name"},
        {"MeshRenderer", {{"material", "Standard"}}, "material object"},
        {"MeshRenderer", {{"material", {{"colour", {1, 0, 0}}}}}, "unknown key \"colour\""},
        {"MeshRenderer", {{"material", {{"blend", "Glow"}}}}, "\"blend\": expected one of"},
        {"MeshRenderer", {{"material", {{"floats", {{"_Cutoff", "high"}}}}}}, "\"_Cutoff\""},
        {"MeshRenderer",
         {{"material", {{"textures", {{"_MainTex", "Engine/missing.png"}}}}}},
         "missing.png"},
        {"Camera", {{"rect", {0, 0, 1}}}, "Rect"},
        {"Camera", {{"clearFlags", "Sky"}}, "unknown enum value"},
        {"ParticleSystem", {{"bursts", {{{"time", 0}, {"count", -1}}}}}, "negative"},
        {"ParticleSystem", {{"bursts", {{{"when", 0}}}}}, "unknown key \"when\""},
        {"Animator",
         {{"controller",
           {{"states", {{{"name", "A"}}}}, {"transitions", {{{"from", "A"}, {"to", "B"}}}}}}},
         "no state \"B\""},
        {"Animator",
         {{"controller",
           {{"states", {{{"name", "A"}}}},
            {"transitions",
             {{{"from", "*"}, {"to", "A"}, {"conditions", {{{"parameter", "Go"}}}}}}}}}},
         "no parameter \"Go\""},
        {"Animator",
         {{"controller", {{"parameters", {{{"name", "X"}, {"type", "Int"}}}}}}},
         "expected one of Bool, Float, Trigger"},
        {"BoxCollider", {{"size", {1, 1}}}, "Vector3"},
        {"CapsuleCollider", {{"direction", "z"}}, "expected int"},
        {"Rigidbody", {{"isKinematic", 1}}, "expected bool"},
        {"MeshCollider", {{"vertices", {{0, 0}}}}, "element 0"},
    };
    for (const Case& c : cases) {
        // An empty result means the component loaded, so a row that wrongly loads fails the search
        // below, and the printed fields tell which row it was.
        const std::string error = LoadError(c.type, c.fields);
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << c.type << " " << c.fields.dump() << " gave: " << error;
        // The reason alone is not enough: the message also has to name the file, so whoever edits
        // the asset knows where to look.
        EXPECT_NE(error.find("Inline/Thing.json"), std::string::npos) << error;
    }
    // Two inputs that must load. A null mesh is allowed, unlike the unknown name and the number
    // above, and a colour may be given as a hex string. They also show that LoadError does not
    // report an error for everything.
    EXPECT_EQ(LoadError("MeshFilter", {{"mesh", nullptr}}), "");
    EXPECT_EQ(LoadError("MeshRenderer", {{"material", {{"color", "#80FF00"}}}}), "");
}
