// The game's content under assets/: every scene prefab, map and template builds without an
// error, the maps keep the track's geometry, the runner has the parts its code looks for,
// and the play scene runs with each map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/core/CoreComponents.h"
#include "game/core/GameContral.h"
#include "game/core/MapRules.h"
#include "game/data/DataContral.h"
#include "game/runner/ChildTriggerEvent.h"
#include "game/runner/CutBlock.h"
#include "game/runner/CuttingHand.h"
#include "game/runner/Flamethrower.h"
#include "game/runner/Group.h"
#include "game/runner/RunPlayer.h"
#include "game/runner/SafeCube.h"
#include "game/runner/TriggerItem.h"
#include "game/runner/UI_3D.h"
#include "game/ui/FinishPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/assets/EngineComponents.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"
#include "kiln/physics/Collider.h"
#include "kiln/physics/Colliders.h"
#include "kiln/physics/Rigidbody.h"
#include "kiln/render/Beam.h"
#include "kiln/render/Camera.h"
#include "kiln/render/ParticleSystem.h"
#include "kiln/storage/SaveStore.h"
#include "tests/game/NewPlayerData.h"

using namespace meltrun;

namespace {

// Maps are numbered from 1, so the loops below run from 1 through this value and ask for Map/L1 to
// Map/L5. Raising it makes the tests expect another map asset.
constexpr int kMapCount = 5;
// In world units either side of x = 0: the lane edges must sit at -2.5 and 2.5, the lane must be 5
// wide, and a closing safe must span the same range.
constexpr float kLaneHalfWidth = 2.5f;
constexpr float kChannelX = -3.92f;

using meltrun::testing::GameAssetDir;

// Gives each test the registered component types, the real assets folder and cleared game data.
// DataContral is static, so whatever one test leaves in it would otherwise reach the next test in
// the same process.
class ContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kiln::RegisterEngineComponents();
        RegisterGameComponents();
        kiln::Resources::SetAssetRoot(GameAssetDir());
        DataContral::Reset();
    }
    void TearDown() override {
        DataContral::Reset();
        // The fixture owns the store, and its members are destroyed after TearDown. Clearing the
        // pointer here keeps DataContral from holding the address of a freed store.
        DataContral::SetStore(nullptr);
    }

    // Loading takes frames of the given world, so call this before building a scene in it. A
    // second call in the same test wipes the save folder again, and DataContral already points at
    // the new store when the assignment frees the old one. A failed ASSERT in here ends only this
    // helper, not the calling test.
    void LoadNewPlayer(kiln::World& world) {
        store_ = meltrun::testing::LoadNewPlayerData(world, "content_saves");
        ASSERT_NE(DataContral::CurrentWorld(), nullptr);
    }
    std::unique_ptr<kiln::SaveStore> store_;

    // Every error line captured, one per line, for failure messages.
    static std::string Errors(const kiln::LogCapture& log) {
        // Keeps whatever is not Info, so warnings appear in the text along with errors even where
        // a test only counts errors.
        std::string out;
        for (const kiln::LogLine& line : log.lines())
            if (line.level != kiln::LogLevel::Info) out += line.text + "\n";
        return out;
    }
};

std::string MapPath(int n) {
    return "Map/L" + std::to_string(n);
}

// The pool prefabs and the folder their templates come from.
struct PoolPrefab {
    const char* path;
    // The registered name of the component type, compared as text with the types found in the
    // prefab.
    const char* component;
    const char* folder;
};
// Each template name is joined to its row's folder: a name N listed by SFX is loaded as
// "Sounds/N", one listed by VFX as "Effects/N".
constexpr PoolPrefab PoolPrefabs[] = {{"Scenes/SoundPool", "SFX", "Sounds"},
                                      {"Scenes/S1", "VFX", "Effects"}};

