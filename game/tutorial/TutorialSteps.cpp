/*
 * Implements the steps the tutorial panel plays one after another. Start puts a step's hand,
 * banner, box or camera move in place, and the callbacks it registers only set isFinish; the panel
 * sees that flag on its next poll and calls End, which undoes what Start set up. The steps share
 * one panel with a single OnUpdate slot, so a step must release it in End before the next one
 * starts. A step that cannot begin sets isFinish itself, so the tutorial moves on.
 */
#include "game/tutorial/TutorialSteps.h"

#include <glm/geometric.hpp>

#include "game/tutorial/EventPermeate.h"
#include "game/tutorial/TutorialPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"
#include "kiln/render/Camera.h"
#include "kiln/ui/RectTransform.h"

namespace meltrun {

// ---------------------------------------------------------------- StepEvent

void StepEvent::Listen(Events evt, std::function<void()> onRaised) {
    // Only one event is remembered, so an earlier registration has to go first or it could no
    // longer be removed.
    Stop();
    if (evt == Events::None) return;
    evt_ = evt;
    listening_ = true;
    EvtDispatcher::AddListener(
        evt, EvtListener::Keyed(this, 0, [fn = std::move(onRaised)](const EvtParams&) { fn(); }));
}

void StepEvent::Stop() {
    // End and the destructor both call this; the flag makes the second call do nothing.
    if (!listening_) return;
    listening_ = false;
    // Listeners match by owner and tag; the function only has to be set.
    EvtDispatcher::RemoveListener(evt_, EvtListener::Keyed(this, 0, [](const EvtParams&) {}));
}

// ---------------------------------------------------------------- ClickTutorial

ClickTutorial::ClickTutorial(TutorialPanel* panel, bool isui, kiln::Vector3 offset,
                             std::function<kiln::Transform*()> func, Events e,
                             std::function<void()> onComplete, bool isRotate)
    : BaseTutorial(panel),
      GetTargetTra(std::move(func)),
      OnComplete(std::move(onComplete)),
      IsUI(isui),
      evt(e),
      IsRotate(isRotate),
      Offset(offset) {}

// ClickTarget must be set: the pointer is used unchecked, and both callers test it first.
kiln::Vector3 ClickTutorial::HandGoal() const {
    kiln::Transform* t = ClickTarget.get();
    if (IsUI) {
        // The offset counts from the middle of a UI rect, wherever its pivot is.
        kiln::Vector3 local = Offset;
        if (auto* rect = dynamic_cast<kiln::ui::RectTransform*>(t)) {
            // With a rect center of (100, 50) and an Offset of (10, 0, 0), local becomes (110, 50,
            // 0) before it is turned into a world position.
            const kiln::Vector2 c = rect->rect().center();
            local += kiln::Vector3{c.x, c.y, 0};
        }
        return t->TransformPoint(local);
    }
    UIRoot* root = UIRoot::Inst();
    return root ? root->GetUIPos(t->position()) : t->position();
}

void ClickTutorial::Start() {
    ClickTarget = GetTargetTra ? GetTargetTra() : nullptr;
    // started_ stays false here, so End leaves the panel alone and does not run OnComplete.
    if (!ClickTarget) {
        kiln::Log::Error("tutorial: the click step's target is missing; the step is skipped");
        isFinish = true;
        return;
    }
    started_ = true;
    lastGoal_ = HandGoal();
    panel->FocusTo(lastGoal_);
    panel->SetTarget(IsUI, IsRotate, ClickTarget->gameObject(), [this] { isFinish = true; });
    // The lambda holds this step's pointer, so End must clear the slot before the step is
    // destroyed.
    panel->OnUpdate = [this] { FollowTarget(); };
    listener_.Listen(evt, [this] { isFinish = true; });
}

void ClickTutorial::FollowTarget() {
    // Also keeps the error below to one log line if another frame passes before the step is ended.
    if (isFinish) return;
    if (!ClickTarget || !ClickTarget->gameObject()->activeInHierarchy()) {
        kiln::Log::Error("tutorial: the click step's target \"",
                         ClickTarget ? ClickTarget->name() : std::string("?"),
                         "\" is gone; the step ends");
        isFinish = true;
        return;
    }
    // A new move only when the goal moved: restarting every frame would never arrive.
    const kiln::Vector3 goal = HandGoal();
    // lastGoal_ changes only when a move starts, so slow drift adds up: three frames of 0.0004 in
    // one direction make 0.0012 and trigger a move.
    if (glm::distance(goal, lastGoal_) > 1e-3f) {
        lastGoal_ = goal;
        panel->FocusTo(goal);
    }
}

void ClickTutorial::End() {
    listener_.Stop();
    if (!started_) return;
    // Cleared first so that a second End cannot run OnComplete again. The panel is released before
    // OnComplete, which also runs when the target vanished midway.
    started_ = false;
    panel->HideInfoScrollBanner();
    panel->OnUpdate = nullptr;
    panel->RevokeTarget(IsUI);
    if (OnComplete) OnComplete();
}

// ---------------------------------------------------------------- CustomTutorial

CustomTutorial::CustomTutorial(TutorialPanel* panel, Events e, std::function<void()> start,
                               std::function<void()> end, std::string Info)
    : BaseTutorial(panel),
      e(e),
      start(std::move(start)),
      end(std::move(end)),
      Info(std::move(Info)) {}

void CustomTutorial::Start() {
    if (!Info.empty()) panel->ShowInfoScrollBanner(Info, true);
    if (start) start();
    // Added after start(), so an event raised inside start() does not finish the step.
    listener_.Listen(e, [this] { isFinish = true; });
}

void CustomTutorial::End() {
    panel->HideInfoScrollBanner();
    if (end) end();
    listener_.Stop();
}

// ---------------------------------------------------------------- ShowInfoTutorial

ShowInfoTutorial::ShowInfoTutorial(TutorialPanel* panel, std::string info,
                                   std::function<void()> startCb)
    : BaseTutorial(panel), info(std::move(info)), startCb(std::move(startCb)) {}

void ShowInfoTutorial::Start() {
    if (startCb) startCb();
    // The tap only marks the step finished; the box stays up until End closes it.
    panel->ShowInfo(info, [this] { isFinish = true; });
}

void ShowInfoTutorial::End() {
    panel->CloseInfo();
}

// ---------------------------------------------------------------- CamMoveTutorial

CamMoveTutorial::CamMoveTutorial(TutorialPanel* panel, kiln::Vector3 pos,
                                 std::function<void()> onStart)
    : BaseTutorial(panel), pos(pos), onStart(std::move(onStart)) {}

void CamMoveTutorial::Start() {
    // Runs before the camera check, so it is called even when the step is then skipped.
    if (onStart) onStart();
    kiln::Camera* cam = kiln::Camera::main();
    if (!cam) {
        kiln::Log::Error("tutorial: no main camera to move; the step is skipped");
        isFinish = true;
        return;
    }
    mover_ = cam->gameObject()->AddComponent<CamEventPermeate>();
    move_ = mover_->MoveTo(
        pos, [this] { isFinish = true; }, kMoveTime);
}

void CamMoveTutorial::End() {
    move_.Kill();  // cut short: the callback must not outlive the step
    // The handle is empty if Start found no camera or the component is already gone; then there is
    // nothing to destroy.
    if (CamEventPermeate* mover = mover_.get()) mover->world().Destroy(mover);
    mover_ = nullptr;
}

// ---------------------------------------------------------------- TutorialCondition

TutorialCondition::TutorialCondition(TutorialPanel* panel, std::function<bool()> Func,
                                     std::function<void()> OnStart)
    : BaseTutorial(panel), Func(std::move(Func)), OnStart(std::move(OnStart)) {}

bool TutorialCondition::IsFinish() {
    // The result latches: once Func has returned true it is not asked again, even if its condition
    // stops holding.
    if (!isFinish) isFinish = !Func || Func();
    return isFinish;
}

void TutorialCondition::Start() {
    if (OnStart) OnStart();
}

}  // namespace meltrun
