/*
 * Runs the main screen: the money and currency counters, the start and menu buttons, the cut
 * progress bar and the icon bursts that carry a payout to its counter. A burst is first recorded
 * in pending_, then animated by a routine, and finally paid by Land, which goes through SetMoney
 * or SetCurrency to update the record, the label and the listeners. The icons are decoration: the
 * amount lands even when none can be shown. Closing, hiding, losing focus and quitting pay open
 * bursts early through SettleBursts, and the routine then finds its entry gone and pays nothing.
 */
#include "game/ui/MainPanel.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "game/core/EvtDispatcher.h"
#include "game/core/GameContral.h"
#include "game/core/ToolManager.h"
#include "game/core/VFX.h"
#include "game/data/DataContral.h"
#include "game/runner/CutBlock.h"
#include "game/runner/InputManager.h"
#include "game/ui/BaseItemCom.h"
#include "game/ui/LoadPanel.h"
#include "game/ui/PlayScenes.h"
#include "game/ui/SettingPanel.h"
#include "game/ui/UIGraphicRaycaster.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Random.h"
#include "kiln/core/SceneRegistry.h"
#include "kiln/core/World.h"
#include "kiln/routine/RoutineScheduler.h"
#include "kiln/tween/Tweens.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/Image.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/Text.h"

