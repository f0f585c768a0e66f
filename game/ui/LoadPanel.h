#pragma once
// The loading screen, drawn above every other panel (sort layer 1000). It animates a
// "LOADING" text and a filling bar on game time and closes itself after Show's time. When
// start-up cannot go on, ShowError puts the reason on it and keeps it open.
#include <functional>
#include <string>

#include "game/ui/BasePanel.h"
#include "kiln/core/Handle.h"
#include "kiln/routine/RoutineScheduler.h"

namespace kiln::ui {
class Image;
class Text;
}  // namespace kiln::ui

namespace meltrun {

class LoadPanel : public BasePanel {
  public:
    static constexpr const char* kClassName = "LoadPanel";
    static constexpr int kSortLayer = 1000;
    // Seconds between two changes of the loading text.
    static constexpr float kTextStep = 0.3f;
    // Seconds for the bar to fill once.
    static constexpr float kBarPeriod = 1.2f;

    kiln::Handle<kiln::ui::Text> text;  // "Image/Text"
    kiln::Handle<kiln::ui::Text> VTxt;  // "Lv"
    float value = 0;
    int num = 0;

    void Init() override;
    // Closes the panel after `time` seconds of game time, then calls `cb`. A second call
    // replaces the first one's timer; the timer closes only this panel.
    void Show(float time, std::function<void()> cb = nullptr);
    // Shows `message` in place of the loading animation and cancels the closing timer.
    void ShowError(const std::string& message);
    bool HasError() const { return hasError_; }
    // The text the animation shows after `changes` changes.
    static std::string LoadingText(int changes);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    kiln::Handle<kiln::ui::Image> barFill_;  // "Bar/Fill"
    kiln::Handle<kiln::ui::Text> errorTxt_;  // "Error"
    kiln::RoutineHandle timer_;
    float barTime_ = 0;
    bool hasError_ = false;
};

}  // namespace meltrun
