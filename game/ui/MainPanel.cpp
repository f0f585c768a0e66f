#include "game/ui/MainPanel.h"

#include <string>

#include "game/core/EvtDispatcher.h"
#include "game/core/GameContral.h"
#include "game/core/ToolManager.h"
#include "game/data/DataContral.h"
#include "game/runner/CutBlock.h"
#include "game/runner/InputManager.h"
#include "game/ui/UIGraphicRaycaster.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/World.h"
#include "kiln/tween/Tweens.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/Image.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/Text.h"

namespace meltrun {

using kiln::Log;

namespace {

constexpr float kCoinFlight = 0.5f;
constexpr float kCoinEndScale = 0.4f;
constexpr float kCoinSize = 90;

}  // namespace

void MainPanel::Awake() {
    MoneyTxt = FindWidget<kiln::ui::Text>("Top/Money/Num");
    CurrencyTxt = FindWidget<kiln::ui::Text>("Top/Currency/Num");
    CoinIconTra = FindWidget<kiln::Transform>("Top/Money");
    CurrencyIconTra = FindWidget<kiln::Transform>("Top/Currency");
    Top = FindWidget<kiln::Transform>("Top");
    ButtomTra = FindWidget<kiln::Transform>("Buttom");
    StartBtn = FindWidget<kiln::ui::Button>("Buttom/Start");
    Level = FindWidget<kiln::Transform>("Level");
    CutProgress = FindWidget<kiln::Transform>("CutProgress");
    if (CutProgress) CutProgress->gameObject()->SetActive(false);
}

void MainPanel::Init() {
    // Unlike the other panels, the main panel does not lift an open tutorial above itself:
    // no base Init.
    RefreshMoney();
    RefreshCurrency();
    if (StartBtn) startListener_ = StartBtn->onClick.AddListener([this] { StartBtnCB(); });
    RefreshLevel();
    if (ToolManager* tools = ToolManager::inst()) {
        kiln::Handle<MainPanel> self(this);
        tools->DoAction(0.1f, [self] {
            if (self) self->InitTop();
        });
    }
}

void MainPanel::Close() {
    if (StartBtn && startListener_) StartBtn->onClick.RemoveListener(startListener_);
    startListener_ = 0;
}

void MainPanel::RefreshMoney() {
    if (!MoneyTxt) return;
    const WorldModel* world = DataContral::CurrentWorld();
    MoneyTxt->text = UIRoot::GetNumStr(world ? world->Money() : 0, 0);
}

void MainPanel::RefreshCurrency() {
    if (!CurrencyTxt) return;
    const WorldModel* world = DataContral::CurrentWorld();
    CurrencyTxt->text = UIRoot::GetNumStr(world ? world->Currency() : 0, 0);
}

void MainPanel::RefreshLevel() {
    if (!Level) return;
    auto* label = Level->gameObject()->GetComponent<kiln::ui::Text>();
    if (!label) {
        Log::Error("MainPanel: \"Level\" has no text");
        return;
    }
    label->text = "level " + std::to_string(DataContral::LevelNumber());
}

void MainPanel::SetMoney(float value) {
    WorldModel* world = DataContral::CurrentWorld();
    if (!world) {
        Log::Error("MainPanel.SetMoney(", value, "): no player data is loaded; money unchanged");
        return;
    }
    world->SetMoney(world->Money() + value);
    RefreshMoney();
    EvtDispatcher::Trigger(Events::OnMoneyChange, {});
}

void MainPanel::SetCurrency(float value) {
    WorldModel* world = DataContral::CurrentWorld();
    if (!world) {
        Log::Error("MainPanel.SetCurrency(", value,
                   "): no player data is loaded; currency unchanged");
        return;
    }
    world->SetCurrency(world->Currency() + value);
    RefreshCurrency();
    EvtDispatcher::Trigger(Events::OnCurrencyChange, {});
}

void MainPanel::StartBtnCB() {
    HideButtom();
    if (InputManager* input = InputManager::Instance())
        input->IsReady = true;
    else
        Log::Error("MainPanel: Start pressed without an InputManager");
    if (GameContral* level = GameContral::Inst())
        level->StartPlay();
    else
        Log::Error("MainPanel: Start pressed without a level controller");
}

void MainPanel::ShowButtom() {
    if (ButtomTra) ButtomTra->gameObject()->SetActive(true);
}

void MainPanel::HideButtom() {
    if (ButtomTra) ButtomTra->gameObject()->SetActive(false);
}

void MainPanel::ChangeCutState(bool isOpen) {
    if (!CutProgress) return;
    CutProgress->gameObject()->SetActive(isOpen);
    if (isOpen) RefreshCutProgress();
}

void MainPanel::RefreshCutProgress() {
    if (!CutProgress) return;
    kiln::Transform* fill = CutProgress->Find("Progress");
    auto* image = fill ? fill->gameObject()->GetComponent<kiln::ui::Image>() : nullptr;
    if (!image) {
        Log::Error("MainPanel: \"CutProgress/Progress\" has no image");
        return;
    }
    float cut = 0;
    // CubeProgress is the share of cubes left: the bar shows the share already cut.
    GameContral* level = GameContral::Inst();
    if (level && level->cutBlock) cut = 1 - level->cutBlock->CubeProgress();
    image->SetFillAmount(cut);
}

kiln::ui::Canvas* MainPanel::TopCanvas() const {
    return Top ? Top->gameObject()->GetComponent<kiln::ui::Canvas>() : nullptr;
}

void MainPanel::InitTop() {
    if (!Top) return;
    auto* raycaster = Top->gameObject()->GetComponent<UIGraphicRaycaster>();
    if (!raycaster) raycaster = Top->gameObject()->AddComponent<UIGraphicRaycaster>();
    raycaster->SetLayerMask(LayerMaskOf(kUILayer));
    raycaster->ignoreReversedGraphics = false;
    if (auto* canvas = TopCanvas()) canvas->sortingOrder = currentSortLayer + 1;
}

void MainPanel::ShowTop() {
    if (auto* canvas = TopCanvas()) canvas->sortingOrder = kTopLiftedOrder;
}

void MainPanel::HideTop() {
    if (auto* canvas = TopCanvas()) canvas->sortingOrder = currentSortLayer;
}

void MainPanel::ShowMoneyTra(const kiln::Vector3& pos) {
    CreatOneCoin(pos, CoinIconTra.get());
}

void MainPanel::CreatOneCoin(const kiln::Vector3& pos, kiln::Transform* target) {
    if (!Top || !target) return;
    kiln::GameObject* coin = kiln::ui::CreateUIObject("MoneyIcon", Top.get());
    kiln::ui::RectTransform* rect = kiln::ui::MakeRectTransform(coin);
    rect->SetSizeDelta({kCoinSize, kCoinSize});
    auto* image = coin->AddComponent<kiln::ui::Image>();
    image->color = kiln::Color(1.0f, 0.78f, 0.16f, 1);
    image->raycastTarget = false;
    rect->SetLocalScale({1, 1, 1});
    rect->SetLocalPosition(Top->InverseTransformPoint(pos));

    const kiln::Vector3 end = Top->InverseTransformPoint(target->position());
    kiln::tween::DOLocalMove(rect, end, kCoinFlight);
    kiln::tween::DOLocalRotate(rect, {0, 0, 0}, kCoinFlight);
    kiln::Handle<kiln::GameObject> coinHandle(coin);
    kiln::Handle<kiln::Transform> targetHandle(target);
    kiln::tween::DOScale(rect, kCoinEndScale, kCoinFlight)
        .SetEase(kiln::Ease::InQuart)
        .OnComplete([coinHandle, targetHandle] {
            if (kiln::Transform* t = targetHandle.get()) {
                kiln::tween::Complete(t);
                kiln::tween::DOPunchScale(t, {0.2f, 0.2f, 0.2f}, 0.3, 1, 0)
                    .OnComplete([targetHandle] {
                        if (targetHandle) targetHandle->SetLocalScale({1, 1, 1});
                    });
            }
            if (coinHandle) kiln::Destroy(coinHandle.get());
        });
}

}  // namespace meltrun
