#include "kiln/tween/TweenManager.h"

#include <algorithm>

namespace kiln {

using tween_detail::TweenState;

TweenManager::TweenManager(World& world) : world_(world) {
    tweens_.reserve(kTweensReserve);
    hookId_ = world_.AddHook(FramePhase::Tweens, [this] { Tick(); });
}

TweenManager::~TweenManager() {
    world_.RemoveHook(hookId_);
}

void TweenManager::Add(std::shared_ptr<TweenState> state) {
    state->manager = this;
    state->createdFrame = world_.time().frameCount;
    tweens_.push_back(std::move(state));
}

void TweenManager::End(TweenState& tween, bool complete) {
    if (tween.killed) return;
    if (complete) tween.GotoEnd();
    tween.killed = true;
}

static bool IsRoot(const TweenState& t) {
    return !t.killed && !t.parent;
}

size_t TweenManager::Kill(const void* target, bool complete) {
    size_t n = 0;
    // Only the tweens that exist now: completion callbacks may start new ones on the target.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<TweenState> t = tweens_[i];
        if (!IsRoot(*t) || t->target != target) continue;
        End(*t, complete);
        ++n;
    }
    return n;
}

size_t TweenManager::Pause(const void* target) {
    size_t n = 0;
    for (auto& t : tweens_)
        if (IsRoot(*t) && t->target == target && !t->paused) {
            t->paused = true;
            ++n;
        }
    return n;
}

size_t TweenManager::Play(const void* target) {
    size_t n = 0;
    for (auto& t : tweens_)
        if (IsRoot(*t) && t->target == target && t->paused) {
            t->paused = false;
            ++n;
        }
    return n;
}

bool TweenManager::IsTweening(const void* target) const {
    for (auto& t : tweens_)
        if (IsRoot(*t) && t->target == target && !t->TargetGone()) return true;
    return false;
}

void TweenManager::KillAll(bool complete) {
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<TweenState> t = tweens_[i];
        if (IsRoot(*t)) End(*t, complete);
    }
}

size_t TweenManager::activeCount() const {
    size_t n = 0;
    for (auto& t : tweens_)
        n += IsRoot(*t) && !t->TargetGone() ? 1 : 0;
    return n;
}

void TweenManager::Tick() {
    const TimeState& time = world_.time();
    // Index loop: callbacks may create tweens (appended; they start next frame). Nothing is
    // erased before the loop ends, so the raw pointer stays valid through callbacks.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        TweenState* t = tweens_[i].get();
        if (!IsRoot(*t)) continue;
        if (t->TargetGone()) {
            t->killed = true;  // quietly: the target is gone, and so may be its callbacks' owner
            continue;
        }
        if (t->paused || t->createdFrame >= time.frameCount) continue;
        t->elapsed += t->unscaledTime ? time.unscaledDeltaTime : time.deltaTime;
        if (t->Goto(t->elapsed)) t->killed = true;
    }
    std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& t) { return !IsRoot(*t); });
}

}  // namespace kiln
