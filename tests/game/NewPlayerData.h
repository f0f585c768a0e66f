#pragma once
// What most game tests start from: the game's own assets folder, and the shipped tables with
// a new player's records, loaded into a fresh save folder as the start scene loads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/data/DataContral.h"
#include "kiln/core/World.h"
#include "kiln/storage/SaveStore.h"

namespace meltrun::testing {

inline std::string GameAssetDir() {
    return std::string(TEST_DATA_DIR) + "/../../assets";
}

// Loads the data through `world`'s frames and returns the store it reads and writes, which
// must outlive the data. The folder is `group`/<test name> below the test output: ctest runs
// the tests of a file side by side.
inline std::unique_ptr<kiln::SaveStore> LoadNewPlayerData(kiln::World& world,
                                                          const std::string& group) {
    const auto folder = std::filesystem::path(TEST_OUTPUT_DIR) / group /
                        ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder);
    auto store = std::make_unique<kiln::SaveStore>(folder.string());
    DataContral::SetStore(store.get());
    bool loaded = false;
    DataContral::LoadData([&loaded] { loaded = true; });
    for (int i = 0; i < 10 && !loaded; ++i)
        world.Step(1.0 / 60);
    EXPECT_TRUE(loaded) << "the new player's data did not load in 10 frames";
    EXPECT_NE(DataContral::CurrentWorld(), nullptr);
    return store;
}

}  // namespace meltrun::testing
