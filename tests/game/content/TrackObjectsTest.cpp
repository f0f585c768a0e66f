// What every map offers on its track: gates of each stat, locked and open, gains and losses,
// a double-hand gate and money pickups, all inside the lane.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "game/core/CoreComponents.h"
#include "game/runner/Gates.h"
#include "game/runner/Item.h"
#include "kiln/assets/EngineComponents.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/World.h"

using namespace meltrun;

// Each map gets its own world, set and flags, so each of the five must offer the whole mix by
// itself; what one map lacks cannot be made up by another. No frame is stepped, so doors are
// checked with the values they have right after Instantiate.
TEST(TrackObjects, EveryMapOffersEachStatLockedAndOpenGainAndLossDoubleHandAndPickups) {
    kiln::RegisterEngineComponents();
    RegisterGameComponents();
    kiln::Resources::SetAssetRoot(std::string(TEST_DATA_DIR) + "/../../assets");
    for (int n = 1; n <= 5; ++n) {
        const std::string map = "Map/L" + std::to_string(n);
        SCOPED_TRACE(map);
        kiln::World world;
        kiln::GameObject* root = kiln::Instantiate(map);
        // The root is dereferenced below, so a null has to end the test here; maps after the
        // failing one are then not checked.
        ASSERT_NE(root, nullptr);
        std::set<DoorType> stats;
        bool locked = false, open = false, gain = false, loss = false;
        for (Door* door : root->GetComponentsInChildren<Door>()) {
            if (dynamic_cast<RandomDoor*>(door)) continue;  // its value is drawn at start
            // The conditionals below pick which flag to set: a door with MaxValue 5 and Value -2
            // marks locked and loss. Zero means open for MaxValue and counts as loss for Value.
            stats.insert(door->doorType);
            (door->MaxValue > 0 ? locked : open) = true;
            (door->Value > 0 ? gain : loss) = true;
            EXPECT_LE(std::fabs(door->transform()->position().x), 1.5f) << door->name();
        }
        EXPECT_EQ(stats.size(), 3u) << "Power, Speed and Length";
        EXPECT_TRUE(locked);
        EXPECT_TRUE(open);
        EXPECT_TRUE(gain);
        EXPECT_TRUE(loss);
        EXPECT_FALSE(root->GetComponentsInChildren<DoubleHand>().empty());
        int pickups = 0;
        for (Item* item : root->GetComponentsInChildren<Item>())
            if (item->ItemType == TriggerType::Diamond && item->Value > 0) ++pickups;
        EXPECT_GT(pickups, 0);
    }
}
