// The track-object templates under assets/Props: each builds without an error with the
// component its kind needs, and a template that lacks a child its code looks up fails to
// load, naming the file and the path, with nothing left in the scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "game/runner/ConveyerBelt.h"
#include "game/runner/Flamethrower.h"
#include "game/runner/Gates.h"
#include "game/runner/Item.h"
#include "game/runner/Soldiers.h"
#include "game/runner/Walls.h"
#include "game/ui/UILayer.h"
#include "kiln/core/LayerNames.h"
#include "kiln/core/Log.h"
#include "tests/game/track/TrackScene.h"

using namespace meltrun;
using meltrun::testing::TrackScene;

namespace {

// Loads the track templates and checks what the game code relies on in them: the component, the
// layers and the children it looks up by path. TrackPropsTest reads the game's own asset folder,
// where a clean load must log no error or warning. BrokenPropsTest covers the failing load: it
// copies the templates, removes one child from one of them and loads that through a small map.
// There the log must hold one error, and the world must have as many objects as before.
class TrackPropsTest : public TrackScene {};

template <class T>
bool Has(kiln::GameObject* go) {
    // A null object gives false, so a template that fails to load is reported as a failed check
    // with its path instead of crashing the loop. The search includes children because the
    // component may sit below the root.
    return go && go->GetComponentInChildren<T>() != nullptr;
}

TEST_F(TrackPropsTest, EveryTemplateBuildsCleanlyWithItsComponent) {
    struct Case {
        const char* path;
        bool (*has)(kiln::GameObject*);
    };
    const Case cases[] = {
        {"Props/Gate", Has<Door>},
        {"Props/RandomGate", Has<RandomDoor>},
        {"Props/DoubleHandGate", Has<DoubleHand>},
        {"Props/Pickup", Has<Item>},
        {"Props/Diamond", Has<Item>},
        {"Props/Bomb", Has<Bomb>},
        {"Props/Trampoline", Has<TriggerItem>},
        {"Props/SnowGate", Has<TriggerItem>},
        {"Props/LaneNarrow", Has<TriggerItem>},
        {"Props/Wall", Has<Wall>},
        {"Props/EndWall", Has<EndWall>},
        {"Props/ReboundDoor", Has<ReboundDoor>},
        {"Props/SlowBelt", Has<ConveyerBelt>},
        {"Props/FastBelt", Has<ConveyerBelt>},
        {"Props/Soldiers", Has<Soldiers>},
    };
    for (const Case& c : cases) {
        // A new capture for each template keeps the counts apart, so a message is blamed on the
        // template that was just built.
        kiln::LogCapture log;
        kiln::GameObject* go = kiln::Instantiate(c.path);
        if (go) go->transform()->SetPosition({0, 0, 100});  // away from the runner
        // One frame is run so that anything logged on the first update is counted as well as what
        // is logged while building.
        Step();
        EXPECT_TRUE(c.has(go)) << c.path;
        EXPECT_EQ(log.CountLevel(kiln::LogLevel::Error), 0u) << c.path;
        EXPECT_EQ(log.CountLevel(kiln::LogLevel::Warning), 0u) << c.path;
    }
}

TEST_F(TrackPropsTest, PlaySceneNamesTheLayersTheCodeUses) {
    struct Case {
        const char* name;
        int layer;
    };
    // The numbers are constants in the code, while the names come from the PhysicsLayers scene
    // that SetUp loads. The two are kept in separate places and must agree, or contacts and ray
    // tests would look at the wrong layer.
    for (const Case c : {Case{"UI", kUILayer}, Case{"SoldierSensor", Soldiers::kSensorLayer},
                         Case{"Melt", 7}, Case{"Cube", 8}, Case{"Player", EndWall::kBodyLayer}}) {
        EXPECT_EQ(kiln::LayerNames::NameToLayer(c.name), c.layer) << c.name;
    }
    EXPECT_EQ(kiln::LayerNames::GetMask({"Melt"}), Flamethrower::kMeltLayerMask);
    // The prefab stores its layers too, so the runner's body and its sensor are compared with the
    // same constants.
    EXPECT_EQ(runner->gameObject()->layer(), EndWall::kBodyLayer);
    EXPECT_EQ(runner->transform()->Find("SoldierSensor")->gameObject()->layer(),
              Soldiers::kSensorLayer);
    // The double-hand gate takes discrete hits, so it lies where they look.
    kiln::GameObject* gate = kiln::Instantiate("Props/DoubleHandGate");
    EXPECT_EQ(gate->layer(), kiln::LayerNames::NameToLayer("Melt"));
}

}  // namespace

