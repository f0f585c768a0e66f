#pragma once
// The heads-up display of the play scene: the money and currency counters in the top bar
// (with the Setting button), the level label, the bottom section with the Start, Skin and
// Home buttons and the Power and Speed upgrade cards, the cut-progress bar and the battle
// section. Every change of money goes through SetMoney, which raises OnMoneyChange.
//
// Bursts (CreateObjEffect, CreateCurrencyEffect) fly 15 pooled icons to a counter and add
// their amount about 1.1 s of real time later. A payout is never lost: a burst still in
// flight when the panel closes (or is hidden) adds its amount there and then.
#include <string>
#include <vector>

#include "game/ui/BasePanel.h"
#include "kiln/core/Handle.h"
#include "kiln/core/Math.h"
#include "kiln/routine/Routine.h"

namespace kiln::ui {
class Button;
class Canvas;
class Image;
class Text;
}  // namespace kiln::ui

namespace meltrun {

class BaseItemCom;

class MainPanel : public BasePanel {
  public:
    static constexpr const char* kClassName = "MainPanel";
    // Sort order of the top bar while a result panel lifts it (below the loading panel).
    static constexpr int kTopLiftedOrder = 999;
    // Icons of one burst, and the real-time waits between them and before the amount lands.
    static constexpr int kBurstIcons = 15;
    static constexpr double kBurstIconGapMs = 20;
    static constexpr double kBurstLandMs = 800;

    kiln::Handle<kiln::ui::Text> MoneyTxt;          // "Top/Money/Num"
    kiln::Handle<kiln::ui::Text> CurrencyTxt;       // "Top/Currency/Num"
    kiln::Handle<kiln::ui::Button> SettingBtn;      // "Top/Setting"
    kiln::Handle<kiln::Transform> CoinIconTra;      // "Top/Money"
    kiln::Handle<kiln::Transform> CurrencyIconTra;  // "Top/Currency"
    kiln::Handle<kiln::Transform> Top;              // "Top", with a canvas of its own
    kiln::Handle<kiln::Transform> ButtomTra;        // "Buttom"
    kiln::Handle<kiln::ui::Button> StartBtn;        // "Buttom/Start"
    kiln::Handle<kiln::ui::Button> SkinBtn;         // "Buttom/Skin"
    kiln::Handle<kiln::ui::Button> HomeBtn;         // "Buttom/Home"
    kiln::Handle<BaseItemCom> Power;                // "Buttom/Power"
    kiln::Handle<BaseItemCom> Speed;                // "Buttom/Speed"
    kiln::Handle<kiln::Transform> Level;            // "Level", with a text
    kiln::Handle<kiln::Transform> CutProgress;      // "CutProgress", fill image "Progress"
    kiln::Handle<kiln::Transform> Battle;           // "Battle"
    kiln::Handle<kiln::ui::Button> AttackBtn;       // "Battle/Attack"

    void Init() override;
    void Close() override;
    void Report(nlohmann::json& out) const override;

    // Adds `value` to the money (negative subtracts), refreshes the counter and raises
    // OnMoneyChange. The caller keeps the balance from going negative.
    void SetMoney(float value);
    // The same for the currency, raising OnCurrencyChange.
    void SetCurrency(float value);
    // Money paid or charged outside a burst: through the open main panel, or, with none
    // open, straight into the current world (OnMoneyChange is raised either way).
    static void Pay(float value);
    void RefreshMoney();
    void RefreshCurrency();
    // "level " followed by the level shown (levels passed + 1).
    void RefreshLevel();

    // A burst of coins from `pos` (a world position on the UI plane) to `tragetTra`, then
    // `num` money. With `isOnlyBlow` no icons fly; the amount still lands.
    void CreateObjEffect(const kiln::Vector3& pos, double num, kiln::Transform* tragetTra,
                         bool isOnlyBlow = false);
    // The same with currency icons and the currency.
    void CreateCurrencyEffect(const kiln::Vector3& pos, double num, kiln::Transform* tragetTra,
                              bool isOnlyBlow = false);
    // Adds now the amount of every burst still in flight (their icons fly on).
    // Returns whether anything was paid.
    bool SettleBursts();
    int PendingBursts() const { return static_cast<int>(pending_.size()); }

    void ShowMoney(const kiln::Vector3& startPos, double num, bool isShowTip = false);
    void ShowCurrency(const kiln::Vector3& startPos, double num);
    // One icon flying to the money (currency) counter. It adds nothing: the caller adds.
    void ShowMoneyTra(const kiln::Vector3& pos);
    void ShowCurrencyTra(const kiln::Vector3& pos);
    // A floating "$ <amount>" at `pos`; the tip template moves and returns itself.
    void ShowTip(const kiln::Vector3& pos, float num);

    // Shows or hides the cut-progress bar; showing it also refreshes it.
    void ChangeCutState(bool isOpen);
    // The bar's fill: the share of the current cut block already cut.
    void RefreshCutProgress();

    // Goes to the free-mode scene "Play<index + 1>". A scene that does not exist is
    // reported and the player stays in the level.
    void ToPlayScene(int index);

    // The top bar's hit-tester and sort order (the panel's + 1), set 0.1 s after Init.
    void InitTop();
    // Lifts the top bar above every panel but the loading panel (hiding Setting), or puts it
    // back.
    void ShowTop();
    void HideTop();
    void ShowButtom();
    void HideButtom();
    void ShowBattle();
    void HideBattle();

    void StartBtnCB();
    void SettingBtnCB();
    void SkinBtnCB() {}
    void HomeBtnCB();

  protected:
    void Awake() override;
    void OnDisable() override;
    // Going to the background or quitting saves the records: a burst in flight is paid and
    // saved with them.
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

  private:
    struct PendingBurst {
        int id = 0;
        double num = 0;
        bool currency = false;
    };
    void StartBurst(bool currency, const kiln::Vector3& pos, double num, kiln::Transform* tragetTra,
                    bool isOnlyBlow);
    kiln::Routine IBurst(int id, bool currency, kiln::Vector3 pos,
                         kiln::Handle<kiln::Transform> target, bool isOnlyBlow);
    void LaunchIcon(int i, bool currency, const kiln::Vector3& pos, kiln::Transform* target);
    void Land(const PendingBurst& burst);
    void CreatOneIcon(const char* icon, const kiln::Vector3& pos, kiln::Transform* target);
    kiln::ui::Canvas* TopCanvas() const;

    std::vector<PendingBurst> pending_;
    int nextBurstId_ = 0;
    std::vector<std::pair<kiln::Handle<kiln::ui::Button>, int>> listeners_;
};

}  // namespace meltrun
