// The bot's reading of the level it is in.
#include <gtest/gtest.h>

#include "game/bot/AutoPlay.h"
#include "game/bot/AutoPlayer.h"
#include "game/core/GameContral.h"
#include "game/runner/Item.h"
#include "kiln/core/GameObject.h"
#include "kiln/core/Log.h"
#include "kiln/physics/Colliders.h"

namespace meltrun {
namespace {

// Every map built is read afresh, even when the new map object sits where the last one was
// freed: a plan of the old map's objects would leave the bot holding still for a level.
TEST(AutoPlayer, PlansEachMapBuiltEvenAtTheOldMapsAddress) {
    kiln::World world;
    kiln::LogCapture quiet;  // the level has no runner here, and says so
    auto* contral = world.CreateGameObject("S1")->AddComponent<GameContral>();
    contral->SetEnabled(false);  // the test builds the maps
    EnableAutoPlay(world);
    const AutoPlayer& bot = world.GetService<AutoPlayer>();

    kiln::GameObject* empty = world.CreateGameObject("Map");
    const void* first = empty->transform();
    contral->Map = empty->transform();
    world.Step(1.0 / 60.0);
    EXPECT_TRUE(bot.plan().features().empty());
    contral->Map = nullptr;
    world.DestroyImmediate(empty);

    kiln::GameObject* map = world.CreateGameObject("Map");
    kiln::GameObject* pickup = world.CreateGameObject("Pickup");
    pickup->transform()->SetParent(map->transform());
    pickup->transform()->SetLocalPosition({1, 0, 10});
    pickup->AddComponent<kiln::BoxCollider>()->SetTrigger(true);
    pickup->AddComponent<Item>();
    contral->Map = map->transform();
    world.Step(1.0 / 60.0);
    ASSERT_EQ(bot.plan().features().size(), 1u);
    EXPECT_EQ(bot.plan().features()[0].item.get(), pickup->GetComponent<Item>());
    RecordProperty("mapAtTheOldAddress", map->transform() == first ? "yes" : "no");
}

}  // namespace
}  // namespace meltrun
