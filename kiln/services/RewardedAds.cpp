/*
 * Runs one simulated advert at a time against real time. Show stores the callback and the end
 * time, a per-frame hook updates the countdown, and both expiry and Close end in Finish, which
 * tells the presenter first and the caller second.
 */
#include "kiln/services/RewardedAds.h"

#include "kiln/core/Log.h"

namespace kiln {

RewardedAds::RewardedAds(World& world) : world_(world) {
    hook_ = world_.AddHook(FramePhase::Input, [this] { Tick(); });
}

RewardedAds::~RewardedAds() {
    world_.RemoveHook(hook_);
}

void RewardedAds::Show(const std::string& placement, Callback done) {
    if (state_.showing) {
        Log::Warning("RewardedAds: an advert is already playing; \"", placement, "\" refused");
        if (done) done(false);
        return;
    }
    Log::Info("RewardedAds: showing \"", placement, "\"");
    state_ = {placement, duration_, true};
    done_ = std::move(done);
    endsAt_ = world_.realtimeSinceStartup() + duration_;
    if (presenter_) presenter_(state_);
}

void RewardedAds::Close() {
    if (state_.showing) Finish(false);
}

void RewardedAds::Tick() {
    if (!state_.showing) return;
    // Clamped for late frames: with the end at 12.0 and the clock at 12.4 this gives 0, not -0.4.
    state_.remainingSeconds = std::max(0.0, endsAt_ - world_.realtimeSinceStartup());
    if (state_.remainingSeconds <= 0) {
        Finish(outcome_ == AdOutcome::Earned);
    } else if (presenter_) {
        presenter_(state_);
    }
}

void RewardedAds::Finish(bool earned) {
    Log::Info("RewardedAds: \"", state_.placement, "\" ", earned ? "earned" : "not earned");
    state_.showing = false;
    state_.remainingSeconds = 0;
    if (presenter_) presenter_(state_);
    // Moved out before the call, so `done` may call Show again without its new callback being
    // cleared here.
    Callback done = std::move(done_);
    done_ = nullptr;
    if (done) done(earned);
}

}  // namespace kiln