// The "templates" list of the first `component` found in the prefab's tree.
std::vector<std::string> TemplatesOf(const std::string& path, const std::string& component) {
    // The load error is dropped. A prefab that fails to load, one without the component and one
    // without the field all give an empty list, which the caller reports as a failure.
    std::string error;
    kiln::PrefabPtr prefab = kiln::Resources::Load(path, error);
    if (!prefab) return {};
    // An explicit stack walks the prefab data without instantiating anything. The last child
    // pushed is visited first, so with two matching components the one found may not be the first
    // in file order. The raw pointers stay valid because `prefab` is held until the function
    // returns.
    std::vector<const kiln::PrefabObject*> open = {&prefab->root()};
    while (!open.empty()) {
        const kiln::PrefabObject* o = open.back();
        open.pop_back();
        for (const kiln::PrefabComponent& c : o->components) {
            if (c.type->name() != component) continue;
            // A matching component without this field does not end the search; the walk goes on
            // through the rest of the tree.
            for (const kiln::PrefabField& f : c.fields)
                if (f.name == "templates") return f.value.get<std::vector<std::string>>();
        }
        for (const kiln::PrefabObject& child : o->children)
            open.push_back(&child);
    }
    return {};
}

// Records which colliders entered it.
struct TriggerProbe : kiln::Component {
    // Non-owning pointers in order of entry. A collider that leaves and enters again is listed
    // twice, which is how a double hit shows up.
    std::vector<kiln::Collider*> entered;
    void OnTriggerEnter(kiln::Collider* other) override { entered.push_back(other); }
};

}  // namespace

// The start scene's prefabs share one world because they depend on each other. Each remaining path
// gets a fresh world and log, so it has to build without objects left by another, and its messages
// are counted apart.
TEST_F(ContentTest, EveryScenePrefabMapAndTemplateBuildsWithoutAnError) {
    // What the start scene builds, in its order, in one world: the bootstrap needs the rest.
    {
        kiln::World world;
        kiln::LogCapture log;
        for (const char* path : {"Scenes/SDKManager", "Scenes/GameSupport", "Scenes/SoundPool",
                                 "UI/UIRoot", "Scenes/S0"})
            EXPECT_NE(kiln::Instantiate(path), nullptr) << path;
        EXPECT_EQ(log.CountLevel(kiln::LogLevel::Error), 0u) << Errors(log);
        EXPECT_EQ(log.CountLevel(kiln::LogLevel::Warning), 0u) << Errors(log);
    }
    // Every template the two pools list, read from the pools' own prefabs.
    std::vector<std::string> paths = {"Scenes/LoadScene", "Props/Runner", "Props/CutBlock",
                                      "Props/IronCube",   "Props/Safe",   "Props/ClosingSafe",
                                      "Props/EndTrigger"};
    for (const auto& [pool, type, folder] : PoolPrefabs) {
        const std::vector<std::string> names = TemplatesOf(pool, type);
        // An empty list would add no paths and let the pool's templates go unchecked without a
        // failure.
        EXPECT_FALSE(names.empty()) << pool;
        for (const std::string& name : names)
            paths.push_back(std::string(folder) + "/" + name);
    }
    for (int n = 1; n <= kMapCount; ++n)
        paths.push_back(MapPath(n));
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        kiln::World world;
        kiln::LogCapture log;
        std::string error;
        // Loading first gives the reason in `error` if the asset is missing or malformed. Being an
        // ASSERT, it ends the test at the first such path, while the checks after it let the loop
        // continue.
        ASSERT_NE(kiln::Resources::Load(path, error), nullptr) << error;
        EXPECT_NE(kiln::Instantiate(path), nullptr);
        EXPECT_EQ(log.CountLevel(kiln::LogLevel::Error), 0u) << Errors(log);
        EXPECT_EQ(log.CountLevel(kiln::LogLevel::Warning), 0u) << Errors(log);
    }
}

