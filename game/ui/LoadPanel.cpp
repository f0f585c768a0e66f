/*
 * Update drives two independent clocks, one for the text and one for the bar, while Show hands the
 * closing to a ToolManager timer. ShowError stops both the animation and that timer, and later
 * Show calls then return without running their callback.
 */
#include "game/ui/LoadPanel.h"

#include <cmath>

#include "game/core/ToolManager.h"
#include "game/ui/AppVersion.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Time.h"
#include "kiln/ui/Image.h"
#include "kiln/ui/Text.h"

namespace meltrun {

std::string LoadPanel::LoadingText(int changes) {
    static const char* const kTexts[] = {"LOADING", "LOADING.", "LOADING..", "LOADING..."};
    // The double remainder keeps the index in 0 to 3 for negative counts too: 5 gives 1, and -1
    // gives 3.
    return kTexts[((changes % 4) + 4) % 4];
}

void LoadPanel::Awake() {
    text = FindWidget<kiln::ui::Text>("Image/Text");
    VTxt = FindWidget<kiln::ui::Text>("Lv");
    barFill_ = FindWidget<kiln::ui::Image>("Bar/Fill");
    errorTxt_ = FindWidget<kiln::ui::Text>("Error");
    if (errorTxt_) errorTxt_->gameObject()->SetActive(false);
}

void LoadPanel::Init() {
    BasePanel::Init();
    SetCurrentSortLayer(kSortLayer);
}

void LoadPanel::Start() {
    BasePanel::Start();
    if (VTxt) VTxt->SetText(std::string("V ") + kAppVersion);
}

void LoadPanel::Update() {
    if (hasError_) return;
    const float dt = static_cast<float>(kiln::Time::deltaTime());
    value += dt;
    if (value > kTextStep) {
        if (text) text->SetText(LoadingText(num));
        ++num;
        value = 0;
    }
    // The remainder carries over into the next round: 1.15 + 0.1 = 1.25 leaves 0.05, so the bar
    // restarts at about 4 percent.
    barTime_ = std::fmod(barTime_ + dt, kBarPeriod);
    if (barFill_) barFill_->SetFillAmount(barTime_ / kBarPeriod);
}

void LoadPanel::Show(float time, std::function<void()> cb) {
    if (hasError_) return;  // the reason stays on screen
    timer_.Stop();
    ToolManager* tools = ToolManager::inst();
    if (!tools) {
        kiln::Log::Error("LoadPanel.Show: no ToolManager to run the timer");
        return;
    }
    kiln::Handle<LoadPanel> self(this);
    timer_ = tools->DoAction(time, [self, cb = std::move(cb)] {
        UIRoot* root = UIRoot::Inst();
        // Another LoadPanel may be registered by now, and it must stay open. The callback below
        // runs whether or not this panel was closed.
        if (self && root && root->Get<LoadPanel>() == self.get()) root->Close<LoadPanel>();
        if (cb) cb();
    });
}

void LoadPanel::ShowError(const std::string& message) {
    hasError_ = true;
    timer_.Stop();
    if (text) text->SetText("ERROR");
    if (barFill_) barFill_->gameObject()->SetActive(false);
    if (errorTxt_) {
        errorTxt_->SetText(message);
        errorTxt_->gameObject()->SetActive(true);
    }
}

}  // namespace meltrun
