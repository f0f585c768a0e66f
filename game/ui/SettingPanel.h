#pragma once
// The settings: music and vibration switches, the version, the privacy and terms links and
// the way into the debug panel.
//
// A switch is a button whose own image is the track; its first child is the knob, whose
// first child is the "off" picture and second child the "on" picture.
#include "game/ui/BasePanel.h"
#include "game/ui/ButtonListeners.h"
#include "kiln/core/Handle.h"

namespace kiln::ui {
class Button;
class Text;
}  // namespace kiln::ui

namespace meltrun {

class SettingPanel : public BasePanel {
  public:
    static constexpr const char* kClassName = "SettingPanel";
    // Where the knob sits, in local x, when the switch is on (off: the negative).
    static constexpr float kKnobX = 30;
    // Seconds a switch takes to flip when tapped.
    static constexpr float kSwitchTime = 0.5f;

    kiln::Handle<kiln::ui::Button> CloseBtn;       // "Root/Close"
    kiln::Handle<kiln::ui::Button> MusicBtn;       // "Root/MusicBtn"
    kiln::Handle<kiln::ui::Button> VibrationtBtn;  // "Root/VibrationtBtn"
    kiln::Handle<kiln::ui::Button> PrivacyBtn;     // "Root/Privacy"
    kiln::Handle<kiln::ui::Button> TermsBtn;       // "Root/Terms"
    kiln::Handle<kiln::ui::Button> Debug;          // "Root/Debug"
    kiln::Handle<kiln::ui::Text> LVTxt;            // "Root/LV"

    void Init() override;
    void Close() override;
    void CloseBtnCB() override;
    // Shows a switch as on or off, animated over `_time` seconds (0: at once).
    void SetButtonOnOff(bool isOn, kiln::ui::Button* _btn, float _time = kSwitchTime);

    void MusicBtnCB();
    void VibrationtBtnCB();
    void PrivacyBtnCB();
    void TermsBtnCB();
    void DebugBtnCB();

  protected:
    void Awake() override;

  private:
    ButtonListeners listeners_;
};

}  // namespace meltrun
