#pragma once
// The win screen: the level reward and a needle swinging over a multiplier scale (x3 in
// the middle, x2.5 beside it, x1.5 further out). Get freezes the needle, flies the
// multiplied reward into the money counter and, 1.5 s later, advances the level, saves and
// brings the next one. The needle's swing is the template's tween animation.
#include "game/ui/BasePanel.h"
#include "kiln/core/Handle.h"
#include "kiln/core/Math.h"

namespace kiln::ui {
class Button;
class Text;
}  // namespace kiln::ui

namespace meltrun {

class WinPanel : public BasePanel {
  public:
    static constexpr const char* kClassName = "WinPanel";
    // Game seconds between Get and the next level (the payout lands before).
    static constexpr float kNextLevelDelay = 1.5f;

    kiln::Handle<kiln::Transform> Point;       // "Root/Multiple/Point", the needle
    kiln::Handle<kiln::ui::Button> Get;        // "Root/Get"
    kiln::Handle<kiln::ui::Text> Num;          // "Root/Money/Num", the base reward
    kiln::Handle<kiln::ui::Text> MultipleNum;  // "Root/Get/Num", the multiplied reward
    float Money = 0;
    float MultipleMoney = 0;
    float EulerAngles = 0;
    bool IsFinish = false;

    // The multiplier for a needle at local angle `z` degrees about the screen axis.
    static float MultipleAt(float z);
    // The needle's angle folded to its distance from upright (0..90 for a swing within
    // a quarter turn either way).
    static float FoldAngle(float z);

    void Init() override;
    void Close() override;
    void Report(nlohmann::json& out) const override;
    // Money = `money` truncated towards zero; Num shows `money`.
    void SetMoney(float money);
    void GetBtnCB();
    // Freezes the multiplier and pays `money` from `pos` as a burst; the next level follows.
    void Finish(const kiln::Vector3& pos, float money);
    // The multiplier the needle points at now.
    float CurrentMultiple() const { return MultipleAt(NeedleZ()); }

  protected:
    void Awake() override;
    void Update() override;

  private:
    float NeedleZ() const;
    void RefreshMultiple();

    int getListener_ = 0;
};

}  // namespace meltrun
