#pragma once
// The heads-up display of the play scene: the money and currency counters in the top bar,
// the level label, the Start button and the cut-progress bar. Every change of money goes
// through SetMoney, which raises OnMoneyChange.
#include "game/ui/BasePanel.h"
#include "kiln/core/Handle.h"
#include "kiln/core/Math.h"

namespace kiln::ui {
class Button;
class Canvas;
class Image;
class Text;
}  // namespace kiln::ui

namespace meltrun {

class MainPanel : public BasePanel {
  public:
    static constexpr const char* kClassName = "MainPanel";
    // Sort order of the top bar while a result panel lifts it (below the loading panel).
    static constexpr int kTopLiftedOrder = 999;

    kiln::Handle<kiln::ui::Text> MoneyTxt;          // "Top/Money/Num"
    kiln::Handle<kiln::ui::Text> CurrencyTxt;       // "Top/Currency/Num"
    kiln::Handle<kiln::Transform> CoinIconTra;      // "Top/Money"
    kiln::Handle<kiln::Transform> CurrencyIconTra;  // "Top/Currency"
    kiln::Handle<kiln::Transform> Top;              // "Top", with a canvas of its own
    kiln::Handle<kiln::Transform> ButtomTra;        // "Buttom"
    kiln::Handle<kiln::ui::Button> StartBtn;        // "Buttom/Start"
    kiln::Handle<kiln::Transform> Level;            // "Level", with a text
    kiln::Handle<kiln::Transform> CutProgress;      // "CutProgress", fill image "Progress"

    void Init() override;
    void Close() override;

    // Adds `value` to the money (negative subtracts), refreshes the counter and raises
    // OnMoneyChange. The caller keeps the balance from going negative.
    void SetMoney(float value);
    // The same for the currency, raising OnCurrencyChange.
    void SetCurrency(float value);
    void RefreshMoney();
    void RefreshCurrency();
    // "level " followed by the level shown (levels passed + 1).
    void RefreshLevel();

    // One coin flying from `pos` (a world position on the UI plane) to the money counter.
    // It adds nothing: the caller adds the amount.
    void ShowMoneyTra(const kiln::Vector3& pos);

    // Shows or hides the cut-progress bar; showing it also refreshes it.
    void ChangeCutState(bool isOpen);
    // The bar's fill: the share of the current cut block already cut.
    void RefreshCutProgress();

    // The top bar's hit-tester and sort order (the panel's + 1), set 0.1 s after Init.
    void InitTop();
    // Lifts the top bar above every panel but the loading panel, or puts it back.
    void ShowTop();
    void HideTop();
    void ShowButtom();
    void HideButtom();

    void StartBtnCB();

  protected:
    void Awake() override;

  private:
    void CreatOneCoin(const kiln::Vector3& pos, kiln::Transform* target);
    kiln::ui::Canvas* TopCanvas() const;

    int startListener_ = 0;
};

}  // namespace meltrun
