#include "game/bot/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "game/bot/UpgradeChoice.h"
#include "game/core/GameContral.h"
#include "game/core/UiClickPoint.h"
#include "game/data/DataContral.h"
#include "game/runner/CameraControl.h"
#include "game/runner/RunPlayer.h"
#include "game/ui/FailPanel.h"
#include "game/ui/FinishPanel.h"
#include "game/ui/LoadPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Screen.h"
#include "kiln/input/InputSystem.h"

namespace meltrun {
namespace {

constexpr int kTapRest = 12;          // frames between two taps on a panel
constexpr int kMaxTapsOnPanel = 8;    // then the panel is left alone
constexpr float kNeedleBest = 4.5f;   // folded needle angle of the top multiplier
constexpr int kNeedlePatience = 240;  // frames to wait for the needle before taking any

// The needle's angle about the screen axis, in (-180, 180].
float SignedAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360;
    return a > 180 ? a - 360 : a;
}

}  // namespace

AutoPlayer::AutoPlayer(kiln::World& world)
    : world_(world), finger_(world.GetService<kiln::InputSystem>()) {
    hook_ = world_.AddHook(
        kiln::FramePhase::Input, [this] { Tick(); }, kiln::InputSystem::kFeedOrder);
}

AutoPlayer::~AutoPlayer() {
    world_.RemoveHook(hook_);
}

bool AutoPlayer::TapThenRest(std::string_view target, int frames) {
    if (!finger_.Tap(target)) return false;
    ++tapsOnPanel_;
    rest_ = frames;
    return true;
}

bool AutoPlayer::MayTapOn(const kiln::Component* panel) {
    if (panel != tapPanel_) {
        tapPanel_ = panel;
        tapsOnPanel_ = 0;
    }
    return tapsOnPanel_ < kMaxTapsOnPanel;
}

void AutoPlayer::Tick() {
    if (rest_ > 0) {
        --rest_;
        return;
    }
    GameContral* level = GameContral::Inst();
    if (level && level->Map && plannedMap_ != level->Map) {
        plannedMap_ = level->Map;
        plan_.Build(level->Map, level->cutBlock);
    }
    UIRoot* ui = UIRoot::Inst();
    if (!ui || ui->Get<LoadPanel>()) return;  // nothing to do while loading
    if (OnResultPanels()) return;
    RunPlayer* runner = level ? level->player : nullptr;
    if (runner && runner->gameObject()->activeInHierarchy() &&
        (runner->m_AutoMoveForward || runner->m_State == PlayerState::Cut)) {
        Steer(*runner);
        return;
    }
    finger_.Lift();
    if (FollowDetours()) return;
    if (BeforeStart()) return;
    OnWinPanel();
}

bool AutoPlayer::FollowDetours() {
    UIRoot* ui = UIRoot::Inst();
    // Offers and notices that pop up between runs: the bot declines them and plays on.
    struct Dismiss {
        const char* panel;
        const char* button;
    };
    static constexpr Dismiss kDismiss[] = {{"NewHatPanel", "NewHatPanel/Root/Lose"},
                                           {"NewLevelPanel", "NewLevelPanel/Root/Close"},
                                           {"OfflinePanel", "OfflinePanel/Close"},
                                           {"SaveNoticePanel", "SaveNoticePanel/Root/Close"},
                                           {"SettingPanel", "SettingPanel/Root/Close"}};
    for (const Dismiss& d : kDismiss)
        if (BasePanel* panel = FindOpenPanel(d.panel)) {
            if (MayTapOn(panel)) TapThenRest(d.button, kTapRest);
            return true;
        }
    if (FindOpenPanel("ADPanel")) return true;  // an advert plays out
    // The first-start tutorial points at the main panel's Home button: a player taps it,
    // visits the free mode and comes back to the level with its Back button.
    if (BasePanel* tutorial = FindOpenPanel("TutorialPanel")) {
        if (ui->Get<MainPanel>() && MayTapOn(tutorial))
            TapThenRest("MainPanel/Buttom/Home", kTapRest);
        return true;
    }
    if (BasePanel* free = FindOpenPanel("FreePanel")) {
        if (MayTapOn(free)) TapThenRest("FreePanel/Root/Back", kTapRest * 3);
        return true;
    }
    return false;
}

