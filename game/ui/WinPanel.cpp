/*
 * Runs the win screen from showing the reward to leaving the level. Awake finds the widgets, which
 * Init needs to hook the button. Update then recomputes the multiplied reward from the needle each
 * frame until IsFinish is set. A press on Get goes through GetBtnCB to Finish, which pays that
 * amount and schedules the level change.
 */
#include "game/ui/WinPanel.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "game/core/ToolManager.h"
#include "game/ui/LevelRestart.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/tween/TweenAnimation.h"
#include "kiln/tween/Tweens.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Text.h"

namespace meltrun {

float WinPanel::FoldAngle(float z) {
    // fmod keeps the sign, so -10 stays -10, becomes 350 below and folds to 10.
    z = std::fmod(z, 360.0f);
    if (z < 0) z += 360;
    return z > 90 ? 360 - z : z;
}

// The bounds are exclusive: a needle at 355 folds to 5 and gives 2.5, while exactly 12.3 gives
// 1.5.
float WinPanel::MultipleAt(float z) {
    const float a = std::abs(FoldAngle(z));
    if (a < 4.5f) return 3;
    if (a < 12.3f) return 2.5f;
    return 1.5f;
}

void WinPanel::Awake() {
    Point = FindWidget<kiln::Transform>("Root/Multiple/Point");
    Get = FindWidget<kiln::ui::Button>("Root/Get");
    Num = FindWidget<kiln::ui::Text>("Root/Money/Num");
    MultipleNum = FindWidget<kiln::ui::Text>("Root/Get/Num");
    IsFinish = false;
}

void WinPanel::Init() {
    BasePanel::Init();
    if (Get) getListener_ = Get->onClick.AddListener([this] { GetBtnCB(); });
    if (UIRoot* root = UIRoot::Inst())
        if (MainPanel* main = root->Get<MainPanel>()) main->ShowTop();
}

void WinPanel::Close() {
    if (Get && getListener_) Get->onClick.RemoveListener(getListener_);
    // Zeroed so that a second Close removes nothing.
    getListener_ = 0;
}

void WinPanel::Report(nlohmann::json& out) const {
    out["Money"] = Money;
    out["needle"] = FoldAngle(NeedleZ());
    out["multiplier"] = CurrentMultiple();
    out["MultipleMoney"] = MultipleMoney;
    out["IsFinish"] = IsFinish;
}

void WinPanel::SetMoney(float money) {
    Money = std::trunc(money);
    if (Num) Num->SetText(UIRoot::GetNumStr(money, 0));
    // Uses the truncated Money: 100.7 at x2.5 shows 250.
    RefreshMultiple();
}

float WinPanel::NeedleZ() const {
    return Point ? Point->localEulerAngles().z : 0;
}

void WinPanel::RefreshMultiple() {
    // Once finished, MultipleMoney and its label keep the amount that was paid.
    if (IsFinish || !MultipleNum) return;
    EulerAngles = FoldAngle(NeedleZ());
    MultipleMoney = Money * MultipleAt(NeedleZ());
    MultipleNum->SetText(UIRoot::GetNumStr(MultipleMoney, 0));
}

void WinPanel::Update() {
    RefreshMultiple();
}

void WinPanel::GetBtnCB() {
    if (IsFinish) return;
    Finish(Get ? Get->transform()->position() : transform()->position(), MultipleMoney);
}

void WinPanel::Finish(const kiln::Vector3& pos, float money) {
    // Set first, so further presses return early in GetBtnCB and cannot pay twice.
    IsFinish = true;
    if (Point) {
        if (auto* swing = Point->gameObject()->GetComponent<kiln::TweenAnimation>()) swing->Pause();
        kiln::tween::Pause(Point.get());
    }
    MainPanel* main = UIRoot::Inst() ? UIRoot::Inst()->Get<MainPanel>() : nullptr;
    if (main) {
        main->CreateObjEffect(pos, money, main->CoinIconTra.get(), false);
    } else {
        // No counter to fly to: the reward is paid as it is, never dropped.
        MainPanel::Pay(money);
    }
    if (Get) Get->SetInteractable(false);
    ToolManager* tools = ToolManager::inst();
    if (!tools) return;
    // Captures nothing and looks the root up again, so it does not depend on this panel still
    // existing when the delay ends.
    tools->DoAction(kNextLevelDelay, [] {
        GoToNextLevel();
        if (UIRoot* root = UIRoot::Inst()) root->Close<WinPanel>();
    });
}

}  // namespace meltrun