namespace meltrun {

using kiln::Log;

namespace {

// The length of one leg of a flight. A burst icon flies two legs, out to its scatter point and on
// to the counter, so it takes 1.0 in all; a single icon flies one.
constexpr double kFlight = 0.5;
constexpr float kIconEndScale = 0.4f;
// Measured in the local units of Top, the parent of the flying icons.
constexpr float kScatterRadius = 150;
constexpr const char* kMoneyIcon = "MoneyIcon";
constexpr const char* kCurrencyIcon = "CurrencyIcon";

// A point uniformly inside the unit circle.
kiln::Vector2 InsideUnitCircle() {
    const float angle = kiln::Random::Range(0.0f, 6.2831853f);
    // The square root evens out the spread, since area grows with the square of the radius. A
    // random value of 0.25 gives radius 0.5, so a quarter of the points fall in the inner quarter
    // of the area; without the root they would crowd the centre.
    const float radius = std::sqrt(kiln::Random::Value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

// Puts a pooled UI object at a point of its parent's local space. A rect transform keeps a
// move made before its first layout under this parent only when it adopts it.
void PlaceAt(kiln::Transform* t, const kiln::Vector3& local) {
    t->SetLocalPosition(local);
    if (auto* rect = dynamic_cast<kiln::ui::RectTransform*>(t)) rect->AdoptLocalPosition();
}

// Punches a counter's scale when something lands on it, then sets it back to 1.
void PunchTarget(kiln::Transform* target, float elasticity) {
    if (!target) return;
    // Finishes what is still running on the target, so that quick landings do not stack one punch
    // on a half-finished other.
    kiln::tween::Complete(target);
    // The punch targets the transform, so it ends without its callback if that goes first.
    kiln::tween::DOPunchScale(target, {0.2f, 0.2f, 0.2f}, 0.3, 1, elasticity).OnComplete([target] {
        target->SetLocalScale({1, 1, 1});
    });
}

}  // namespace

void MainPanel::Awake() {
    MoneyTxt = FindWidget<kiln::ui::Text>("Top/Money/Num");
    CurrencyTxt = FindWidget<kiln::ui::Text>("Top/Currency/Num");
    SettingBtn = FindWidget<kiln::ui::Button>("Top/Setting");
    CoinIconTra = FindWidget<kiln::Transform>("Top/Money");
    CurrencyIconTra = FindWidget<kiln::Transform>("Top/Currency");
    Top = FindWidget<kiln::Transform>("Top");
    ButtomTra = FindWidget<kiln::Transform>("Buttom");
    StartBtn = FindWidget<kiln::ui::Button>("Buttom/Start");
    SkinBtn = FindWidget<kiln::ui::Button>("Buttom/Skin");
    HomeBtn = FindWidget<kiln::ui::Button>("Buttom/Home");
    Power = FindWidget<BaseItemCom>("Buttom/Power");
    Speed = FindWidget<BaseItemCom>("Buttom/Speed");
    Level = FindWidget<kiln::Transform>("Level");
    CutProgress = FindWidget<kiln::Transform>("CutProgress");
    Battle = FindWidget<kiln::Transform>("Battle");
    AttackBtn = FindWidget<kiln::ui::Button>("Battle/Attack");
    // Both groups start hidden; ChangeCutState and ShowBattle bring them up.
    if (CutProgress) CutProgress->gameObject()->SetActive(false);
    if (Battle) Battle->gameObject()->SetActive(false);
}

void MainPanel::Init() {
    // Unlike the other panels, the main panel does not lift an open tutorial above itself:
    // no base Init.
    RefreshMoney();
    RefreshCurrency();
    // Stores the button together with its listener id, which Close needs to remove it. Buttons
    // missing from the template are skipped.
    auto listen = [this](const kiln::Handle<kiln::ui::Button>& button, void (MainPanel::*cb)()) {
        if (button)
            listeners_.emplace_back(button,
                                    button->onClick.AddListener([this, cb] { (this->*cb)(); }));
    };
    listen(SettingBtn, &MainPanel::SettingBtnCB);
    listen(StartBtn, &MainPanel::StartBtnCB);
    listen(SkinBtn, &MainPanel::SkinBtnCB);
    listen(HomeBtn, &MainPanel::HomeBtnCB);
    listen(AttackBtn, &MainPanel::HideBattle);
    RefreshLevel();
    // The cards receive pointers to the models inside the current world, so that world must stay
    // in place while the cards use them. Without a world they remain unbound.
    if (WorldModel* world = DataContral::CurrentWorld()) {
        if (Power) Power->Init(&world->Power);
        if (Speed) Speed->Init(&world->Speed);
    }
    if (ToolManager* tools = ToolManager::inst()) {
        // The panel may be gone when the delayed action runs, so it holds a handle and not a bare
        // pointer.
        kiln::Handle<MainPanel> self(this);
        tools->DoAction(0.1f, [self] {
            if (self) self->InitTop();
        });
    }
}

void MainPanel::Close() {
    for (auto& [button, id] : listeners_)
        if (button) button->onClick.RemoveListener(id);
    listeners_.clear();
    // The amounts still in flight are paid before the panel goes, as its routines will not finish
    // the job.
    SettleBursts();
}

void MainPanel::OnDisable() {
    // A hidden panel's routines stop: what they were about to pay is paid now.
    SettleBursts();
}

// Missing widgets show up as an empty text, a sort order of -1 or a null card, so a report can be
// written from an incomplete template.
void MainPanel::Report(nlohmann::json& out) const {
    out["money"] = MoneyTxt ? MoneyTxt->text() : "";
    out["currency"] = CurrencyTxt ? CurrencyTxt->text() : "";
    out["pendingBursts"] = pending_.size();
    out["top"] = TopCanvas() ? TopCanvas()->sortingOrder : -1;
    out["cards"] = {{"Power", Power ? Power->Report() : nlohmann::json(nullptr)},
                    {"Speed", Speed ? Speed->Report() : nlohmann::json(nullptr)}};
}

// ---------------------------------------------------------------- counters

void MainPanel::RefreshMoney() {
    if (!MoneyTxt) return;
    const WorldModel* world = DataContral::CurrentWorld();
    MoneyTxt->SetText(UIRoot::GetNumStr(world ? world->Money() : 0, 0));
}

void MainPanel::RefreshCurrency() {
    if (!CurrencyTxt) return;
    const WorldModel* world = DataContral::CurrentWorld();
    CurrencyTxt->SetText(UIRoot::GetNumStr(world ? world->Currency() : 0, 0));
}

void MainPanel::RefreshLevel() {
    if (!Level) return;
    auto* label = Level->gameObject()->GetComponent<kiln::ui::Text>();
    if (!label) {
        Log::Error("MainPanel: \"Level\" has no text");
        return;
    }
    label->SetText("level " + std::to_string(DataContral::LevelNumber()));
}

// Adds the value to the balance, so a negative one spends: a balance of 100 and a value of -30
// write 70. The record and the label are updated before the event goes out, so listeners already
// read the new balance.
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

// Goes through the open main panel when there is one, so that its label follows. Otherwise it
// writes the record itself. Both ways send OnMoneyChange once, and neither changes anything
// without a loaded world.
void MainPanel::Pay(float value) {
    if (UIRoot* root = UIRoot::Inst())
        if (MainPanel* main = root->Get<MainPanel>()) {
            main->SetMoney(value);
            return;
        }
    WorldModel* world = DataContral::CurrentWorld();
    if (!world) {
        Log::Error("MainPanel.Pay(", value, "): no player data is loaded; money unchanged");
        return;
    }
    world->SetMoney(world->Money() + value);
    EvtDispatcher::Trigger(Events::OnMoneyChange, {});
}

// Like SetMoney, this adds to the balance and tells the listeners last.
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

// ---------------------------------------------------------------- buttons

void MainPanel::StartBtnCB() {
    HideButtom();
    // Input is made ready before the level starts. If one of the two is missing, that is logged
    // and the other still gets its call.
    if (InputManager* input = InputManager::Instance())
        input->IsReady = true;
    else
        Log::Error("MainPanel: Start pressed without an InputManager");
    if (GameContral* level = GameContral::Inst())
        level->StartPlay();
    else
        Log::Error("MainPanel: Start pressed without a level controller");
}

void MainPanel::SettingBtnCB() {
    if (UIRoot* root = UIRoot::Inst()) root->Add<SettingPanel>();
}

void MainPanel::HomeBtnCB() {
    const WorldModel* world = DataContral::CurrentWorld();
    // Both a missing world and a free mode without a current area give -1, which opens area 0.
    const int index = world ? world->FreeModel.CurrentIndex() : -1;
    ToPlayScene(index == -1 ? 0 : index);
}

void MainPanel::ToPlayScene(int index) {
    EnterPlayScene(index);
}

void MainPanel::ShowButtom() {
    if (ButtomTra) ButtomTra->gameObject()->SetActive(true);
}

void MainPanel::HideButtom() {
    if (ButtomTra) ButtomTra->gameObject()->SetActive(false);
}

void MainPanel::ShowBattle() {
    if (Battle) Battle->gameObject()->SetActive(true);
}

void MainPanel::HideBattle() {
    if (Battle) Battle->gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- cut progress

void MainPanel::ChangeCutState(bool isOpen) {
    if (!CutProgress) return;
    CutProgress->gameObject()->SetActive(isOpen);
    // Refreshed on opening only, so the bar does not come up with the fill of an earlier cut.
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
    // Stays 0 when there is no level or no block to cut. With 0.75 of the cubes left, the bar
    // fills to 0.25.
    float cut = 0;
    // CubeProgress is the share of cubes left: the bar shows the share already cut.
    GameContral* level = GameContral::Inst();
    if (level && level->cutBlock) cut = 1 - level->cutBlock->CubeProgress();
    image->SetFillAmount(cut);
}

// ---------------------------------------------------------------- top bar

kiln::ui::Canvas* MainPanel::TopCanvas() const {
    return Top ? Top->gameObject()->GetComponent<kiln::ui::Canvas>() : nullptr;
}

void MainPanel::InitTop() {
    if (!Top) return;
    auto* raycaster = Top->gameObject()->GetComponent<UIGraphicRaycaster>();
    // An existing raycaster is reused, so a repeated call does not add a second one.
    if (!raycaster) raycaster = Top->gameObject()->AddComponent<UIGraphicRaycaster>();
    raycaster->SetLayerMask(LayerMaskOf(kUILayer));
    raycaster->ignoreReversedGraphics = false;
    // One above the panel's own layer: on layer 5 the top bar draws at 6.
    if (auto* canvas = TopCanvas()) canvas->sortingOrder = currentSortLayer + 1;
}

// Lifts the counters over the panel that is open, so a payout stays visible there. The settings
// button is hidden until HideTop brings it back.
void MainPanel::ShowTop() {
    if (auto* canvas = TopCanvas()) canvas->sortingOrder = kTopLiftedOrder;
    if (SettingBtn) SettingBtn->gameObject()->SetActive(false);
}

void MainPanel::HideTop() {
    if (auto* canvas = TopCanvas()) canvas->sortingOrder = currentSortLayer;
    if (SettingBtn) SettingBtn->gameObject()->SetActive(true);
}

// ---------------------------------------------------------------- bursts

void MainPanel::CreateObjEffect(const kiln::Vector3& pos, double num, kiln::Transform* tragetTra,
                                bool isOnlyBlow) {
    StartBurst(false, pos, num, tragetTra, isOnlyBlow);
}

void MainPanel::CreateCurrencyEffect(const kiln::Vector3& pos, double num,
                                     kiln::Transform* tragetTra, bool isOnlyBlow) {
    StartBurst(true, pos, num, tragetTra, isOnlyBlow);
}

void MainPanel::StartBurst(bool currency, const kiln::Vector3& pos, double num,
                           kiln::Transform* tragetTra, bool isOnlyBlow) {
    // The routine finds its burst by this id and not by position, because entries before it may be
    // erased while it waits.
    const int id = ++nextBurstId_;
    // The amount is recorded before any animation starts. From here on, the entry in pending_ is
    // what guarantees that it is paid, and paid once.
    pending_.push_back({id, num, currency});
    if (!gameObject()->activeInHierarchy()) {
        // No routine runs on a hidden panel: the amount lands at once.
        SettleBursts();
        return;
    }
    // The target is passed as a handle because it may be destroyed during the waits.
    kiln::StartRoutine(
        this, IBurst(id, currency, pos, kiln::Handle<kiln::Transform>(tragetTra), isOnlyBlow));
}

kiln::Routine MainPanel::IBurst(int id, bool currency, kiln::Vector3 pos,
                                kiln::Handle<kiln::Transform> target, bool isOnlyBlow) {
    // The wait comes before each icon, so the payout lands after kBurstIcons times the gap plus
    // kBurstLandMs. With isOnlyBlow no icon is launched, but the timing and the payout stay the
    // same.
    for (int i = 0; i < kBurstIcons; ++i) {
        co_await kiln::WaitForRealMilliseconds(kBurstIconGapMs);
        if (!isOnlyBlow) LaunchIcon(i, currency, pos, target.get());
    }
    co_await kiln::WaitForRealMilliseconds(kBurstLandMs);
    // If SettleBursts has already paid this burst, no entry matches and the routine ends without
    // paying again.
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->id != id) continue;
        // Copied and erased before landing, because Land triggers an event whose listeners may
        // change pending_. The loop must stop afterwards, as the erase makes the iterator invalid.
        const PendingBurst burst = *it;
        pending_.erase(it);
        Land(burst);
        break;
    }
}

bool MainPanel::SettleBursts() {
    std::vector<PendingBurst> landing;
    // The list is emptied before the first payment. A listener that starts a new burst then adds
    // to a fresh list and not to the one being walked, and a nested call cannot pay the same burst
    // twice.
    landing.swap(pending_);
    for (const PendingBurst& burst : landing)
        Land(burst);
    // Tells the caller whether any balance was touched, and so whether another save is worthwhile.
    return !landing.empty();
}

void MainPanel::OnApplicationFocus(bool focused) {
    // The records may be saved before this panel hears of it: save again with the payout.
    if (!focused && SettleBursts()) DataContral::SaveData();
}

void MainPanel::OnApplicationQuit() {
    // Saves only when something landed here; with no open burst this adds no save of its own.
    if (SettleBursts()) DataContral::SaveData();
}

void MainPanel::Land(const PendingBurst& burst) {
    if (burst.currency) {
        SetCurrency(static_cast<float>(burst.num));
    } else {
        SetMoney(static_cast<float>(burst.num));
    }
}

void MainPanel::LaunchIcon(int i, bool currency, const kiln::Vector3& pos,
                           kiln::Transform* target) {
    // Giving up here costs only the icon, since the payout does not depend on it.
    if (!Top || !target) return;
    kiln::Transform* icon = VFX::GetResources(currency ? kCurrencyIcon : kMoneyIcon, Top.get());
    if (!icon) return;
    icon->SetLocalScale({1, 1, 1});
    icon->SetLocalEulerAngles({0, 0, kiln::Random::Range(-90.0f, 90.0f)});
    // The given position is in world space, while the tweens move the icon in the local space of
    // Top.
    const kiln::Vector3 start = Top->InverseTransformPoint(pos);
    PlaceAt(icon, start);
    const kiln::Vector2 r = InsideUnitCircle();
    // With a start of (100, 200) and r of (0.6, -0.8), the icon first flies to (190, 80).
    const kiln::Vector3 scatter(start.x + kScatterRadius * r.x, start.y + kScatterRadius * r.y, 0);

    // The callbacks run long after this call, when the icon, the bar or the counter may be gone,
    // so they hold handles and check them.
    kiln::Handle<kiln::Transform> iconH(icon), topH(Top.get()), targetH(target);
    kiln::tween::DOLocalMove(icon, scatter, kFlight)
        .SetEase(kiln::Ease::OutQuad)
        .OnComplete([i, iconH, topH, targetH] {
            kiln::Transform* t = iconH.get();
            if (!t || !topH || !targetH) return;
            // Worked out when the second leg begins, so the icon heads for where the counter is
            // now and not where it was at launch.
            const kiln::Vector3 end = topH->InverseTransformPoint(targetH->position());
            kiln::tween::DOLocalMove(t, end, kFlight).OnComplete([i, iconH, targetH] {
                if (!iconH) return;
                // The icon is moved away before it goes back to the pool, and is not touched after
                // that.
                iconH->SetLocalPosition({0, 3000, 0});
                VFX::RemoveResources(iconH.get());
                // Only the first icon punches the counter, which gives one punch per burst and not
                // one per icon.
                if (i == 0) PunchTarget(targetH.get(), 1);
            });
            kiln::tween::DOLocalRotate(t, {0, 0, 0}, kFlight);
            kiln::tween::DOScale(t, kIconEndScale, kFlight).SetEase(kiln::Ease::InQuart);
        });
}

// ---------------------------------------------------------------- single icons and tips

void MainPanel::ShowMoney(const kiln::Vector3& startPos, double num, bool isShowTip) {
    // The tip appears at once, but the money is added only when the burst lands.
    CreateObjEffect(startPos, num, CoinIconTra.get(), false);
    if (isShowTip) ShowTip(startPos, static_cast<float>(num));
}

void MainPanel::ShowCurrency(const kiln::Vector3& startPos, double num) {
    CreateCurrencyEffect(startPos, num, CurrencyIconTra.get(), false);
}

// Shows a flying icon without paying anything; the balance is left to the caller.
void MainPanel::ShowMoneyTra(const kiln::Vector3& pos) {
    CreatOneIcon(kMoneyIcon, pos, CoinIconTra.get());
}

void MainPanel::ShowCurrencyTra(const kiln::Vector3& pos) {
    CreatOneIcon(kCurrencyIcon, pos, CurrencyIconTra.get());
}

// A single straight flight with no scatter. The end point is fixed at launch, unlike the burst
// icons, which look up the counter halfway.
void MainPanel::CreatOneIcon(const char* name, const kiln::Vector3& pos, kiln::Transform* target) {
    if (!Top || !target) return;
    kiln::Transform* icon = VFX::GetResources(name, Top.get());
    if (!icon) return;
    icon->SetLocalScale({1, 1, 1});
    PlaceAt(icon, Top->InverseTransformPoint(pos));
    const kiln::Vector3 end = Top->InverseTransformPoint(target->position());
    kiln::tween::DOLocalMove(icon, end, kFlight);
    kiln::tween::DOLocalRotate(icon, {0, 0, 0}, kFlight);
    kiln::Handle<kiln::Transform> iconH(icon), targetH(target);
    // The three tweens have the same length, so the end of the scaling also serves as the moment
    // of arrival: the counter is punched and the icon returns to the pool.
    kiln::tween::DOScale(icon, kIconEndScale, kFlight)
        .SetEase(kiln::Ease::InQuart)
        .OnComplete([iconH, targetH] {
            PunchTarget(targetH.get(), 0);
            if (iconH) VFX::RemoveResources(iconH.get());
        });
}

void MainPanel::ShowTip(const kiln::Vector3& pos, float num) {
    if (!Top) return;
    kiln::Transform* tip = VFX::GetResources("UITip", Top.get());
    if (!tip) return;
    tip->SetLocalScale({1, 1, 1});
    PlaceAt(tip, Top->InverseTransformPoint(pos));
    // A template without the label is logged, and the tip still appears with whatever it holds.
    if (kiln::Transform* label = tip->Find("Tip/Text")) {
        if (auto* text = label->gameObject()->GetComponent<kiln::ui::Text>())
            text->SetText("$ " + UIRoot::GetNumStr(num, 0));
    } else {
        Log::Error("MainPanel.ShowTip: the \"UITip\" template has no \"Tip/Text\"");
    }
    // Activated last, once the tip has its place and its amount.
    tip->gameObject()->SetActive(true);
}

}  // namespace meltrun