TEST_F(ContentTest, MapsKeepTheLaneTheChannelAndAFinishEachWithItsOwnLength) {
    // Carried from map to map: each lane must be strictly longer than the one before, so two maps
    // of equal length fail. Starting at 0 lets L1 have any positive length.
    float previousLength = 0;
    for (int n = 1; n <= kMapCount; ++n) {
        SCOPED_TRACE(MapPath(n));
        kiln::World world;
        kiln::GameObject* map = kiln::Instantiate(MapPath(n));
        ASSERT_NE(map, nullptr);
        kiln::Transform* t = map->transform();
        kiln::Transform* lane = t->Find("Track/Lane");
        kiln::Transform* left = t->Find("Track/LaneEdgeL");
        kiln::Transform* right = t->Find("Track/LaneEdgeR");
        kiln::Transform* channel = t->Find("Track/MetalChannel");
        kiln::Transform* finish = t->Find("Track/Finish");
        ASSERT_TRUE(lane && left && right && channel && finish);
        ASSERT_NE(t->Find("Items"), nullptr) << "the holder for track objects";
        // Each broken rule becomes its own non-fatal failure, so one run lists all the problems
        // the rules report for a map.
        for (const MapProblem& problem : MapRules::Check(*t, MapPath(n)))
            ADD_FAILURE() << problem.ToString();

        EXPECT_FLOAT_EQ(left->position().x, -kLaneHalfWidth);
        EXPECT_FLOAT_EQ(right->position().x, kLaneHalfWidth);
        EXPECT_FLOAT_EQ(lane->localScale().x, 2 * kLaneHalfWidth);
        EXPECT_NEAR(channel->position().x, kChannelX, 1e-5f) << "molten metal flows at x = -3.92";

        const float length = lane->localScale().z;
        // The lane is centred on its position and its local z scale is taken as its length, which
        // holds while its parents are unscaled. A lane 100 long centred at z = 48 would run from
        // -2 to 98.
        const float laneStart = lane->position().z - length / 2;
        const float laneEnd = lane->position().z + length / 2;
        EXPECT_NEAR(laneStart, -2, 1e-4f) << "the runner starts at the origin";
        EXPECT_NEAR(laneEnd, finish->position().z, 1e-4f) << "the finish closes the lane";
        // This is the height of the lane's top face: a lane 0.2 thick has to be centred at y =
        // -0.1 for its top to lie at 0.
        EXPECT_NEAR(lane->position().y + lane->localScale().y / 2, 0, 1e-5f)
            << "the runner stands on it";
        EXPECT_GT(length, previousLength) << "each map its own, longer track";
        previousLength = length;
        for (kiln::Transform* edge : {left, right})
            EXPECT_FLOAT_EQ(edge->localScale().z, length) << "edges along the whole lane";
        // The channel reaches the finish, where the cut block takes the metal in.
        EXPECT_GE(channel->position().z + channel->Find("Molten")->localScale().z / 2, laneEnd);
    }
}

