#pragma once
// The game's own UI root and templates over a fresh player record kept in a save folder of
// the test's own, the build's configuration tables, and a clock the test sets
// (DataContral::NowTime).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "UiTestWorld.h"
#include "game/data/DataContral.h"
#include "kiln/storage/SaveStore.h"
#include "kiln/ui/EventSystem.h"

namespace meltrun::test {

class PlayerUiWorld : public UiWorld {
  protected:
    // 2026-12-24 12:00 UTC, in milliseconds.
    static constexpr int64_t kNoon = 1798113600000;
    static constexpr int64_t kMinute = 60000;

    void SetUp() override {
        UiWorld::SetUp();
        // Tests run in parallel processes: each gets a folder of its own.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        saves = std::string(TEST_OUTPUT_DIR) + "/" + info->test_suite_name() + "-" + info->name();
        std::filesystem::remove_all(saves);
        store_ = std::make_unique<kiln::SaveStore>(saves);
        DataContral::SetStore(store_.get());
        DataContral::SetNowTimeSource([this] { return now; });
        // The main panel's upgrade cards read the tables the build generated.
        std::string error;
        ASSERT_TRUE(
            DataContral::LoadGameConfigurationsFrom(DataContral::GameConfigurationsPath(), &error))
            << error;
        DataContral::playerData = std::make_unique<PlayerInfo>();
        DataContral::playerData->InitDefault();
        DataContral::Player = std::make_unique<PlayerModel>(DataContral::playerData.get());
        DataContral::gameData = std::make_unique<GameData>();
        DataContral::gameData->InitDefault();
        // Taps come only from the test.
        kiln::ui::EventSystem::current()->readsInput = false;
        root = MakeRootFromTemplate();
        ASSERT_NE(root, nullptr);
    }
    void TearDown() override {
        UiWorld::TearDown();
        DataContral::Reset();
    }
    PlayerInfo& player() { return *DataContral::playerData; }
    float Money() const { return DataContral::playerData->WorldInfos[0].Money; }
    void Frames(int n, double dt = 1.0 / 60) { world->StepFrames(n, dt); }
    // Presses and releases at the centre of `t` through the event system, as a finger would.
    void Tap(kiln::Transform* t) {
        ASSERT_NE(t, nullptr);
        Layout();
        const kiln::Rect r = ScreenRectOf(t);
        TapAt({r.x + r.width / 2, r.y + r.height / 2});
    }
    void TapAt(kiln::Vector2 p) {
        auto* events = kiln::ui::EventSystem::current();
        events->PointerDown(p);
        events->PointerUp(p);
    }

    UIRoot* root = nullptr;
    int64_t now = kNoon;
    std::string saves;

  private:
    std::unique_ptr<kiln::SaveStore> store_;
};

}  // namespace meltrun::test
