/*
 * Plays a list of BaseTutorial steps and owns the widgets they act on. StartTutorial takes the
 * steps over and enters StartCurrent; Update then polls the current step, ends it and calls
 * StartCurrent again until index passes the last one. SetTarget hands a click callback to the
 * overlay's EventPermeate or to a CamEventPermeate on the main camera, and RevokeTarget takes it
 * back. World targets and the hand animation share Mask, so RevokeTarget and EndHandMove each hide
 * it for both.
 */
#include "game/tutorial/TutorialPanel.h"

#include "game/tutorial/EventPermeate.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"
#include "kiln/render/Camera.h"
#include "kiln/tween/Tweens.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Graphic.h"
#include "kiln/ui/Text.h"

namespace meltrun {
namespace {

// Null when the parent, the path or the Text component is missing, so callers test the result
// before writing to it.
kiln::ui::Text* TextAt(kiln::Transform* parent, const std::string& path) {
    kiln::Transform* t = parent ? parent->Find(path) : nullptr;
    return t ? t->gameObject()->GetComponent<kiln::ui::Text>() : nullptr;
}

// The UI point over a transform: a UI element's own position, a world object's projection.
kiln::Vector3 UIPointOf(bool isUi, kiln::Transform* t) {
    if (isUi) return t->position();
    UIRoot* root = UIRoot::Inst();
    return root ? root->GetUIPos(t->position()) : t->position();
}

}  // namespace

void TutorialPanel::SetActive(const kiln::Handle<kiln::Transform>& t, bool active) {
    if (kiln::Transform* tr = t.get()) tr->gameObject()->SetActive(active);
}

void TutorialPanel::Awake() {
    ClickRoot = FindWidget<kiln::Transform>("ClickRoot");
    FocusHand = FindWidget<kiln::Transform>("ClickRoot/Hand");
    MoveRoot = FindWidget<kiln::Transform>("MoveRoot");
    MoveHand = FindWidget<kiln::Transform>("MoveRoot/MoveHand");
    ClickInfo = FindWidget<kiln::Transform>("InfoRoot/Info");
    InfoRoot = FindWidget<kiln::Transform>("InfoRoot");
    Mask = FindWidget<kiln::Transform>("Mask");
    focus_ = FindWidget<kiln::Transform>("ClickRoot/Focus");
    infoBox_ = FindWidget<kiln::Transform>("InfoRoot/Image");
    infoBack_ = FindWidget<kiln::Transform>("InfoRoot/BackGround");
    if (ClickRoot) {
        permeate_ = ClickRoot->gameObject()->GetComponentInChildren<EventPermeate>(true);
        if (!permeate_)
            kiln::Log::Error(name(), ": nothing below \"ClickRoot\" carries the EventPermeate");
    }
    SetActive(ClickRoot, false);
    SetActive(ClickInfo, false);
    SetActive(MoveRoot, false);
    SetActive(Mask, false);
    // The info box shares InfoRoot with the banner: only its own parts are hidden.
    SetActive(infoBox_, false);
    SetActive(infoBack_, false);
}

void TutorialPanel::Start() {
    BasePanel::Start();
    SetCurrentSortLayer(kSortLayer);
}

// Steps are appended and index keeps its value, so a call after a finished list begins at the
// first newly added step. With nothing left to play, cb runs before this returns.
void TutorialPanel::StartTutorial(std::vector<std::unique_ptr<BaseTutorial>> steps,
                                  std::function<void()> cb) {
    for (auto& step : steps)
        tutorials.push_back(std::move(step));
    finishCb = std::move(cb);
    StartCurrent();
}

void TutorialPanel::StartCurrent() {
    if (index >= static_cast<int>(tutorials.size())) {
        isPlaying = false;
        currentTutorial = nullptr;
        // A copy is called because the callback may itself call StartTutorial, which overwrites
        // finishCb while it would still be running.
        if (auto cb = finishCb) cb();
        return;
    }
    isPlaying = true;
    currentTutorial = tutorials[index].get();
    currentTutorial->Start();
}

void TutorialPanel::Update() {
    if (isPlaying && currentTutorial && currentTutorial->IsFinish()) {
        BaseTutorial* done = currentTutorial;
        // Cleared before End so that a Close() from inside End finds no current step and does not
        // end it twice. The step object stays alive in tutorials.
        currentTutorial = nullptr;
        done->End();
        ++index;
        StartCurrent();
    }
    // Runs whether or not a sequence is playing. The copy lets the callback replace or clear
    // OnUpdate, as Close does, while it executes.
    if (auto update = OnUpdate) update();
}

void TutorialPanel::LateUpdate() {
    // The highlight ring stays on the fingertip wherever the hand moves.
    if (focus_ && FocusHand) focus_->SetPosition(FocusHand->position());
}

void TutorialPanel::Close() {
    // A sequence cut short still ends the step it was playing, so its listeners go.
    if (BaseTutorial* step = currentTutorial) {
        currentTutorial = nullptr;
        step->End();
    }
    isPlaying = false;
    OnUpdate = nullptr;
    EndHandMove();
    // This component sits on the main camera, not below the panel, so it has to be destroyed
    // explicitly or it would go on picking taps.
    if (CamEventPermeate* cam = camPermeate_.get()) world().Destroy(cam);
}

// A UI target goes to the overlay's own EventPermeate and shows the focus ring; a world target
// shows Mask instead and gets a picker on the main camera. The hand is not moved here: that is
// FocusTo's job.
void TutorialPanel::SetTarget(bool isui, bool isRotate, kiln::GameObject* t,
                              std::function<void()> action) {
    if (!isui) SetActive(Mask, true);
    SetActive(ClickRoot, true);
    if (FocusHand) FocusHand->SetLocalEulerAngles({0, isRotate ? 180.0f : 0.0f, 0});
    SetActive(focus_, isui);
    if (isui) {
        if (EventPermeate* p = permeate_.get()) p->SetTarget(t, std::move(action));
        return;
    }
    kiln::Camera* cam = kiln::Camera::main();
    if (!cam) {
        kiln::Log::Error("TutorialPanel: no main camera to pick \"", t ? t->name : std::string("?"),
                         "\" with");
        return;
    }
    // One picker at a time: replacing the old component drops its callback too, so an earlier
    // target can no longer answer a tap.
    if (CamEventPermeate* old = camPermeate_.get()) world().Destroy(old);
    camPermeate_ = cam->gameObject()->AddComponent<CamEventPermeate>();
    camPermeate_->SetTarget(t, std::move(action));
}

// Pass the same isui as to SetTarget. The flag picks which callback is dropped, while the mask and
// click overlay are hidden either way.
void TutorialPanel::RevokeTarget(bool isui) {
    SetActive(Mask, false);
    SetActive(ClickRoot, false);
    if (isui) {
        if (EventPermeate* p = permeate_.get()) p->SetTarget(nullptr, nullptr);
    } else if (CamEventPermeate* cam = camPermeate_.get()) {
        world().Destroy(cam);
        camPermeate_ = nullptr;
    }
}

void TutorialPanel::FocusTo(const kiln::Vector3& pos) {
    kiln::Transform* hand = FocusHand.get();
    if (!hand) return;
    // A glide still under way would pull the hand towards the old goal, so it is killed first.
    kiln::tween::Kill(hand);
    kiln::tween::DOMove(hand, pos, kFocusTime);
}

void TutorialPanel::ShowInfoScrollBanner(const std::string& info, bool changeInfoPos) {
    kiln::Transform* banner = ClickInfo.get();
    if (!banner) return;
    banner->gameObject()->SetActive(true);
    kiln::tween::Kill(banner);
    // With changeInfoPos the banner slides from local x 0 to -380 in half a second; without it,
    // the slide starts wherever the banner stands.
    if (changeInfoPos) banner->SetLocalPosition({0, 0, 0});
    kiln::tween::DOLocalMoveX(banner, kBannerX, kBannerTime);
    if (kiln::ui::Text* text = TextAt(banner, "Text")) text->SetText(info);
}

void TutorialPanel::HideInfoScrollBanner() {
    SetActive(ClickInfo, false);
}

void TutorialPanel::ShowInfo(const std::string& info, std::function<void()> action) {
    SetActive(InfoRoot, true);
    SetActive(infoBox_, true);
    SetActive(infoBack_, true);
    if (kiln::ui::Text* text = TextAt(InfoRoot.get(), "Image/Info")) text->SetText(info);
    if (kiln::Transform* back = infoBack_.get()) {
        if (auto* button = back->gameObject()->GetComponent<kiln::ui::Button>()) {
            // Listeners add up: a second ShowInfo without CloseInfo in between would make one tap
            // run both actions.
            button->onClick.AddListener(std::move(action));
        } else {
            kiln::Log::Error(name(), ": \"InfoRoot/BackGround\" is not a button");
        }
    }
}

// InfoRoot stays active because the hint banner lives below it as well. All listeners on the
// background button go, not just the one from ShowInfo.
void TutorialPanel::CloseInfo() {
    SetActive(infoBox_, false);
    SetActive(infoBack_, false);
    if (kiln::Transform* back = infoBack_.get())
        if (auto* button = back->gameObject()->GetComponent<kiln::ui::Button>())
            button->onClick.RemoveAllListeners();
}

void TutorialPanel::StartHandMove(bool isUi, kiln::Transform* start, kiln::Transform* end) {
    HandMoveLoop(isUi, start, end);
}

// One pass grows the hand at start for 0.6 s, then moves it to end for 2 s while it fades, and its
// completion calls this method again, giving a cycle of about 2.6 s. The loop stops when the
// panel, the hand or an endpoint is gone, or when EndHandMove kills the tweens.
void TutorialPanel::HandMoveLoop(bool isUi, kiln::Handle<kiln::Transform> start,
                                 kiln::Handle<kiln::Transform> end) {
    SetActive(Mask, true);
    SetActive(MoveRoot, true);
    kiln::Transform* hand = MoveHand.get();
    if (isUi || !hand || !start || !end) return;
    kiln::ui::Graphic* image = hand->gameObject()->GetComponentInChildren<kiln::ui::Graphic>();
    kiln::tween::Kill(hand);
    if (image) {
        kiln::tween::Kill(image);
        // The previous pass left the image at alpha 0; without this reset the hand would be
        // invisible from the second pass on.
        image->SetColor(kiln::Color::White());
    }
    hand->SetPosition(UIPointOf(false, start.get()));
    hand->SetLocalScale({0, 0, 0});
    // The callbacks run in later frames, so they hold handles, which can be tested, rather than
    // raw pointers.
    kiln::Handle<TutorialPanel> self(this);
    kiln::Handle<kiln::ui::Graphic> img(image);
    kiln::tween::DOScale(hand, 1.0f, 0.6).SetEase(kiln::Ease::OutBack).OnComplete([=] {
        if (!self || !self->MoveHand || !end) return;
        if (img)
            kiln::tween::DOFade([img] { return img ? img->color() : kiln::Color::White(); },
                                [img](kiln::Color c) {
                                    if (img) img->SetColor(c);
                                },
                                0.0f, 2.0)
                .SetEase(kiln::Ease::InCubic)
                .SetTarget(img.get());
        // The end point is projected only now, so a target or camera that moved during the 0.6 s
        // of growing is taken into account. It is not followed during the glide.
        kiln::tween::DOMove(self->MoveHand.get(), UIPointOf(false, end.get()), 2.0)
            .SetEase(kiln::Ease::OutCubic)
            .OnComplete([=] {
                if (self) self->HandMoveLoop(false, start, end);
            });
    });
}

// Killing the hand's tween is what breaks the loop, since the next pass starts from its
// completion. The fade runs on the image and needs its own kill.
void TutorialPanel::EndHandMove() {
    if (kiln::Transform* hand = MoveHand.get()) {
        kiln::tween::Kill(hand);
        if (auto* image = hand->gameObject()->GetComponentInChildren<kiln::ui::Graphic>())
            kiln::tween::Kill(image);
    }
    SetActive(MoveRoot, false);
    SetActive(Mask, false);
}

}  // namespace meltrun
