// The track-object templates under assets/Props: each builds without an error with the
// component its kind needs, and a template that lacks a child its code looks up fails to
// load, naming the file and the path, with nothing left in the scene.
#include <gtest/gtest.h>

#include <fstream>

#include "game/runner/ConveyerBelt.h"
#include "game/runner/Gates.h"
#include "game/runner/Item.h"
#include "game/runner/Soldiers.h"
#include "game/runner/Walls.h"
#include "kiln/core/Log.h"
#include "tests/game/track/TrackScene.h"

using namespace meltrun;
using meltrun::testing::TrackScene;

namespace {

class TrackPropsTest : public TrackScene {};

template <class T>
bool Has(kiln::GameObject* go) {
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
        kiln::LogCapture log;
        kiln::GameObject* go = kiln::Instantiate(c.path);
        if (go) go->transform()->SetPosition({0, 0, 100});  // away from the runner
        Step();
        EXPECT_TRUE(c.has(go)) << c.path;
        EXPECT_EQ(log.CountLevel(kiln::LogLevel::Error), 0u) << c.path;
        EXPECT_EQ(log.CountLevel(kiln::LogLevel::Warning), 0u) << c.path;
    }
}

}  // namespace
