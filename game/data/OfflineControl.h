#pragma once
// Offline earnings: keeps a clock mark in PlayerInfo.OfflineTime that follows the wall clock
// once a second while the game runs, and when the game comes back to the foreground offers
// the offline panel for the time it was away (more than 5 minutes).
//
// It lives on the persistent driver's object. GameSupport::Init runs the first check once
// the records are loaded; every later gain of focus runs it again. A mark that cannot be a
// real past time (negative, or later than now: the clock was set back, or the save is
// corrupt) offers nothing and is replaced by a fresh one.
#include "game/core/EvtDispatcher.h"
#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"
#include "kiln/routine/RoutineScheduler.h"

namespace meltrun {

class OfflineControl : public kiln::Component {
  public:
    // Time away (minutes) that must be exceeded for the offer.
    static constexpr double kMinMinutes = 5;
    // While a tutorial runs the offer waits in steps of this many seconds ...
    static constexpr float kWaitStep = 0.2f;
    // ... at most this many times, and is dropped after that.
    static constexpr int kMaxWaits = 50;

    static OfflineControl* Inst() { return s_Inst.get(); }

    // Checks the time away, offers the panel if due, then takes a fresh mark and keeps
    // marking every second. Does nothing (logged) before the records are loaded.
    void Init();
    // Minutes from the stored mark to now (negative for a mark in the future).
    double GetOfflineTime() const;
    // True while an offer waits to be shown.
    bool IsWaitingToShow() const { return IShowOfffLinePanel.IsRunning(); }

    void OnApplicationFocus(bool focused) override;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void SaveTime(const EvtParams& obj = {});
    void Show(float time);
    kiln::Routine IShow(float time);

    kiln::RoutineHandle IShowOfffLinePanel;
    static inline kiln::Handle<OfflineControl> s_Inst;
};

}  // namespace meltrun