TEST_F(ContentTest, RunnerHasTheHandsToolsSnowAndCollidersItsCodeNeeds) {
    kiln::World world;
    kiln::LogCapture log;
    kiln::GameObject* runner = kiln::Instantiate("Props/Runner");
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(log.CountLevel(kiln::LogLevel::Error), 0u) << Errors(log);

    auto* player = runner->GetComponent<RunPlayer>();
    ASSERT_NE(player, nullptr);
    // The order matters as well as the count, since the checks below take index 0 as the main hand
    // and index 1 as the second.
    ASSERT_EQ(player->Flamethrowers.size(), 2u);
    EXPECT_EQ(player->Flamethrowers[0]->gameObject()->name, "MainHand");
    EXPECT_EQ(player->Flamethrowers[1]->gameObject()->name, "SecondHand");
    for (Flamethrower* hand : player->Flamethrowers) {
        SCOPED_TRACE(hand->gameObject()->name);
        ASSERT_NE(hand->Fire, nullptr);
        EXPECT_GT(hand->Fire->childCount(), 0) << "the tip";
        EXPECT_FALSE(hand->Lasers.empty());
        // The collider is looked up on the Fire object itself, so one placed on a child such as
        // the tip does not satisfy this.
        auto* flame = hand->Fire->gameObject()->GetComponent<kiln::Collider>();
        ASSERT_NE(flame, nullptr) << "gates and cubes melt under the flame's collider";
        EXPECT_TRUE(flame->isTrigger());
        EXPECT_NE(hand->Fire->gameObject()->tag, "Player") << "a flame must not pass gates";
        EXPECT_NE(hand->Fire->gameObject()->layer(), 6);
        EXPECT_NE(hand->Fire->gameObject()->layer(), 9) << "nor break end walls";
    }

    ASSERT_NE(player->CutTools, nullptr);
    EXPECT_EQ(player->CutTools->parent(), runner->transform()) << "a direct child";
    // An ASSERT because the loop below reads children 0 to 4 by index.
    ASSERT_EQ(player->CutTools->childCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(player->CutTools->GetChild(i)->gameObject()->activeSelf()) << "tool " << i;

    ASSERT_NE(player->SnowEffect, nullptr);
    EXPECT_EQ(player->SnowEffect->gameObject()->name, "SnowEffect");
    EXPECT_FALSE(player->SnowEffect->gameObject()->activeSelf()) << "hidden until a snow trigger";

    auto* body = runner->GetComponent<kiln::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic());
    std::vector<int> playerLayers;
    // Passing true takes in inactive objects too, so a hidden collider tagged Player would add a
    // layer to the list and fail the comparison below.
    for (kiln::Collider* c : runner->GetComponentsInChildren<kiln::Collider>(true))
        if (c->gameObject()->tag == "Player") {
            playerLayers.push_back(c->gameObject()->layer());
            EXPECT_EQ(c->attachedRigidbody(), body);
        }
    // The list is compared unsorted, so it also fixes the order in which the search finds the two
    // colliders: layer 9 first, then layer 6.
    EXPECT_EQ(playerLayers, (std::vector<int>{9, 6}))
        << "the body for end walls, a sensor for soldiers";
}

// A trigger placed on the lane, on a given layer, recording what enters it.
TriggerProbe* PlaceTrigger(kiln::World& world, int layer, const kiln::Vector3& at) {
    // The box is as wide as the lane and one unit deep. Placed at z = 10 and y = 1 it covers z
    // from 9.5 to 10.5 and y from 0 to 2, so the runner cannot pass beside it.
    kiln::GameObject* go = world.CreateGameObject("Trigger");
    go->SetLayer(layer);
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<kiln::BoxCollider>();
    box->SetTrigger(true);
    box->SetSize({5, 2, 1});
    return go->AddComponent<TriggerProbe>();
}

std::vector<int> LayersEntered(const TriggerProbe* probe) {
    std::vector<int> layers;
    for (kiln::Collider* c : probe->entered)
        layers.push_back(c->gameObject()->layer());
    // Sorting makes the result independent of the order of entry within a frame. Duplicates are
    // kept: a body that entered twice gives {9, 9, 10} and fails against {9, 10}.
    std::sort(layers.begin(), layers.end());
    return layers;
}

// Places one trigger on each of layers 0, 11 and 12, ten units apart, and reads from the layers
// that entered which pairs the play scene lets meet.
TEST_F(ContentTest, InThePlaySceneTrackObjectsMeetTheRunnerOnceAndSoldiersMeetItsSensor) {
    kiln::World world;
    LoadNewPlayer(world);
    DataContral::TestLv = 1;
    ASSERT_NE(kiln::Instantiate("Scenes/S1"), nullptr);
    world.StepFrames(3, 0.02);
    RunPlayer* player = GameContral::Inst() ? GameContral::Inst()->player : nullptr;
    ASSERT_NE(player, nullptr);

    TriggerProbe* gate = PlaceTrigger(world, 0, {0, 1, 10});
    TriggerProbe* soldiers = PlaceTrigger(world, 11, {0, 1, 20});
    TriggerProbe* reboundDoor = PlaceTrigger(world, 12, {0, 1, 30});
    world.StepFrames(2, 0.02);
    EXPECT_TRUE(gate->entered.empty()) << "nothing reaches 10 units ahead at the start";

    for (float z : {10.0f, 20.0f, 30.0f}) {
        // The body's front and the flame's first half unit both reach into the trigger.
        player->m_ZPos = z - 0.5f;
        // The runner's own z value and its transform are set to the same place, so the two agree
        // when the world steps. For the trigger at 10 that is z = 9.5, exactly its near face.
        // StartPlay is not called in this test; the positions are set by hand.
        player->transform()->SetPosition({0, 0, z - 0.5f});
        world.StepFrames(2, 0.02);
    }
    EXPECT_EQ(LayersEntered(gate), (std::vector<int>{9, 10})) << "the body once, and the flame";
    for (kiln::Collider* c : gate->entered)
        if (c->gameObject()->layer() == 9) {
            EXPECT_EQ(c->gameObject()->tag, "Player");
        }
    EXPECT_EQ(LayersEntered(soldiers), (std::vector<int>{6, 9, 10}))
        << "soldiers count the sensor on layer 6";
    EXPECT_EQ(LayersEntered(reboundDoor), (std::vector<int>{9})) << "no knock-back from a flame";
}

