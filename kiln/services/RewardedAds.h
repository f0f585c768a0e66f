#pragma once
// Stand-in for the rewarded-advert service: a simulated advert that counts down in real
// time (the game freezes its own time while it plays) and then reports whether the
// reward was earned. Tests and bots script the outcome; a presenter (the game's
// countdown panel) is told when an advert opens, ticks and closes.
#include <functional>
#include <string>

#include "kiln/core/World.h"

namespace kiln {

enum class AdOutcome { Earned, NotEarned };

struct AdState {
    std::string placement;
    double remainingSeconds = 0;
    bool showing = false;
};

class RewardedAds : public WorldService {
  public:
    using Callback = std::function<void(bool earned)>;
    using Presenter = std::function<void(const AdState&)>;

    explicit RewardedAds(World& world);
    ~RewardedAds() override;

    bool IsReady() const { return true; }
    // Starts an advert; `done` is called exactly once. A second request while one plays
    // is answered "not earned" at once.
    void Show(const std::string& placement, Callback done);
    // Ends the playing advert early without the reward (the player closed it).
    void Close();

    bool isShowing() const { return state_.showing; }
    const AdState& state() const { return state_; }

    void SetDurationSeconds(double seconds) { duration_ = seconds < 0 ? 0 : seconds; }
    void SetScriptedOutcome(AdOutcome outcome) { outcome_ = outcome; }
    void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

  private:
    void Tick();
    void Finish(bool earned);

    World& world_;
    AdState state_;
    Callback done_;
    Presenter presenter_;
    double endsAt_ = 0;
    double duration_ = 3.0;
    AdOutcome outcome_ = AdOutcome::Earned;
    int hook_ = 0;
};

}  // namespace kiln
