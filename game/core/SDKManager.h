#pragma once
// The one place the game talks to outside services: the publisher's analytics SDK
// (readiness, level start and end), rewarded and interstitial adverts, analytics lines in
// the log, and haptics. Everything else calls these through SDKManager::Inst().
#include <any>
#include <functional>
#include <map>
#include <string>

#include "game/core/EvtDispatcher.h"
#include "kiln/core/World.h"

namespace meltrun {

class SDKManager : public kiln::Component {
  public:
    // Every analytics line starts with this.
    static constexpr const char* kEventPrefix = "KilnText:SendEvent:";

    static SDKManager* Inst() { return s_Inst.get(); }

    bool IsReadey = false;

    void Init();
    void LevelStart(int level);
    void LevelEnd(int level, bool isWin);
    void SendEvent(const std::string& s1, const std::string& s2 = "", const std::string& s3 = "",
                   const std::string& s4 = "");
    // Keyed events are accepted and dropped.
    void SendEvent(const std::string& message, const std::map<std::string, std::any>& parameters);
    void TriggerTaptic(const std::string& type);
    bool IsRewardADReady() const { return true; }
    // `value` is called exactly once: true when the reward was earned. The game's time
    // scale is 0 while the advert plays and back at 1 before `value` runs. A request while
    // an advert is showing is refused (`value(false)` at once); the showing one goes on.
    void ShowRewardAD(const std::string& evtName, std::function<void(bool)> value);
    bool IsInterstitialADReady() const { return true; }
    void ShowInterstitialAD(const std::string& evtName);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void InitAD() {}
    void OnTimeChange(const EvtParams&) {}
    void OnQuorvaneReady() { IsReadey = true; }

    static inline kiln::Handle<SDKManager> s_Inst;
};

}  // namespace meltrun