namespace {

// The game's templates copied to a scratch asset folder, one of them changed.
class BrokenPropsTest : public TrackScene {
  protected:
    // Builds a complete asset folder for one case and returns its root. The template is parsed,
    // changed by breakIt and written back, and a map called Fixture is added that uses it as a
    // nested prefab.
    std::filesystem::path MakeAssets(const std::string& prop,
                                     const std::function<void(nlohmann::json&)>& breakIt) {
        // The test's name is part of the path, so tests do not share a scratch folder.
        const auto root = std::filesystem::path(TEST_OUTPUT_DIR) / "broken_props" /
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Cleared first because one test calls this for several cases. Each case must start from
        // whole templates, and the recursive copy below would fail on files that already exist.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Map");
        std::filesystem::copy(meltrun::testing::GameAssetDir() + "/Props", root / "Props",
                              std::filesystem::copy_options::recursive);
        const auto file = root / "Props" / (prop + ".json");
        // The input stream is a temporary that closes at the end of this statement, before the
        // same file is opened for writing.
        nlohmann::json j = nlohmann::json::parse(std::ifstream(file));
        breakIt(j);
        std::ofstream(file) << j.dump(2);
        std::ofstream(root / "Map" / "Fixture.json") << R"({"name": "Fixture", "children": [
            {"name": "Gates", "children": [{"prefab": "Props/)" +
                                                            prop + R"(", "name": "It"}]}]})";
        return root;
    }
    // Removes the first direct child with that name and returns at once, as erasing makes the
    // iterator invalid. If the name is not there the test fails, so a renamed child cannot leave a
    // case running on an unchanged template.
    static void RemoveChild(nlohmann::json& node, const std::string& name) {
        auto& children = node["children"];
        for (auto it = children.begin(); it != children.end(); ++it) {
            if ((*it)["name"] == name) {
                children.erase(it);
                return;
            }
        }
        FAIL() << "no child " << name;
    }
};

TEST_F(BrokenPropsTest, TemplateMissingARequiredChildFailsNamingTheFileAndThePath) {
    struct Case {
        const char* prop;
        std::function<void(nlohmann::json&)> breakIt;
        const char* path;
    };
    // The last field is the text the error must contain. For a direct child it is the quoted name,
    // and for a deeper one the path the code looked up.
    const Case cases[] = {
        {"Gate", [](nlohmann::json& j) { RemoveChild(j, "Num"); }, "\"Num\""},
        {"DoubleHandGate", [](nlohmann::json& j) { RemoveChild(j, "Iron_Gate"); }, "\"Iron_Gate\""},
        {"EndWall", [](nlohmann::json& j) { RemoveChild(j, "Value"); }, "\"Value\""},
        {"SlowBelt", [](nlohmann::json& j) { RemoveChild(j, "Deceleration_zone"); },
         "Deceleration_zone/Deceleration_zone_01"},
        {"Soldiers",
         [](nlohmann::json& j) {
             // RemoveChild looks at direct children alone, so the way down to the parent of Head
             // is walked by index, five levels deep. The reference matters: a copy would leave the
             // template as it was.
             nlohmann::json& hips =
                 j["children"][0]["children"][3]["children"][0]["children"][0]["children"][0];
             RemoveChild(hips, "Head");
         },
         "Breathing_01/PlayerController/SM_Player_01/Head"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prop);
        // The root is switched for each case. SetUp points it back at the game's assets for the
        // next test.
        kiln::Resources::SetAssetRoot(MakeAssets(c.prop, c.breakIt).string());
        const size_t before = world().objectCount();
        kiln::LogCapture log;
        // The template is loaded inside a map, so its failure has to make the whole map fail, not
        // just leave a gap in it.
        EXPECT_EQ(kiln::Instantiate("Map/Fixture"), nullptr);
        EXPECT_EQ(world().objectCount(), before) << "nothing half-built";
        // A fatal check, because the next line reads the last captured line, which needs the log
        // to have one.
        ASSERT_EQ(log.CountLevel(kiln::LogLevel::Error), 1u);
        const std::string& error = log.lines().back().text;
        // The error has to name the template's own file, although the load was asked for by the
        // name of the map.
        EXPECT_NE(error.find(std::string("Props/") + c.prop + ".json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
    }
}

}  // namespace