TEST_F(ContentTest, PlaySceneBuildsEachMapAndTheRunnerRunsAlongIt) {
    for (int n = 1; n <= kMapCount; ++n) {
        SCOPED_TRACE(MapPath(n));
        kiln::World world;
        kiln::LogCapture log;
        LoadNewPlayer(world);
        // Selects the map by number, 1 for L1, and has to be set before the scene is instantiated.
        // The name check below confirms that the choice took effect.
        DataContral::TestLv = n;
        kiln::GameObject* scene = kiln::Instantiate("Scenes/S1");
        ASSERT_NE(scene, nullptr);
        for (int i = 0; i < 10; ++i)
            world.Step(0.05);
        GameContral* level = GameContral::Inst();
        ASSERT_NE(level, nullptr);
        ASSERT_NE(level->Map, nullptr);
        EXPECT_EQ(level->Map->gameObject()->name, "L" + std::to_string(n));
        ASSERT_NE(level->player, nullptr);
        ASSERT_NE(kiln::Camera::main(), nullptr);

        level->StartPlay();
        for (int i = 0; i < 40; ++i)
            world.Step(0.05);  // two seconds at 3.5 units a second
        const kiln::Vector3 p = level->player->transform()->position();
        // Forty steps of 0.05 s at 3.5 units a second come to about 7 units, so the bound of 5
        // leaves some room for slower stretches.
        EXPECT_GT(p.z, 5);
        EXPECT_NEAR(level->player->Flamethrowers[0]->Fire->localScale().z, 1, 1e-5f)
            << "a new player's flame reaches one unit";
        EXPECT_NEAR(p.x, 0, 1e-4f);
        EXPECT_EQ(log.CountLevel(kiln::LogLevel::Error), 0u) << Errors(log);
    }
}

// What a map needs to end: the cut block, the end trigger, and a closing safe across the
// whole lane (so even a runner nobody steers walks into it).
std::string WhatAMapLacksToEnd(kiln::GameObject* map) {
    // Each missing part appends its own phrase, and an empty string means the map can end. The
    // wording and order are compared exactly by the bare map check, so change both together.
    std::string missing;
    if (map->GetComponentsInChildren<CutBlock>().empty()) missing += " a cut block;";
    bool end = false;
    for (TriggerItem* t : map->GetComponentsInChildren<TriggerItem>())
        if (t->ItemType == TriggerType::End) end = true;
    if (!end) missing += " an end trigger;";
    bool closing = false;
    for (SafeCube* safe : map->GetComponentsInChildren<SafeCube>()) {
        // One safe has to span the lane alone: one reaching from -2.4 to 2.6 does not count, and
        // two narrower ones side by side are not added up.
        const kiln::Bounds b = safe->m_Collider->bounds();
        if (b.min().x <= -kLaneHalfWidth && b.max().x >= kLaneHalfWidth) closing = true;
    }
    if (!closing) missing += " a closing safe across the lane;";
    return missing;
}

