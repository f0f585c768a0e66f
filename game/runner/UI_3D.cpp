/*
 * Opens and closes a sign in the world as the player enters and leaves its trigger, and loads the
 * next free-mode scene when its button is clicked. Awake() finds the parts by path and registers
 * the click listener, which OnDestroy() removes again by its id. If a part is missing the sign
 * logs an error and gets no listener.
 */
#include "game/runner/UI_3D.h"

#include "game/data/DataContral.h"
#include "game/runner/PlayerLayer.h"
#include "game/ui/MainPanel.h"
#include "game/ui/PlayScenes.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Log.h"
#include "kiln/physics/Collider.h"
#include "kiln/tween/Tweens.h"
#include "kiln/ui/Button.h"

namespace meltrun {

namespace {
constexpr double kTweenTime = 0.5;
// Tests the layer, unlike TriggerItem::IsPlayer(), which tests the tag.
bool IsPlayer(const kiln::Collider* other) {
    return other && other->gameObject()->layer() == PlayerLayer();
}
}  // namespace

void UI_3D::Awake() {
    Show = transform()->Find("Show");
    UI = transform()->Find("UI");
    kiln::Transform* button = transform()->Find("UI/Root/ADButton");
    ADButton = button ? button->gameObject()->GetComponent<kiln::ui::Button>() : nullptr;
    if (!Show || !UI || !ADButton) {
        kiln::Log::Error("UI_3D \"", transform()->Path(),
                         "\" needs \"Show\", \"UI\" and a button at \"UI/Root/ADButton\"");
        return;
    }
    clickListener_ = ADButton->onClick.AddListener([this] { OnClick(); });
}

void UI_3D::OnDestroy() {
    if (ADButton && clickListener_) ADButton->onClick.RemoveListener(clickListener_);
    clickListener_ = 0;
}

// Puts the sign in its closed state: the body at normal size, the panel shrunk to nothing.
void UI_3D::OnEnable() {
    if (Show) Show->SetLocalScale({1, 1, 1});
    if (UI) UI->SetLocalScale({0, 0, 0});
}

void UI_3D::OnTriggerEnter(kiln::Collider* other) {
    if (!IsPlayer(other) || !Show || !UI) return;
    // Stopping the running tween first keeps an opening and a closing from pulling at the same
    // scale when the player turns back midway.
    kiln::tween::Kill(Show.get());
    kiln::tween::DOScale(Show.get(), 1.2f, kTweenTime);
    kiln::tween::Kill(UI.get());
    // The panel starts 0.25 s after the body and is fully open at 0.75 s.
    kiln::tween::DOScale(UI.get(), 1.0f, kTweenTime).SetDelay(0.25);
}

void UI_3D::OnTriggerExit(kiln::Collider* other) {
    if (!IsPlayer(other) || !Show || !UI) return;
    kiln::tween::Kill(Show.get());
    kiln::tween::DOScale(Show.get(), 1.0f, kTweenTime);
    // This also cancels an opening that is still waiting out its delay.
    kiln::tween::Kill(UI.get());
    kiln::tween::DOScale(UI.get(), 0.0f, kTweenTime);
}

void UI_3D::OnClick() {
    if (type != UI_3DType::NextLevel) return;
    const WorldModel* world = DataContral::CurrentWorld();
    if (!world) {
        kiln::Log::Error("UI_3D: no player data is loaded; the sign leads nowhere");
        return;
    }
    // A map index of -1 (none yet) leads to the first scene, like the home button.
    const int current = world->FreeModel.CurrentIndex();
    // In C++ the remainder keeps the sign of the dividend, so the count is added and the remainder
    // taken again. With 3 scenes, index 2 gives 0, -1 gives 0, and -5 gives -1, then 2.
    const int next = ((current + 1) % kFreeSceneCount + kFreeSceneCount) % kFreeSceneCount;
    UIRoot* root = UIRoot::Inst();
    if (MainPanel* main = root ? root->Get<MainPanel>() : nullptr)
        main->ToPlayScene(next);
    else
        EnterPlayScene(next);
}

}  // namespace meltrun
