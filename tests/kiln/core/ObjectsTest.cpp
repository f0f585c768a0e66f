// Objects, handles, deferred destruction and scene loads.
#include <gtest/gtest.h>

#include <utility>

#include "kiln/core/Log.h"
#include "kiln/core/World.h"

using namespace kiln;

namespace {

struct Counter : Component {
    int updates = 0;
    int destroyed = 0;
    // The caller's own tally, which can still be read after the component is gone; it must outlive
    // the component. Null means nobody is counting.
    int* destroyCount = nullptr;
    void Update() override { ++updates; }
    void OnDestroy() override {
        ++destroyed;
        if (destroyCount) ++*destroyCount;
    }
};

// Asks for its own object's destruction in the middle of the update pass.
struct SelfDestroyer : Component {
    void Update() override { Destroy(gameObject()); }
};

}  // namespace

TEST(Objects, DestroyIsDeferredToTheEndOfTheFrameAndHandlesGoNull) {
    World world;
    GameObject* go = world.CreateGameObject("doomed");
    GameObject* child = world.CreateGameObject("child", go->transform());
    auto* counter = child->AddComponent<Counter>();
    Handle<GameObject> hGo(go);
    Handle<GameObject> hChild(child);
    Handle<Counter> hCounter(counter);

    world.Destroy(go);
    EXPECT_TRUE(hGo) << "destruction waits for the end of the frame";
    EXPECT_TRUE(go->isDestroying());
    world.Step(0.02);
    // From here the raw pointers go, child and counter dangle, so only the handles may be asked.
    EXPECT_FALSE(hGo);
    EXPECT_FALSE(hChild) << "children go with their parent";
    EXPECT_FALSE(hCounter);
    EXPECT_EQ(hCounter.get(), nullptr);
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST(Objects, ObjectDestroyedDuringUpdateStillFinishesTheFrame) {
    World world;
    GameObject* a = world.CreateGameObject("a");
    a->AddComponent<SelfDestroyer>();
    // A second component on the doomed object: the update pass has to get through both although
    // one of them destroys their object. The handle is null by the end of that same step.
    auto* counter = a->AddComponent<Counter>();
    Handle<Counter> h(counter);
    world.Step(0.02);
    EXPECT_FALSE(h);
}

TEST(Objects, DestroyingAComponentKeepsTheObject) {
    World world;
    GameObject* go = world.CreateGameObject("a");
    auto* c = go->AddComponent<Counter>();
    Handle<Counter> h(c);
    world.Step(0.02);
    EXPECT_EQ(c->updates, 1);
    world.Destroy(c);
    world.Step(0.02);
    EXPECT_FALSE(h);
    // The component must leave the object's own list too, not just turn its handles null.
    EXPECT_EQ(go->GetComponent<Counter>(), nullptr);
    EXPECT_EQ(world.objectCount(), 1u);
}

TEST(Objects, TransformCannotBeDestroyedAlone) {
    World world;
    GameObject* go = world.CreateGameObject("a");
    // Set up before the call, so that it catches the error the refusal logs. The step afterwards
    // shows that the transform was not merely queued for later.
    LogCapture log;
    world.Destroy(go->transform());
    world.Step(0.02);
    EXPECT_NE(go->transform(), nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1u);
}

TEST(Objects, SceneLoadKeepsPersistentObjectsAndDestroysTheRest) {
    World world;
    int destroyed = 0;
    world.scenes().Register("A", [&](World& w) {
        // The component dies with the scene, so it reports into a local of the test. Only sceneA
        // carries a Counter, hence the count of 1 later on.
        w.CreateGameObject("sceneA")->AddComponent<Counter>()->destroyCount = &destroyed;
    });
    world.scenes().Register("B", [](World& w) { w.CreateGameObject("sceneB"); });
    world.LoadSceneNow("A");
    // Created while A is the active scene, so without DontDestroyOnLoad it would go when B loads.
    // Only the root is marked; the child is kept through it.
    GameObject* keeper = world.CreateGameObject("keeper");
    GameObject* keeperChild = world.CreateGameObject("keeperChild", keeper->transform());
    world.DontDestroyOnLoad(keeper);
    Handle<GameObject> hKeeperChild(keeperChild);

    // True means that the load was accepted, not that it has happened; the step below carries it
    // out.
    EXPECT_TRUE(SceneManager::LoadScene("B"));
    EXPECT_EQ(world.scenes().activeSceneName(), "A") << "the load waits for the end of the frame";
    world.Step(0.02);
    EXPECT_EQ(world.scenes().activeSceneName(), "B");
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(hKeeperChild) << "a persistent root keeps its whole hierarchy";
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_NE(GameObject::Find("sceneB"), nullptr);
    EXPECT_EQ(GameObject::Find("sceneA"), nullptr);
}

TEST(Objects, UnknownSceneIsAnErrorAndChangesNothing) {
    World world;
    LogCapture log;
    // An unknown name is reported at once through the result and the log, with no step needed.
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST(Objects, DontDestroyOnLoadOnAChildIsRefused) {
    World world;
    GameObject* root = world.CreateGameObject("root");
    GameObject* child = world.CreateGameObject("child", root->transform());
    LogCapture log;
    // Persistence belongs to a whole hierarchy and is set on its root. On a child the call logs a
    // warning and leaves the flag unset.
    world.DontDestroyOnLoad(child);
    EXPECT_FALSE(child->isPersistent());
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1u);
}

TEST(Objects, FindByNamePathAndTag) {
    World world;
    GameObject* ui = world.CreateGameObject("UIRoot");
    GameObject* root = world.CreateGameObject("Root", ui->transform());
    GameObject* panel = world.CreateGameObject("Panel", root->transform());
    panel->tag = "Panel";
    // A bare name matches at any depth, while a name with slashes is followed from the root object
    // down.
    EXPECT_EQ(GameObject::Find("Panel"), panel);
    EXPECT_EQ(GameObject::Find("UIRoot/Root/Panel"), panel);
    EXPECT_EQ(GameObject::Find("UIRoot/Missing"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Panel"), panel);
    panel->SetActive(false);
    EXPECT_EQ(GameObject::Find("Panel"), nullptr) << "Find sees active objects only";
    // This path is relative: it starts below the transform it is called on, so UIRoot itself is
    // not part of it.
    EXPECT_EQ(ui->transform()->Find("Root/Panel"), panel->transform())
        << "child lookup sees inactive children";
}

TEST(Objects, GetComponentInChildrenSkipsInactiveUnlessAsked) {
    World world;
    GameObject* a = world.CreateGameObject("a");
    GameObject* b = world.CreateGameObject("b", a->transform());
    auto* c = b->AddComponent<Counter>();
    b->SetActive(false);
    EXPECT_EQ(a->GetComponentInChildren<Counter>(), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Counter>(true), c);
    // The upward search begins at the object itself and finds the component although the object is
    // inactive and no flag was passed.
    EXPECT_EQ(b->GetComponentInParent<Counter>(), c);
    EXPECT_EQ(a->GetComponentsInChildren<Counter>(true).size(), 1u);
}

TEST(Objects, IdleComponentsLeaveThePerFrameLists) {
    // A component without Update is called once (the base version) and then never again;
    // one with Update keeps being called.
    struct Idle : Component {};
    World world;
    GameObject* go = world.CreateGameObject("a");
    go->AddComponent<Idle>();
    auto* busy = go->AddComponent<Counter>();
    world.StepFrames(3, 0.02);
    // Idle has nothing to count, so its removal is seen through its neighbour: dropping it from
    // the list must not make the loop skip Counter, which gets 3 updates in 3 steps.
    EXPECT_EQ(busy->updates, 3);
}

namespace {
// A looked-up base with a kind, a subclass without one of its own, and one with its own.
struct Shape : Component {
    using KindSelf = Shape;
    // Base constructors run first, so a Square is marked as Shape and then as Square, and a lookup
    // for either kind finds it.
    Shape() { MarkKind<Shape>(); }
};
// Inherits KindSelf, which still names Shape; that is how a lookup can tell that Round has no kind
// of its own.
struct Round : Shape {};
struct Square : Shape {
    using KindSelf = Square;
    Square() { MarkKind<Square>(); }
};
}  // namespace

TEST(Objects, LookupsByKindFindSubclassesAndOnlyTheRightType) {
    World world;
    GameObject* go = world.CreateGameObject("shapes");
    go->AddComponent<Counter>();
    auto* round = go->AddComponent<Round>();
    auto* square = go->AddComponent<Square>();
    // Both components are Shapes; the one added first wins.
    EXPECT_EQ(go->GetComponent<Shape>(), round);
    EXPECT_EQ(go->GetComponents<Shape>(), (std::vector<Shape*>{round, square}));
    EXPECT_EQ(go->GetComponent<Round>(), round);  // no kind of its own: dynamic_cast
    EXPECT_EQ(go->GetComponent<Square>(), square);
    // A Round carries the Shape mark, which must not be enough to pass for a Square.
    EXPECT_EQ(ComponentCast<Square>(static_cast<Component*>(round)), nullptr);
    EXPECT_EQ(ComponentCast<const Shape>(static_cast<const Component*>(square)), square);
    EXPECT_EQ(ComponentCast<Shape>(static_cast<Component*>(nullptr)), nullptr);
    // Kinds are bit masks, and types that are unrelated must share no bit.
    EXPECT_EQ(go->GetComponent<Shape>()->kinds() & go->GetComponent<Counter>()->kinds(), 0u);
}

// A transform subclass added as a component takes the place of the object's transform,
// keeping the pose and the children; any other component is added beside it.
TEST(Objects, AddedTransformSubclassReplacesTheTransform) {
    struct Replacement : Transform {};
    World world;
    GameObject* go = world.CreateGameObject("t");
    GameObject* child = world.CreateGameObject("c", go->transform());
    go->transform()->SetLocalPosition({1, 2, 3});
    auto* counter = go->AddComponent<Counter>();
    auto* replacement = go->AddComponent<Replacement>();
    EXPECT_EQ(go->transform(), replacement);
    // Still two: the replacement took slot 0 and Counter kept slot 1. A third entry would mean
    // that the old transform was left behind.
    EXPECT_EQ(go->components().size(), 2u);
    EXPECT_EQ(go->components()[0].get(), replacement);
    EXPECT_EQ(go->components()[1].get(), counter);
    EXPECT_EQ(go->GetComponent<Transform>(), replacement);
    // Counter was added before the swap, so its view of the transform has to follow, as does the
    // child's parent below. A transform pointer fetched before the swap must not be used after it.
    EXPECT_EQ(counter->transform(), replacement);
    EXPECT_EQ(replacement->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(child->transform()->parent(), replacement);
}

namespace {
// Looked up without a kind: an interface, and types that do and do not offer it.
struct Tag {
    // Makes the type polymorphic. Tag does not derive from Component, so finding it from a
    // Component pointer takes a dynamic_cast across to another base.
    virtual ~Tag() = default;
};
struct Untagged : Component {};
struct Tagged : Component, Tag {};
// Derives from a type that is no Tag yet is one itself, so a miss noted for Untagged must not be
// applied to its subclasses.
struct TaggedLater : Untagged, Tag {};
}  // namespace

// A lookup that found no T on one type of component still finds a T among other types,
// later, also in subclasses of a type that was no T.
TEST(Objects, LookupsWithoutKindAnswerTheSameAfterMisses) {
    World world;
    GameObject* top = world.CreateGameObject("top");
    GameObject* below = world.CreateGameObject("below", top->transform());
    below->AddComponent<Untagged>();
    top->AddComponent<Counter>();
    // The first round meets the types fresh, the second after they have already missed; both must
    // give the same answer.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(below->GetComponent<Tag>(), nullptr);
        EXPECT_EQ(below->GetComponentInParent<Tag>(), nullptr);
        EXPECT_EQ(below->GetComponent<TaggedLater>(), nullptr);
    }
    auto* later = below->AddComponent<TaggedLater>();
    auto* tagged = top->AddComponent<Tagged>();
    EXPECT_EQ(below->GetComponent<Tag>(), later);
    // Slot 0 is the transform and slot 1 the plain Untagged, which comes before the TaggedLater
    // added after it. Both count as Untagged, hence 2 below.
    EXPECT_EQ(below->GetComponent<Untagged>(), below->components()[1].get());
    EXPECT_EQ(below->GetComponents<Untagged>().size(), 2u);
    EXPECT_EQ(below->GetComponent<TaggedLater>(), later);
    EXPECT_EQ(top->GetComponent<Tag>(), tagged);
    EXPECT_EQ(top->GetComponentInChildren<TaggedLater>(), later);
    // With below gone, the search must fall back to the component on top itself, as a search in
    // children includes its starting object.
    world.DestroyImmediate(below);
    EXPECT_EQ(top->GetComponentInChildren<Tag>(), tagged);
    EXPECT_EQ(ComponentCast<const Tag>(static_cast<const Component*>(nullptr)), nullptr);
}

namespace {
struct Mark {
    virtual ~Mark() = default;
};
// Each N gives a distinct type, so one template supplies as many component types as the test
// wants.
template <int N>
struct Filler : Component {};
// Shares the base Filler<0>, a type that has already missed by the time this one is added.
struct Marked : Filler<0>, Mark {};
template <int... N>
void AddFillers(GameObject* go, std::integer_sequence<int, N...>) {
    (go->AddComponent<Filler<N>>(), ...);
}
}  // namespace

// More types that are no match than are remembered: the lookups still answer right.
TEST(Objects, LookupsWithoutKindPastTheRememberedTypes) {
    World world;
    GameObject* go = world.CreateGameObject("many");
    // Adds Filler<0> to Filler<47>, 48 types of which none is a Mark.
    AddFillers(go, std::make_integer_sequence<int, 48>());
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(go->GetComponent<Mark>(), nullptr);
        EXPECT_EQ(go->GetComponents<Filler<47>>().size(), 1u);
    }
    auto* marked = go->AddComponent<Marked>();
    EXPECT_EQ(go->GetComponent<Mark>(), marked);
    // The plain Filler<0> and Marked, which derives from it.
    EXPECT_EQ(go->GetComponents<Filler<0>>().size(), 2u);
}
