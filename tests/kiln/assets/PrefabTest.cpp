/*
 * Loads prefabs from the test data, builds them in a world and checks the resulting objects, or
 * the error when the input is bad. Many tests go through Instantiate, which loads a prefab,
 * creates its tree with fields and references filled in, and then wakes it; a few pass JSON
 * straight to ParsePrefab. The Probe components note their wake calls in a shared journal, which
 * shows the order and also proves that nothing woke after a failure. The journal outlives a single
 * test, so the fixture clears it before each one.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Log.h"

using namespace kiln;
using probe::Probe;

namespace {

class PrefabTest : public ::testing::Test {
  protected:
    void SetUp() override {
        probe::RegisterProbe();
        Resources::SetAssetRoot(TEST_DATA_DIR "/assets");
        probe::Journal().clear();
    }
    // Instantiate is often called without a world; the objects then land in this one, which is why
    // the object counts below can be trusted to include them.
    World world;
};

// Compares by distance with a small tolerance, because angles pass through quaternions and come
// back with rounding errors.
bool Near(const Vector3& a, const Vector3& b) {
    return glm::length(a - b) < 1e-4f;
}

}  // namespace

TEST_F(PrefabTest, FieldsTransformsAndHierarchyComeFromTheFile) {
    GameObject* root = Instantiate("Good/Probe");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "Root");
    EXPECT_EQ(root->tag, "Player");
    EXPECT_EQ(root->layer(), 5);
    EXPECT_TRUE(Near(root->transform()->localPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(root->transform()->localEulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(Near(root->transform()->localScale(), {2, 2, 2}));

    auto* p = root->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_DOUBLE_EQ(p->precise, 0.125);
    EXPECT_EQ(p->label, "hello");
    EXPECT_EQ(p->v2, Vector2(1, 2));
    EXPECT_EQ(p->v3, Vector3(1, 2, 3));
    EXPECT_EQ(p->v4, Vector4(1, 2, 3, 4));
    EXPECT_TRUE(Near(math::ToEuler(p->rot), {0, 0, 90}));
    EXPECT_NEAR(p->color.r, 1.0f, 1e-6f);
    // A channel byte of 128 is 128 / 255, about 0.502, not exactly one half.
    EXPECT_NEAR(p->color.g, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(p->color.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(p->mode, probe::Mode::Run);
    EXPECT_EQ(p->rawMode, probe::Mode::Run);
    EXPECT_EQ(p->ints, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(p->points.size(), 2u);
    EXPECT_EQ(p->points[1], Vector3(0, 1, 0));

    GameObject* hand = root->transform()->Find("Arm/Hand")->gameObject();
    GameObject* leg = root->transform()->Find("Leg")->gameObject();
    // References are written as paths and become pointers to this instance's own objects. The
    // field type decides what is taken from the object found: the object itself, its transform or
    // a component.
    EXPECT_EQ(p->target.get(), hand);
    EXPECT_EQ(p->targetTransform.get(), leg->transform());
    EXPECT_EQ(p->other.get(), hand->GetComponent<Probe>());
    ASSERT_EQ(p->list.size(), 3u);
    EXPECT_EQ(p->list[0].get(), root);
    EXPECT_EQ(p->list[1].get(), leg);
    // An empty entry keeps its place in the list, so the size is still 3.
    EXPECT_FALSE(p->list[2]);
    EXPECT_EQ(hand->GetComponent<Probe>()->target.get(), root) << "\"../..\" climbs to the root";
    EXPECT_EQ(leg->tag, "Limb");
    EXPECT_FALSE(root->transform()->Find("Sleeping")->gameObject()->activeSelf());
}

TEST_F(PrefabTest, TreeWakesInOrderOnlyOnceItIsComplete) {
    GameObject* root = Instantiate("Good/Probe");
    ASSERT_NE(root, nullptr);
    // A component gets OnEnable right after its own Awake, before the next component wakes; it is
    // not a pass of Awakes followed by a pass of OnEnables.
    const std::vector<std::string> expected = {"hello:Awake", "hello:OnEnable", "hand:Awake",
                                               "hand:OnEnable", "disabled:Awake"};
    EXPECT_EQ(probe::Journal(), expected)
        << "parents first; a disabled component wakes without OnEnable; inactive ones sleep";
    // The argument true includes components on inactive objects. The sleeping one is then skipped,
    // because it has not woken and so has no count to compare.
    for (Probe* p : root->GetComponentsInChildren<Probe>(true)) {
        if (p->label == "sleeping") continue;
        // The count noted in Awake equals the final one, so the last object already existed when
        // the first component woke.
        EXPECT_EQ(p->objectsAtAwake, world.objectCount())
            << p->label << " woke before the tree existed";
    }
    EXPECT_TRUE(root->GetComponent<Probe>()->targetSetAtAwake) << "references resolve before Awake";

    // Activating the object later wakes it then, so its calls are added at the end of the journal.
    root->transform()->Find("Sleeping")->gameObject()->SetActive(true);
    EXPECT_EQ(probe::Journal().back(), "sleeping:OnEnable");
}

TEST_F(PrefabTest, InstantiateUnderAParentUsesLocalPose) {
    GameObject* holder = world.CreateGameObject("Holder");
    holder->transform()->SetPosition({10, 0, 0});
    GameObject* root = Instantiate(Resources::Load("Good/Probe"), holder->transform());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform()->parent(), holder->transform());
    // The file's position (1, 2, 3) is local to the parent at (10, 0, 0), which gives (11, 2, 3)
    // in the world.
    EXPECT_TRUE(Near(root->transform()->position(), {11, 2, 3}));
}

TEST_F(PrefabTest, NestedPrefabsTakeOverrides) {
    GameObject* row = Instantiate("Good/Row");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->transform()->childCount(), 2);

    // The first child uses the prefab unchanged and serves as the baseline for the overridden
    // second one.
    GameObject* plain = row->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(plain->name, "Coin") << "an unnamed root is named after its file";
    EXPECT_EQ(plain->tag, "Pickup");
    EXPECT_FLOAT_EQ(plain->GetComponent<Probe>()->speed, 1);

    GameObject* coin2 = row->transform()->Find("Coin2")->gameObject();
    EXPECT_TRUE(Near(coin2->transform()->localPosition(), {2, 0, 0}));
    auto* p = coin2->GetComponent<Probe>();
    ASSERT_EQ(coin2->GetComponents<Probe>().size(), 1u)
        << "a component entry merges into the instance's";
    // The override changes the speed from 1 to 3 in the existing component; a second Probe would
    // leave the old value in place beside it.
    EXPECT_FLOAT_EQ(p->speed, 3);
    EXPECT_EQ(p->label, "coin") << "fields that were not overridden keep the prefab's values";
    EXPECT_NE(coin2->transform()->Find("Extra"), nullptr);
    Transform* sparkle = coin2->transform()->Find("Body/Sparkle");
    ASSERT_NE(sparkle, nullptr) << "an override can add children to a descendant";
    EXPECT_EQ(sparkle->gameObject()->tag, "Fx");

    GameObject* glow = coin2->transform()->Find("Body/Glow")->gameObject();
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_EQ(glow->GetComponent<Probe>()->label, "dim");
    // Both coins have a Body/Glow, so comparing the pointer, not the name, shows that the
    // reference stays inside this coin.
    EXPECT_EQ(p->target.get(), glow)
        << "references inside the nested prefab point at this instance";
    EXPECT_TRUE(plain->transform()->Find("Body/Glow")->gameObject()->activeSelf())
        << "an override changes only its own instance";
}

TEST_F(PrefabTest, ParsedPrefabsAreCachedUntilCleared) {
    PrefabPtr a = Resources::Load("Good/Coin");
    PrefabPtr b = Resources::Load("Good/Coin");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    Resources::ClearCache();
    // The pointer a still holds the old prefab, so the newly parsed one cannot reuse its address
    // and the comparison is reliable.
    EXPECT_NE(Resources::Load("Good/Coin"), a);
}

TEST_F(PrefabTest, FieldsWriteBackToJsonThatReadsTheSame) {
    GameObject* root = Instantiate("Good/Probe");
    ASSERT_NE(root, nullptr);
    const ComponentType* type = ComponentRegistry::Instance().Find("Probe");
    const nlohmann::json written = type->WriteFields(*root->GetComponent<Probe>());
    EXPECT_EQ(written["mode"], "Run");
    // References are written as paths from the component's own object, with "." for that object
    // itself and null for an empty entry.
    EXPECT_EQ(written["target"], "Arm/Hand");
    EXPECT_EQ(written["list"], nlohmann::json({".", "Leg", nullptr}));

    // Reading the written values into a fresh component gives the same values.
    GameObject* copy = world.CreateGameObject("Copy");
    auto* q = copy->AddComponent<Probe>();
    FieldContext ctx;
    ctx.owner = copy;
    for (const FieldInfo& f : type->fields()) {
        if (f.typeName == "reference" || f.name == "list") continue;  // those need the tree
        // The read goes through the same field table that WriteFields used, and an empty string
        // means success.
        EXPECT_EQ(f.read(q, written[f.name], ctx), "") << f.name;
    }
    EXPECT_EQ(type->WriteFields(*q)["color"], written["color"]);
    EXPECT_EQ(q->points, root->GetComponent<Probe>()->points);
    // The rotation is compared with a tolerance, as the other angles are, not bit by bit.
    EXPECT_TRUE(Near(math::ToEuler(q->rot), {0, 0, 90}));
}

// ---------------------------------------------------------------- bad input

struct BadPrefab {
    const char* path;
    // Every fragment must appear in the error text, so a case fails when the message loses the
    // file, object or field it should name.
    std::vector<std::string> mustMention;
};

// Inherits the fixture's set-up and adds the parameter, so the journal is empty and the world is
// fresh for every case.
class BadPrefabTest : public PrefabTest, public ::testing::WithParamInterface<BadPrefab> {};

TEST_P(BadPrefabTest, IsALoadErrorNamingFileObjectAndFieldAndBuildsNothing) {
    const BadPrefab& c = GetParam();
    // Taken before both attempts, so objects left behind by either one would show up in the count.
    const size_t before = world.objectCount();
    LogCapture log;
    std::string error;
    EXPECT_EQ(Resources::Load(c.path, error), nullptr);
    for (const std::string& fragment : c.mustMention)
        EXPECT_NE(error.find(fragment), std::string::npos)
            << "\"" << fragment << "\" not in: " << error;
    // The same path is tried a second time and must fail again: a failed load may not leave
    // something usable in the cache.
    EXPECT_EQ(Instantiate(c.path), nullptr);
    EXPECT_EQ(world.objectCount(), before) << "nothing half-built is left";
    EXPECT_TRUE(probe::Journal().empty()) << "no component woke";
    EXPECT_GE(log.CountLevel(LogLevel::Error), 1u);
}

// The cases move from bad content in one object, through nested prefabs, overrides and cycles, to
// unreadable files and badly formed paths. Errors inside a nested instance carry the whole path,
// as in "Root/Body/Body/Glow", and a cycle is reported as a chain that ends with the prefab it
// started from.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadPrefabTest,
    ::testing::Values(
        BadPrefab{"Bad/UnknownType",
                  {"UnknownType.json", "\"Root/Body\"", "unknown component type \"Nope\""}},
        BadPrefab{"Bad/UnknownField", {"UnknownField.json", "\"Root/Body\"", "Probe", "\"sped\""}},
        BadPrefab{"Bad/WrongType",
                  {"WrongType.json", "\"Root/Body\"", "\"speed\"", "expected float, got string"}},
        BadPrefab{"Bad/ShortVector", {"ShortVector.json", "\"Root/Body\"", "\"v3\"", "Vector3"}},
        BadPrefab{"Bad/BadEnum",
                  {"BadEnum.json", "\"Root/Body\"", "\"mode\"", "\"Fly\"", "Walk, Run"}},
        BadPrefab{"Bad/BadListElement",
                  {"BadListElement.json", "\"Root/Body\"", "\"ints\"", "element 1"}},
        BadPrefab{"Bad/BadReference",
                  {"BadReference.json", "\"Root/Body\"", "\"target\"", "../Missing"}},
        BadPrefab{"Bad/ReferenceOutside", {"ReferenceOutside.json", "\"Root/Body\"", "\"target\""}},
        BadPrefab{"Bad/UnknownKey", {"UnknownKey.json", "\"Root/Body\"", "\"colour\""}},
        BadPrefab{"Bad/BadLayer", {"BadLayer.json", "\"Root/Body\"", "\"layer\"", "40"}},
        BadPrefab{"Bad/BadTransform", {"BadTransform.json", "\"Root/Body\"", "position"}},
        BadPrefab{"Bad/MissingNested", {"MissingNested.json", "\"Root/Body\"", "Nope/Missing"}},
        BadPrefab{"Bad/BadOverridePath",
                  {"BadOverridePath.json", "\"Root/Body\"", "override \"Nope\""}},
        BadPrefab{
            "Bad/BadOverrideField",
            {"BadOverrideField.json", "\"Root/Body/Body/Glow\"", "\"count\"", "expected int"}},
        BadPrefab{"Bad/BrokenNested",
                  {"BrokenNested.json", "Bad/WrongType", "WrongType.json", "\"speed\""}},
        BadPrefab{"Bad/CycleA", {"cycle", "Bad/CycleA -> Bad/CycleB -> Bad/CycleA"}},
        BadPrefab{"Bad/Malformed", {"Malformed.json:3:", "malformed JSON"}},
        BadPrefab{"Bad/HugeNumber", {"HugeNumber.json", "malformed JSON", "1e999"}},
        BadPrefab{"Bad/NotAnObject", {"NotAnObject.json", "expected a JSON object"}},
        BadPrefab{"Bad/DoesNotExist", {"no resource \"Bad/DoesNotExist.json\""}},
        BadPrefab{"../assets/Good/Coin", {"\"..\""}},
        BadPrefab{"/etc/passwd", {"must be relative"}}, BadPrefab{"Good//Coin", {"empty"}},
        BadPrefab{"Good\\Coin", {"'/'"}}, BadPrefab{"", {"empty resource path"}}),
    [](const ::testing::TestParamInfo<BadPrefab>& info) {
        // Test names must be unique and use just letters, digits and underscores. The index keeps
        // apart paths that look alike once replaced and gives the empty path a name; the first
        // case becomes "0_Bad_UnknownType".
        std::string n = std::to_string(info.index) + "_";
        // The cast matters because isalnum is undefined for negative char values.
        for (const char* p = info.param.path; *p; ++p)
            n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

TEST_F(PrefabTest, ReferenceToAMissingComponentFailsAtBuildAndLeavesNothing) {
    // The prefab parses (the path exists); the wanted component is only checked when built.
    ASSERT_NE(Resources::Load("Bad/WrongComponentRef"), nullptr);
    // This failure comes during the build and not while parsing, so whatever was created by then
    // must be gone again and no component may have woken.
    const size_t before = world.objectCount();
    LogCapture log;
    EXPECT_EQ(Instantiate("Bad/WrongComponentRef"), nullptr);
    EXPECT_EQ(world.objectCount(), before);
    EXPECT_TRUE(probe::Journal().empty());
    EXPECT_TRUE(log.Contains(
        "WrongComponentRef.json: object \"Root/Body\": component Probe: field \"other\""))
        << (log.lines().empty() ? "" : log.lines().back().text);
}

TEST_F(PrefabTest, LoadJsonReportsMalformedLinesToo) {
    std::string error;
    EXPECT_FALSE(Resources::LoadJson("Bad/Malformed", error));
    EXPECT_NE(error.find("Malformed.json:3:"), std::string::npos) << error;
    // LoadJson gives the raw document without building a prefab, so the tag is read straight from
    // the JSON.
    auto ok = Resources::LoadJson("Good/Coin", error);
    ASSERT_TRUE(ok);
    EXPECT_EQ((*ok)["tag"], "Pickup");
}

TEST_F(PrefabTest, AbsurdlyDeepTreesAreRefusedNotRecursedInto) {
    nlohmann::json doc = {{"name", "Leaf"}};
    // Each round wraps the document so far in a new parent, giving 200 levels above the leaf. A
    // parser that recursed without a limit could exhaust the stack on such input, so the depth
    // must end in an ordinary error.
    for (int i = 0; i < 200; ++i)
        doc = {{"name", "N"}, {"children", {doc}}};
    std::string error;
    EXPECT_EQ(ParsePrefab("Deep", "Deep.json", doc, nullptr, error), nullptr);
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
}

TEST_F(PrefabTest, LayersAreWholeNumbersFrom0To31) {
    struct Case {
        nlohmann::json layer;
        bool accepted;
    };
    // Both ends of the range and the values just outside it. 1.5 must not be cut down to 1, nor
    // the text "3" read as a number.
    const Case cases[] = {{0, true},   {31, true},   {32, false},
                          {-1, false}, {1.5, false}, {"3", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer.dump());
        const nlohmann::json doc = {{"name", "Root"}, {"layer", c.layer}};
        std::string error;
        PrefabPtr prefab = ParsePrefab("Inline/Layer", "Layer.json", doc, nullptr, error);
        if (c.accepted) {
            ASSERT_NE(prefab, nullptr) << error;
            EXPECT_EQ(prefab->root().layer, c.layer.get<int>());
        } else {
            EXPECT_EQ(prefab, nullptr);
            // dump() writes the value as JSON, so the text case expects the quotes in the message:
            // got "3", not got 3.
            EXPECT_NE(error.find("\"layer\": expected an integer 0-31, got " + c.layer.dump()),
                      std::string::npos)
                << error;
        }
    }
}
