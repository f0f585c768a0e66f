#pragma once
// Advances the tweens of one World in FramePhase::Tweens (after routines, before LateUpdate).
// Most code uses the functions in Tweens.h; this is the per-world service behind them.
//
// A tween advances from the frame after the one it was created in, by that frame's
// deltaTime (or unscaledDeltaTime when it asked for real time). Finished and killed tweens
// are dropped at the end of the pass. A tween whose target Object was destroyed is dropped
// without any callback.
#include <memory>
#include <vector>

#include "kiln/core/World.h"
#include "kiln/routine/BlockPool.h"
#include "kiln/tween/TweenState.h"

namespace kiln {

class TweenManager : public WorldService {
  public:
    explicit TweenManager(World& world);
    ~TweenManager() override;

    // A new root tween of type S, with the default ease, playing. States come from the
    // routines' block pool: tweens started on every hit need no heap once warm.
    template <class S>
    std::shared_ptr<S> Create() {
        auto state = std::allocate_shared<S>(routine_detail::PoolAllocator<S>{});
        state->ease = DefaultEase();
        Add(state);
        return state;
    }

    // By target: root tweens whose target is `target` (an engine Object or any id pointer).
    // Each returns how many tweens it touched.
    size_t Kill(const void* target, bool complete = false);
    size_t Complete(const void* target) { return Kill(target, true); }
    size_t Pause(const void* target);
    size_t Play(const void* target);
    bool IsTweening(const void* target) const;
    void KillAll(bool complete = false);

    // Playing or paused root tweens (a sequence counts once).
    size_t activeCount() const;
    World& world() const { return world_; }

    // Ends one tween, optionally jumping to its end first (which calls its OnComplete).
    static void End(tween_detail::TweenState& tween, bool complete);

  private:
    // Room for the tweens of a busy moment from the start, so the list does not grow in
    // the middle of a level.
    static constexpr size_t kTweensReserve = 256;

    void Add(std::shared_ptr<tween_detail::TweenState> state);
    void Tick();

    World& world_;
    std::vector<std::shared_ptr<tween_detail::TweenState>> tweens_;
    int hookId_ = 0;
};

}  // namespace kiln