bool AutoPlayer::OnResultPanels() {
    UIRoot* ui = UIRoot::Inst();
    if (FailPanel* fail = ui->Get<FailPanel>()) {
        finger_.Lift();
        if (MayTapOn(fail)) TapThenRest("FailPanel/Root/Get", kTapRest);
        return true;
    }
    if (FinishPanel* finish = ui->Get<FinishPanel>()) {
        finger_.Lift();
        if (!MayTapOn(finish)) return true;
        const WorldModel* w = DataContral::CurrentWorld();
        const std::string_view card = w ? ChooseUpgrade(*w, FinishPanel::kClassName) : "";
        if (card.empty() || !TapThenRest(card, kTapRest))
            TapThenRest("FinishPanel/Root/Get", kTapRest);
        return true;
    }
    return false;
}

bool AutoPlayer::BeforeStart() {
    GameContral* level = GameContral::Inst();
    MainPanel* main = UIRoot::Inst()->Get<MainPanel>();
    if (!level || !level->IsReady || !main || !main->ButtomTra ||
        !main->ButtomTra->gameObject()->activeInHierarchy())
        return false;
    if (UIRoot::Inst()->OpenPanels().back() != main) return false;  // something on top
    if (!MayTapOn(main)) return true;
    const WorldModel* w = DataContral::CurrentWorld();
    const std::string_view card = w ? ChooseUpgrade(*w, MainPanel::kClassName) : "";
    if (!card.empty() && TapThenRest(card, kTapRest)) return true;
    TapThenRest("MainPanel/Buttom/Start", kTapRest);
    return true;
}

bool AutoPlayer::OnWinPanel() {
    BasePanel* win = FindOpenPanel("WinPanel");
    if (!win) {
        needleFrames_ = 0;
        return false;
    }
    if (!MayTapOn(win) || tapsOnPanel_ > 0) return true;  // one Get is all it takes
    kiln::Transform* needle = win->transform()->Find("Root/Multiple/Point");
    const float angle = needle ? SignedAngle(needle->localEulerAngles().z) : 0;
    // Where the needle will be when the release lands, a frame from now.
    const float next = angle + (needleFrames_ > 0 ? angle - needlePrev_ : 0);
    needlePrev_ = angle;
    ++needleFrames_;
    const bool best = std::fabs(angle) < kNeedleBest && std::fabs(next) < kNeedleBest - 1;
    if (best || !needle || needleFrames_ > kNeedlePatience)
        TapThenRest("WinPanel/Root/Get", kTapRest);
    return true;
}

void AutoPlayer::Steer(RunPlayer& runner) {
    const float width = static_cast<float>(kiln::Screen::width());
    const kiln::Vector2 home{width * 0.5f, kiln::Screen::height() * 0.35f};
    if (!finger_.isDown()) {
        finger_.Press(home);  // the first frame of a press moves nothing
        return;
    }
    float target = 0;
    const float maxX = runner.m_MaxXPosition;
    float xMin = 0, xMax = 0;
    if (runner.m_State == PlayerState::Cut && plan_.BlockSpan(xMin, xMax)) {
        // Sweep from side to side through the block: the tool is narrower than the block.
        const float left = std::max(xMin + 0.3f, -maxX), right = std::min(xMax - 0.3f, maxX);
        const float x = runner.transform()->position().x;
        if (sweepTo_ > 0 && x > right - 0.15f) sweepTo_ = -1;
        if (sweepTo_ < 0 && x < left + 0.15f) sweepTo_ = 1;
        target = sweepTo_ > 0 ? right : left;
    } else {
        target = plan_.ChooseX(runner, maxX);
    }
    // How far the finger must move for the runner's target to reach `target`.
    const float h = CameraControl::Inst() ? CameraControl::Inst()->GetH() : 0;
    const float k = 1 + 0.5f * std::clamp((h - 6) / 6, 0.0f, 1.0f);
    const float unitsPerHalfScreen = 4 * runner.XMoveScle * k;
    if (unitsPerHalfScreen <= 0) return;
    const float dx = (target - runner.m_TargetPosition) / unitsPerHalfScreen * width * 0.5f;
    const float wanted = finger_.position().x + dx;
    const float x = std::clamp(wanted, width * 0.05f, width * 0.95f);
    if (x != wanted && std::fabs(x - finger_.position().x) < 1) {
        finger_.Lift();  // at the edge of the screen: lift and start again from the middle
        return;
    }
    finger_.MoveTo({x, finger_.position().y});
}

void EnableAutoPlay(kiln::World& world) {
    world.GetService<AutoPlayer>();
}

}  // namespace meltrun
