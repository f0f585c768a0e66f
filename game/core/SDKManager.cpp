/*
 * Connects the game to the publisher SDK, adverts, haptics and event logging. Awake prepares the
 * services and their callbacks, and Init then starts the SDK; S0 waits on IsReadey before it goes
 * on. During play, level results go to the SDK, named events go to the log, and a rewarded advert
 * freezes game time until its callback reports whether the reward was earned.
 */
#include "game/core/SDKManager.h"

#include <filesystem>

#include "game/data/DataContral.h"
#include "game/ui/ADPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Log.h"
#include "kiln/core/Time.h"
#include "kiln/services/Haptics.h"
#include "kiln/services/PublisherSdk.h"
#include "kiln/services/RewardedAds.h"

namespace meltrun {

void SDKManager::Awake() {
    s_Inst = this;
    IsReadey = false;
    // Created in the start scene, but play code reaches it for the whole run.
    world().DontDestroyOnLoad(gameObject());
    auto& sdk = world().GetService<kiln::PublisherSdk>();
    // The SDK's notifications go next to the saves, one JSON object per line.
    if (sdk.analyticsFile().empty())
        sdk.SetAnalyticsFile(
            (std::filesystem::path(DataContral::Store().folder()) / "analytics.jsonl").string());
    // The desktop advert is a countdown panel over the game.
    world().GetService<kiln::RewardedAds>().SetPresenter([](const kiln::AdState& state) {
        // The presenter captures nothing and looks the UI up on each call, so it holds no pointer
        // to a root that may have been replaced.
        UIRoot* root = UIRoot::Inst();
        if (!root) return;
        if (!state.showing) {
            root->Close<ADPanel>();
        } else if (ADPanel* panel = root->Add<ADPanel>()) {
            panel->SetRemaining(state.remainingSeconds);
        }
    });
    // The SDK may keep this listener longer than the manager lives, so it holds a handle and not a
    // bare `this`.
    sdk.AddReadyListener([h = kiln::Handle<SDKManager>(this)] {
        if (h) h->OnQuorvaneReady();
    });
}

// Removal names the same object and method as the AddListener call in Init, so the two must be
// changed together.
void SDKManager::OnDestroy() {
    EvtDispatcher::RemoveListener(Events::OnTimeChange,
                                  EvtListener::Of(this, &SDKManager::OnTimeChange));
}

// Expects Awake to have run, since that is where the analytics file and the ready listener are set
// up. The time listener is added before the SDK starts.
void SDKManager::Init() {
    EvtDispatcher::AddListener(Events::OnTimeChange,
                               EvtListener::Of(this, &SDKManager::OnTimeChange));
    world().GetService<kiln::PublisherSdk>().Initialize();
}

void SDKManager::LevelStart(int level) {
    kiln::Log::Info(kEventPrefix, level, "LevelStart");
    world().GetService<kiln::PublisherSdk>().LevelStarted(level);
}

void SDKManager::LevelEnd(int level, bool isWin) {
    kiln::Log::Info(kEventPrefix, level, "LevelEnd-", isWin ? "Win" : "Fail");
    auto& sdk = world().GetService<kiln::PublisherSdk>();
    if (isWin) {
        sdk.LevelCompleted(level);
    } else {
        sdk.LevelFailed(level);
    }
}

// Builds one log line, skipping empty parts with their colon: "RewardAD", "Adclick", "Revive"
// gives the prefix followed by "RewardAD:Adclick:Revive".
void SDKManager::SendEvent(const std::string& s1, const std::string& s2, const std::string& s3,
                           const std::string& s4) {
    std::string line = kEventPrefix + s1;
    for (const std::string* part : {&s2, &s3, &s4})
        if (!part->empty()) line += ":" + *part;
    kiln::Log::Info(line);
}

void SDKManager::SendEvent(const std::string&, const std::map<std::string, std::any>&) {}

// Names must match exactly, in lower case; an unknown one is ignored without a message.
void SDKManager::TriggerTaptic(const std::string& type) {
    // Missing player data means no vibration, whereas SFX::ShowSound still plays in that case.
    if (!DataContral::playerData || !DataContral::playerData->HasVibrations) return;
    using kiln::HapticFeedback;
    static const std::pair<const char*, HapticFeedback> kNames[] = {
        {"warning", HapticFeedback::Warning},     {"failure", HapticFeedback::Failure},
        {"success", HapticFeedback::Success},     {"light", HapticFeedback::LightImpact},
        {"medium", HapticFeedback::MediumImpact}, {"heavy", HapticFeedback::HeavyImpact},
        {"default", HapticFeedback::Default},     {"vibrate", HapticFeedback::Vibrate},
        {"selection", HapticFeedback::Selection},
    };
    for (const auto& [name, feedback] : kNames) {
        if (type == name) {
            kiln::Haptics::Play(feedback);
            return;
        }
    }
}

// `value` may be empty. Otherwise it gets false at once when another advert is showing, or the
// advert's outcome later.
void SDKManager::ShowRewardAD(const std::string& evtName, std::function<void(bool)> value) {
    auto& ads = world().GetService<kiln::RewardedAds>();
    if (ads.isShowing()) {
        // The advert on screen keeps the game frozen and its own reward; this one is refused.
        kiln::Log::Warning("SDKManager.ShowRewardAD(\"", evtName, "\"): the advert \"",
                           ads.state().placement, "\" is still showing; no second one");
        // Returns before the time scale is touched, so the refusal does not disturb the freeze of
        // the advert on screen.
        if (value) value(false);
        return;
    }
    SendEvent("RewardAD", "Adclick", evtName);
    kiln::Time::SetTimeScale(0);
    // The callback is captured by copy because the advert ends long after this call returns. Time
    // runs again before `value` is called, so the reward code does not start in a frozen game.
    ads.Show(evtName, [value](bool earned) {
        kiln::Time::SetTimeScale(1);
        if (value) value(earned);
    });
}

// The event is logged from level 3 on; at lower levels, or without player data, nothing happens.
void SDKManager::ShowInterstitialAD(const std::string& evtName) {
    if (DataContral::playerData && DataContral::playerData->Level > 2)
        SendEvent("Interstitial", "Adclick", evtName);
}

}  // namespace meltrun
