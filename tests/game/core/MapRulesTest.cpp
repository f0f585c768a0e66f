// The map rules on small maps built here: each broken map names the file, the object and
// what is wrong.
#include <gtest/gtest.h>

#include <functional>

#include "game/core/MapRules.h"
#include "kiln/core/World.h"

using namespace meltrun;

namespace {

// A map that keeps every rule: a 40 m lane from z = -2, its finish at z = 38.
kiln::Transform* GoodMap(kiln::World& world) {
    kiln::Transform* root = world.CreateGameObject("L9")->transform();
    kiln::Transform* track = world.CreateGameObject("Track", root)->transform();
    kiln::Transform* lane = world.CreateGameObject("Lane", track)->transform();
    // The lane is placed by its centre and sized by its scale: the top lies at -0.1 + 0.2 / 2 = 0,
    // the sides at x = -2.5 and 2.5, and the far end at 18 + 40 / 2 = 38. The edges and the finish
    // below repeat these numbers, so a change to the lane has to be carried over to them.
    lane->SetPosition({0, -0.1f, 18});
    lane->SetLocalScale({5, 0.2f, 40});
    world.CreateGameObject("LaneEdgeL", track)->transform()->SetPosition({-2.5f, 0, 18});
    world.CreateGameObject("LaneEdgeR", track)->transform()->SetPosition({2.5f, 0, 18});
    world.CreateGameObject("MetalChannel", track);
    world.CreateGameObject("Finish", track)->transform()->SetPosition({0, 0, 38});
    world.CreateGameObject("Items", root);
    return root;
}

// The object must be gone before Check runs, and no world step comes in between, so it is
// destroyed immediately. A wrong path fails the test here by name; the ASSERT leaves this helper
// before the null is used.
void Remove(kiln::Transform* root, const char* path) {
    kiln::Transform* t = root->Find(path);
    ASSERT_NE(t, nullptr) << path;
    root->world().DestroyImmediate(t->gameObject());
}

}  // namespace

TEST(MapRules, AGoodMapHasNoProblems) {
    kiln::World world;
    EXPECT_TRUE(MapRules::Check(*GoodMap(world), "Map/L9").empty());
}

// Every case breaks a fresh good map in one way and expects exactly one problem. This also pins
// that one fault does not set off others: with the lane gone, the edges and the finish are not
// reported as well.
TEST(MapRules, EachBrokenRuleIsNamedWithTheFileAndTheObject) {
    struct Case {
        const char* what;
        std::function<void(kiln::Transform*)> breakIt;
        std::string objectPath;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no Track", [](kiln::Transform* m) { Remove(m, "Track"); }, "Track", "missing"},
        {"no Items", [](kiln::Transform* m) { Remove(m, "Items"); }, "Items", "missing"},
        {"no finish", [](kiln::Transform* m) { Remove(m, "Track/Finish"); }, "Track/Finish",
         "missing: the finish area"},
        {"no lane", [](kiln::Transform* m) { Remove(m, "Track/Lane"); }, "Track/Lane", "missing"},
        {"no channel", [](kiln::Transform* m) { Remove(m, "Track/MetalChannel"); },
         "Track/MetalChannel", "missing"},
        {"an edge off the lane",
         [](kiln::Transform* m) {
             // The lane is 5 wide, so its right edge belongs at 5 / 2 = 2.5.
             m->Find("Track/LaneEdgeR")->SetPosition({3, 0, 18});
         },
         "Track/LaneEdgeR", "its x is 3; it must be 2.5"},
        {"a sunken lane",
         [](kiln::Transform* m) {
             // Half the lane's height of 0.2 is added to its centre: -1 + 0.1 = -0.9.
             m->Find("Track/Lane")->SetPosition({0, -1, 18});
         },
         "Track/Lane", "its top is -0.9"},
        {"a lane that starts ahead of the runner",
         [](kiln::Transform* m) {
             // The lane now runs from 30 - 16 / 2 = 22 to 30 + 16 / 2 = 38, so only the rule about
             // its start is broken.
             m->Find("Track/Lane")->SetPosition({0, -0.1f, 30});  // still ends at the finish
             m->Find("Track/Lane")->SetLocalScale({5, 0.2f, 16});
         },
         "Track/Lane", "past the runner's start"},
        {"a finish short of the lane's end",
         [](kiln::Transform* m) {
             // The lane is untouched and still ends at 18 + 20 = 38.
             m->Find("Track/Finish")->SetPosition({0, 0, 20});
         },
         "Track/Finish", "its z (where the lane ends) is 20; it must be 38"},
        {"a flat lane",
         [](kiln::Transform* m) {
             // With no length both ends fall on z = 18, yet the finish at 38 must not be reported
             // on top of it.
             m->Find("Track/Lane")->SetLocalScale({5, 0.2f, 0});
         },
         "Track/Lane", "no length"},
    };
    for (const Case& c : cases) {
        kiln::World world;
        kiln::Transform* map = GoodMap(world);
        c.breakIt(map);
        const std::vector<MapProblem> problems = MapRules::Check(*map, "Map/L9");
        // The message is built only on failure. A list that is neither empty nor of size 1 has at
        // least two entries, so problems[1] exists there.
        ASSERT_EQ(problems.size(), 1u)
            << c.what << (problems.empty() ? "" : ": " + problems[1].ToString());
        EXPECT_EQ(problems[0].file, "Map/L9") << c.what;
        EXPECT_EQ(problems[0].objectPath, c.objectPath) << c.what;
        EXPECT_NE(problems[0].message.find(c.message), std::string::npos)
            << c.what << ": " << problems[0].ToString();
    }
}

// Both holders are absent, but the result is one problem for the whole map, not two "missing"
// ones. Its text goes straight from the file to the message, with no object path between them.
TEST(MapRules, AnEmptyMapIsOneProblemAtItsRoot) {
    kiln::World world;
    kiln::Transform* empty = world.CreateGameObject("L9")->transform();
    const std::vector<MapProblem> problems = MapRules::Check(*empty, "Map/L9");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].ToString(),
              "Map/L9: the map is empty; it needs a \"Track\" and an \"Items\" holder");
}
