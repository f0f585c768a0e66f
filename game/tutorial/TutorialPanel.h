#pragma once
// The overlay the tutorial steps draw on: a pointing hand with a click overlay that lets
// clicks through to one target only, a scrolling hint banner, an info box, a looping
// hand-move animation and a blocking mask. From its first frame on it keeps the fixed sort
// order 98, above ordinary panels; other panels opened meanwhile keep it on top
// (BasePanel::Init).
//
// StartTutorial plays a list of steps: every frame the current step is asked whether it is
// finished; a finished step is ended (once) and the next one started; after the last one
// the finish callback runs. Closing the panel ends the step it was playing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/tutorial/BaseTutorial.h"
#include "game/ui/BasePanel.h"
#include "kiln/core/Handle.h"
#include "kiln/core/Math.h"

namespace kiln {
class Camera;
}

namespace meltrun {

class CamEventPermeate;
class EventPermeate;

class TutorialPanel : public BasePanel {
  public:
    static constexpr const char* kClassName = "TutorialPanel";
    static constexpr int kSortLayer = 98;
    // Seconds the pointing hand takes to reach a new goal.
    static constexpr float kFocusTime = 0.5f;
    // Local x the hint banner slides to, and how long it takes.
    static constexpr float kBannerX = -380;
    static constexpr float kBannerTime = 0.5f;

    kiln::Handle<kiln::Transform> ClickRoot;  // "ClickRoot", EventPermeate below it
    kiln::Handle<kiln::Transform> FocusHand;  // "ClickRoot/Hand"
    kiln::Handle<kiln::Transform> MoveRoot;   // "MoveRoot"
    kiln::Handle<kiln::Transform> MoveHand;   // "MoveRoot/MoveHand"
    kiln::Handle<kiln::Transform> ClickInfo;  // "InfoRoot/Info", text "Text"
    kiln::Handle<kiln::Transform> InfoRoot;   // "InfoRoot": "Image/Info" and "BackGround"
    kiln::Handle<kiln::Transform> Mask;       // "Mask"

    std::vector<std::unique_ptr<BaseTutorial>> tutorials;
    int index = 0;
    bool isPlaying = false;
    BaseTutorial* currentTutorial = nullptr;
    std::function<void()> finishCb;
    std::function<void()> OnUpdate;

    void StartTutorial(std::vector<std::unique_ptr<BaseTutorial>> steps, std::function<void()> cb);

    // Shows the click overlay for `t`; `action` runs once when a click reaches `t`.
    void SetTarget(bool isui, bool isRotate, kiln::GameObject* t, std::function<void()> action);
    void RevokeTarget(bool isui);
    // Moves the pointing hand to the world position `pos` over kFocusTime.
    void FocusTo(const kiln::Vector3& pos);
    void MoveFocus(const kiln::Vector3& pos) { FocusTo(pos); }

    void ShowInfoScrollBanner(const std::string& info, bool changeInfoPos = true);
    void HideInfoScrollBanner();
    // Shows the info box; a tap on it calls `action`.
    void ShowInfo(const std::string& info, std::function<void()> action);
    void CloseInfo();

    // A hand that appears at `start` and glides to `end`, over and over, until EndHandMove.
    void StartHandMove(bool isUi, kiln::Transform* start, kiln::Transform* end);
    void EndHandMove();
    void SetUpdataCB(std::function<void()> action) { OnUpdate = std::move(action); }

    // The overlay's pass-through component, and the one SetTarget put on the main camera.
    EventPermeate* OverlayPermeate() const { return permeate_.get(); }
    CamEventPermeate* CameraPermeate() const { return camPermeate_.get(); }

    void Close() override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

  private:
    void StartCurrent();
    void HandMoveLoop(bool isUi, kiln::Handle<kiln::Transform> start,
                      kiln::Handle<kiln::Transform> end);
    static void SetActive(const kiln::Handle<kiln::Transform>& t, bool active);

    kiln::Handle<EventPermeate> permeate_;
    kiln::Handle<CamEventPermeate> camPermeate_;
    kiln::Handle<kiln::Transform> focus_;     // "ClickRoot/Focus", kept on the hand
    kiln::Handle<kiln::Transform> infoBox_;   // "InfoRoot/Image"
    kiln::Handle<kiln::Transform> infoBack_;  // "InfoRoot/BackGround"
};

}  // namespace meltrun
