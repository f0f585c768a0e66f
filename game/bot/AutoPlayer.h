#pragma once
// The bot that plays (--autoplay): one finger that presses Start, steers the runner by
// dragging, sweeps the cut block, taps Get on the result panels when the needle is at its
// best, buys the upgrade it judges best between levels and plays on.
//
// It looks at the game as a player looks at the screen (the map's objects, the open panels,
// where the runner is) and acts only through BotFinger, i.e. the world's input queue: it
// never moves the runner or calls game code, and it draws on no random source, so a
// recording of its input replays the same run.
#include <string>
#include <string_view>

#include "game/bot/AutoPlay.h"
#include "game/bot/BotFinger.h"
#include "game/bot/TrackPlan.h"
#include "kiln/core/Handle.h"
#include "kiln/core/World.h"

namespace meltrun {

class RunPlayer;
class BasePanel;

class AutoPlayer final : public kiln::WorldService {
  public:
    explicit AutoPlayer(kiln::World& world);
    ~AutoPlayer() override;

    const TrackPlan& plan() const { return plan_; }

  private:
    void Tick();
    // Each returns true when it acted (or is waiting) this frame.
    bool OnResultPanels();
    bool OnWinPanel();
    bool BeforeStart();
    // The tutorial's detour through the free mode, and the way back to the level.
    bool FollowDetours();
    void Steer(RunPlayer& runner);
    // Taps `target` and rests `frames` frames, as a person would between taps.
    bool TapThenRest(std::string_view target, int frames);
    // Counts taps on one panel, so a tap that does nothing cannot repeat forever.
    bool MayTapOn(const kiln::Component* panel);

    kiln::World& world_;
    int hook_ = 0;
    BotFinger finger_;
    TrackPlan plan_;
    // Handles, not addresses: a new map or panel may be built where the old one was.
    kiln::Handle<kiln::Transform> plannedMap_;
    int rest_ = 0;
    kiln::Handle<const kiln::Component> tapPanel_;
    int tapsOnPanel_ = 0;
    float sweepTo_ = 1;  // which edge of the cut block the sweep heads for (+1 or -1)
    float needlePrev_ = 0;
    int needleFrames_ = 0;
};

}  // namespace meltrun