TEST_F(ContentTest, EveryMapEndsWithACutBlockAnEndTriggerAndAClosingSafe) {
    for (int n = 1; n <= kMapCount; ++n) {
        kiln::World world;
        kiln::GameObject* map = kiln::Instantiate(MapPath(n));
        ASSERT_NE(map, nullptr) << MapPath(n);
        EXPECT_EQ(WhatAMapLacksToEnd(map), "") << MapPath(n) << " has no way to end";
        CutBlock* block = map->GetComponentInChildren<CutBlock>();
        ASSERT_NE(block, nullptr);
        EXPECT_NEAR(block->LiquidEnter->position().x, kChannelX, 1e-4f)
            << MapPath(n) << ": the metal pours in from the channel";
        EXPECT_GT(block->CubeGroup->FullNum, 0) << MapPath(n);
    }
    // The check itself: a map without them is named for what it lacks.
    kiln::World world;
    kiln::GameObject* bare = world.CreateGameObject("Bare");
    // Proves that the helper can fail: without this, a helper that returned an empty string for
    // everything would pass the loop above.
    EXPECT_EQ(WhatAMapLacksToEnd(bare),
              " a cut block; an end trigger; a closing safe across the lane;");
}

// Plays each map from a new player's save with no input, and watches on the way that no cutting
// tool touches a sign.
TEST_F(ContentTest, ARunNobodySteersEndsInAResultPanelOnEveryMap) {
    for (int n = 1; n <= kMapCount; ++n) {
        SCOPED_TRACE(MapPath(n));
        kiln::World world;
        kiln::LogCapture log;
        LoadNewPlayer(world);
        // The UI root is built before the play scene, and the result panel is later looked up
        // through it.
        ASSERT_NE(kiln::Instantiate("UI/UIRoot"), nullptr);
        DataContral::TestLv = n;
        ASSERT_NE(kiln::Instantiate("Scenes/S1"), nullptr);
        world.StepFrames(40, 1.0 / 60);
        GameContral* level = GameContral::Inst();
        ASSERT_NE(level, nullptr);
        level->StartPlay();
        // A cutting tool slows the runner for whatever enters its trigger, so the trigger of a
        // sign standing before the block must have ended before the tool comes out.
        std::vector<std::string> signsTheToolsMet;
        ASSERT_NE(RunPlayer::Inst(), nullptr);
        // The tools start inactive, so the search includes inactive objects. The listeners are
        // added before the next step of the world, so they are in place for the whole run.
        for (ChildTriggerEvent* trigger :
             RunPlayer::Inst()->gameObject()->GetComponentsInChildren<ChildTriggerEvent>(true)) {
            if (!trigger->gameObject()->GetComponentInParent<CuttingHand>()) continue;
            trigger->onTriggerEnterEvent.AddListener([&signsTheToolsMet](kiln::Collider* other) {
                // The path is stored as text, so a failure can name the sign even if the object is
                // gone by the end of the run.
                if (other->gameObject()->GetComponentInParent<UI_3D>())
                    signsTheToolsMet.push_back(other->transform()->Path());
            });
        }
        const float moneyAtStart = DataContral::CurrentWorld()->Money();
        // Declared outside the loop because the failure message turns it into seconds. The limit
        // is 180 * 20 = 3600 steps of 0.05 s, or 180 s. Only the finish panel stops the loop
        // early; a run that ends any other way uses up the steps and fails the check after it.
        int frames = 0;
        // Three minutes of play at most: the track at 3.5 units a second plus the cut.
        for (; frames < 180 * 20 && !UIRoot::Inst()->Get<FinishPanel>(); ++frames)
            world.Step(0.05);
        EXPECT_NE(UIRoot::Inst()->Get<FinishPanel>(), nullptr) << "after " << frames * 0.05 << " s";
        EXPECT_GT(level->cutBlock->Rank, 0)
            << "the iron cubes' metal raised the block's rank; power " << level->cutBlock->Power;
        EXPECT_GT(DataContral::CurrentWorld()->Money(), moneyAtStart) << "cubes were cut";
        EXPECT_EQ(signsTheToolsMet, std::vector<std::string>{})
            << "signs' triggers reach the block";
        EXPECT_EQ(log.CountLevel(kiln::LogLevel::Error), 0u) << Errors(log);
    }
}
