/*
 * Shows the player's music and vibration choices as sliding switches and flips them on a tap. Init
 * hooks up the buttons and draws both switches at once from the player record; a tap changes the
 * record first and then animates the switch to match. SetButtonOnOff does the drawing for both
 * cases, moving the knob itself and leaving track and pictures to TweenColor. Without a player
 * record the switches keep their look and taps on them do nothing.
 */
#include "game/ui/SettingPanel.h"

#include "game/core/SFX.h"
#include "game/data/DataContral.h"
#include "game/ui/AppVersion.h"
#include "game/ui/DebugPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Log.h"
#include "kiln/tween/Tweens.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Graphic.h"
#include "kiln/ui/Text.h"

namespace meltrun {
namespace {

const kiln::Color kTrackOn{34 / 255.0f, 212 / 255.0f, 95 / 255.0f, 1};
const kiln::Color kTrackOff{144 / 255.0f, 148 / 255.0f, 160 / 255.0f, 1};

// Tweens `graphic`'s colour (or only its alpha) over `time`; 0 sets it at once.
void TweenColor(kiln::ui::Graphic* graphic, kiln::Color end, bool alphaOnly, float time) {
    if (!graphic) return;
    // A quick second tap may find the last fade still running; left alive, the two would write the
    // colour against each other. SetTarget below ties the tween to the graphic so that this call
    // finds it.
    kiln::tween::Kill(graphic);
    if (alphaOnly) {
        // Keeps the graphic's present red, green and blue, so the caller's white only carries the
        // alpha.
        kiln::Color c = graphic->color();
        c.a = end.a;
        end = c;
    }
    if (time <= 0) {
        graphic->SetColor(end);
        return;
    }
    // The tween can outlive the graphic, so its getter and setter go through a handle rather than
    // the raw pointer.
    kiln::Handle<kiln::ui::Graphic> g(graphic);
    kiln::tween::DOColor([g] { return g ? g->color() : kiln::Color::White(); },
                         [g](kiln::Color c) {
                             if (g) g->SetColor(c);
                         },
                         end, time)
        .SetTarget(graphic);
}

kiln::ui::Graphic* GraphicOf(kiln::Transform* t) {
    return t ? t->gameObject()->GetComponent<kiln::ui::Graphic>() : nullptr;
}

}  // namespace

void SettingPanel::Awake() {
    CloseBtn = FindWidget<kiln::ui::Button>("Root/Close");
    MusicBtn = FindWidget<kiln::ui::Button>("Root/MusicBtn");
    VibrationtBtn = FindWidget<kiln::ui::Button>("Root/VibrationtBtn");
    PrivacyBtn = FindWidget<kiln::ui::Button>("Root/Privacy");
    TermsBtn = FindWidget<kiln::ui::Button>("Root/Terms");
    Debug = FindWidget<kiln::ui::Button>("Root/Debug");
    LVTxt = FindWidget<kiln::ui::Text>("Root/LV");
}

void SettingPanel::Init() {
    BasePanel::Init();
    listeners_.Add(CloseBtn, [this] { CloseBtnCB(); });
    listeners_.Add(PrivacyBtn, [this] { PrivacyBtnCB(); });
    listeners_.Add(TermsBtn, [this] { TermsBtnCB(); });
    listeners_.Add(Debug, [this] { DebugBtnCB(); });
    listeners_.Add(MusicBtn, [this] { MusicBtnCB(); });
    listeners_.Add(VibrationtBtn, [this] { VibrationtBtnCB(); });
    if (LVTxt) LVTxt->SetText(std::string("V ") + kAppVersion);
    if (const PlayerInfo* player = DataContral::playerData.get()) {
        // Time 0 places the switch without animation, so the panel opens already showing the
        // stored state.
        SetButtonOnOff(player->HasMusic, MusicBtn.get(), 0);
        SetButtonOnOff(player->HasVibrations, VibrationtBtn.get(), 0);
    }
}

void SettingPanel::Close() {
    listeners_.RemoveAll();
}

void SettingPanel::CloseBtnCB() {
    if (UIRoot* root = UIRoot::Inst()) root->Close<SettingPanel>();
}

void SettingPanel::SetButtonOnOff(bool isOn, kiln::ui::Button* _btn, float _time) {
    if (!_btn) return;
    kiln::Transform* btn = _btn->transform();
    // The track is coloured before the knob is looked for, so a switch with a missing knob still
    // shows its state by colour.
    TweenColor(GraphicOf(btn), isOn ? kTrackOn : kTrackOff, false, _time);
    if (btn->childCount() < 1) {
        kiln::Log::Error(name(), ": the switch \"", _btn->name(), "\" has no knob");
        return;
    }
    kiln::Transform* knob = btn->GetChild(0);
    // On puts the knob at x = 30, off at -30; y and z stay as they are.
    const float x = isOn ? kKnobX : -kKnobX;
    kiln::tween::Kill(knob);
    if (_time <= 0) {
        kiln::Vector3 p = knob->localPosition();
        p.x = x;
        knob->SetLocalPosition(p);
    } else {
        kiln::tween::DOLocalMoveX(knob, x, _time);
    }
    if (knob->childCount() < 2) {
        kiln::Log::Error(name(), ": the switch \"", _btn->name(),
                         "\" lacks its off and on pictures");
        return;
    }
    // The two pictures cross-fade: on takes "off" to alpha 0 and "on" to alpha 1, and off does the
    // reverse.
    TweenColor(GraphicOf(knob->GetChild(0)), kiln::Color{1, 1, 1, isOn ? 0.0f : 1.0f}, true, _time);
    TweenColor(GraphicOf(knob->GetChild(1)), kiln::Color{1, 1, 1, isOn ? 1.0f : 0.0f}, true, _time);
}

void SettingPanel::MusicBtnCB() {
    PlayerInfo* player = DataContral::playerData.get();
    if (!player) return;
    player->HasMusic = !player->HasMusic;
    // Only switching off acts on sound here, cutting what is playing; switching on starts nothing
    // by itself.
    if (!player->HasMusic) SFX::StopAll();
    SetButtonOnOff(player->HasMusic, MusicBtn.get(), kSwitchTime);
}

void SettingPanel::VibrationtBtnCB() {
    PlayerInfo* player = DataContral::playerData.get();
    if (!player) return;
    player->HasVibrations = !player->HasVibrations;
    SetButtonOnOff(player->HasVibrations, VibrationtBtn.get(), kSwitchTime);
}

// The game has no documents of its own to open yet; the links only report the tap.
void SettingPanel::PrivacyBtnCB() {
    kiln::Log::Info("SettingPanel: privacy policy");
}

void SettingPanel::TermsBtnCB() {
    kiln::Log::Info("SettingPanel: terms of use");
}

void SettingPanel::DebugBtnCB() {
    if (UIRoot* root = UIRoot::Inst()) root->Add<DebugPanel>();
}

}  // namespace meltrun
