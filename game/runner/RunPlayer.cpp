/*
 * Moves the runner and keeps the run's stats. Drags set m_TargetPosition, and each frame Update
 * hands the frame time to Move, which eases the speed, advances m_XPos and m_ZPos and writes them
 * to the transform. Cuts, jumps and knocks therefore tween those two fields and leave x and z of
 * the transform to Move. Stat changes go through RefreshValue, which recomputes what the
 * flamethrowers get. Awake has to run before Init, since it finds the transform, flamethrowers and
 * cut tools that Init uses. Finish and Fail close the run, and IsWin chooses the panel.
 */
#include "game/runner/RunPlayer.h"

#include <algorithm>
#include <cmath>

#include "game/core/Const.h"
#include "game/core/SDKManager.h"
#include "game/core/SFX.h"
#include "game/core/ToolManager.h"
#include "game/core/UnityExtension.h"
#include "game/data/DataContral.h"
#include "game/runner/CameraControl.h"
#include "game/runner/CutBlock.h"
#include "game/runner/Flamethrower.h"
#include "game/runner/InputManager.h"
#include "game/ui/FailPanel.h"
#include "game/ui/FinishPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Log.h"
#include "kiln/core/Time.h"
#include "kiln/physics/Collider.h"
#include "kiln/physics/Physics.h"
#include "kiln/physics/Rigidbody.h"
#include "kiln/render/ParticleSystem.h"
#include "kiln/routine/RoutineScheduler.h"
#include "kiln/tween/Tweens.h"

namespace meltrun {
namespace {

// Null when there is no UIRoot or it yields no MainPanel, so callers test the result and the run
// goes on without a UI.
MainPanel* OpenMainPanel() {
    UIRoot* root = UIRoot::Inst();
    return root ? root->Get<MainPanel>() : nullptr;
}

// The current world's item values, or zeros before the saves are loaded (tests).
struct ItemValues {
    float power = 0, speed = 0, length = 0;
};
ItemValues CurrentItemValues() {
    ItemValues v;
    if (WorldModel* world = DataContral::CurrentWorld()) {
        v.power = world->Power.Value();
        v.speed = world->Speed.Value();
        v.length = world->Length.Value();
    }
    return v;
}

}  // namespace

void RunPlayer::DeclareFields(kiln::FieldTable<RunPlayer>& f) {
    f.Add("m_AccelerationSpeed", &RunPlayer::m_AccelerationSpeed)
        .Add("m_DecelerationSpeed", &RunPlayer::m_DecelerationSpeed)
        .Add("m_HorizontalSpeedFactor", &RunPlayer::m_HorizontalSpeedFactor)
        .Add("m_MaxXPosition", &RunPlayer::m_MaxXPosition);
}

void RunPlayer::Awake() {
    // A RunPlayer that wakes later replaces this one as Inst().
    s_Inst = this;
    m_Transform = transform();
    Multiple = 1;
    IsWin = false;
    Flamethrowers = gameObject()->GetComponentsInChildren<Flamethrower>();
    // Only logged: RefreshHand copes with none or one, and uses just the first two.
    if (Flamethrowers.size() != 2)
        kiln::Log::Error("RunPlayer: expected two flamethrowers under ", m_Transform->Path(),
                         ", found ", Flamethrowers.size());
    CutTools = m_Transform->Find("CutTools");
    if (!CutTools) kiln::Log::Error("RunPlayer: no child \"CutTools\" under ", m_Transform->Path());
    m_State = PlayerState::Run;
    if (kiln::Transform* snow = UnityExtension::FindFunc(m_Transform, "SnowEffect")) {
        SnowEffect = snow->gameObject()->GetComponent<kiln::ParticleSystem>();
        // Starts hidden, so the first call of Snow turns it on.
        snow->gameObject()->SetActive(false);
    } else {
        kiln::Log::Error("RunPlayer: no \"SnowEffect\" under ", m_Transform->Path());
    }
}

void RunPlayer::Init() {
    // SetCut passes the same -1 when a cut ends, and the block's Rank when one begins.
    if (CutTools) ToolManager::SetAllChildActiveState(CutTools, false, {-1});
    IsStop = false;
    Initialize();
    for (Flamethrower* f : Flamethrowers)
        f->Init();
    RefreshHand();
    // True zeroes the run's own stats, so the flamethrowers start with the upgrade items alone.
    RefreshValue(true);
}

void RunPlayer::Initialize() {
    // ResetPlayer returns here, so this must hold the start position before the first reset.
    m_StartPosition = m_Transform->position();
    XMoveScle = 1;
    ResetSpeed();
}

kiln::Vector3 RunPlayer::GetPlayerTop() const {
    return m_Transform->position() + kiln::Vector3(0, 1, 0);
}

float RunPlayer::GetDefaultSpeed() const {
    return Const::PlayerMoveSpeed;
}

void RunPlayer::ResetSpeed() {
    // The run starts from standstill, and Move then builds the speed up towards the target.
    m_Speed = 0;
    m_TargetSpeed = Const::PlayerMoveSpeed;
}

void RunPlayer::ResetPlayer() {
    m_Transform->SetPosition(m_StartPosition);
    m_TargetPosition = 0;
    m_XPos = 0;
    // Move rebuilds the position from m_ZPos, so without this the next frame would throw the
    // runner back to the old distance.
    m_ZPos = m_StartPosition.z;
    m_HasInput = false;
    ResetSpeed();
}

// Update skips Move while IsStop is set. m_Speed is kept, so after Recovery the runner goes on at
// the speed it had.
void RunPlayer::Stop() {
    IsStop = true;
    m_TargetPosition = 0;
}

// Scales both the forward speed and the effect of a drag: 0.5 halves each. Only the target speed
// changes, so Move brakes into the block gradually. ExitBlock undoes both.
void RunPlayer::EnterBlock(float blockScale) {
    m_TargetSpeed = Const::PlayerMoveSpeed * blockScale;
    XMoveScle = blockScale;
    if (MainPanel* main = OpenMainPanel()) main->ChangeCutState(true);
}

void RunPlayer::ExitBlock() {
    m_TargetSpeed = Const::PlayerMoveSpeed;
    XMoveScle = 1;
    if (MainPanel* main = OpenMainPanel()) main->ChangeCutState(false);
}

// ---------------------------------------------------------------- movement

void RunPlayer::SetDeltaPosition(float d) {
    // With a width of 0 the clamp below pins the target to the centre line.
    if (m_MaxXPosition == 0) kiln::Log::Error(kNoWidthError);
    const float h = CameraControl::Inst() ? CameraControl::Inst()->GetH() : 0.0f;
    // Drags count for more as h grows: k is 1 up to h = 6, 1.25 at 9 and 1.5 from 12 on.
    const float k = 1.0f + 0.5f * std::clamp((h - 6.0f) / 6.0f, 0.0f, 1.0f);
    // With XMoveScle 1, d = 0.1 and k = 1.25 the target shifts by 0.5. Drags add up on the target,
    // and the runner itself follows in Move.
    m_TargetPosition =
        std::clamp(m_TargetPosition + XMoveScle * 4.0f * d * k, -m_MaxXPosition, m_MaxXPosition);
    m_HasInput = true;
}

void RunPlayer::Update() {
    if (IsStop) return;
    Move(static_cast<float>(kiln::Time::deltaTime()));
}

void RunPlayer::Move(float dt) {
    if (m_AutoMoveForward || m_HasInput) {
        // The max and min stop the speed exactly at the target, so it cannot swing around it. At
        // an acceleration of 20 and dt = 0.02 it gains 0.4 a frame.
        if (m_Speed > m_TargetSpeed) {
            m_Speed = std::max(m_Speed - dt * m_DecelerationSpeed, m_TargetSpeed);
        } else if (m_Speed < m_TargetSpeed) {
            m_Speed = std::min(m_Speed + dt * m_AccelerationSpeed, m_TargetSpeed);
        }
    } else {
        // With neither automatic running nor a drag, the runner brakes to a halt whatever
        // m_TargetSpeed says.
        m_Speed = std::max(m_Speed - dt * m_DecelerationSpeed, 0.0f);
    }
    m_ZPos += dt * m_Speed;

    if (m_HasInput) {
        // The sideways limit grows with forward speed, so a standing runner does not slide. At
        // speed 10, dt 0.02 and factor 4, s is 0.8: a gap of 0.5 gives a step of 0.4, while a gap
        // of 2 would give 1.6 and is cut to 0.8.
        const float s = dt * m_Speed * m_HorizontalSpeedFactor;
        const float step =
            std::clamp((m_TargetPosition - m_XPos) * std::clamp(s, 0.0f, 1.0f), -s, s);
        m_XPos += step;
    } else {
        // Keeps the target on the runner while there is no drag, so the next one starts from where
        // the runner is, even after a tween has moved it.
        m_TargetPosition = m_XPos;
    }
    // y is passed through unchanged, which lets the jump's height tween work on the transform
    // while x and z come from here.
    const kiln::Vector3 p = m_Transform->position();
    m_Transform->SetPosition({m_XPos, p.y, m_ZPos});
}

// ---------------------------------------------------------------- stats and tools

void RunPlayer::AdjustNum(DoorType doorType, int value) {
    switch (doorType) {
        case DoorType::Power:
            Power += static_cast<float>(value);
            break;
        case DoorType::Speed:
            Speed += static_cast<float>(value);
            break;
        case DoorType::Length:
            Length += static_cast<float>(value);
            break;
    }
    RefreshValue(false);
}

void RunPlayer::RefreshValue(bool isInit) {
    if (isInit) Power = Speed = Length = 0;
    const ItemValues items = CurrentItemValues();
    // Each point of speed takes 0.0006 s off the attack time, so 100 points save 0.06 s. The floor
    // of 0.1 s keeps large totals from driving it to zero or below.
    const float onceAttTime =
        std::max(Const::DefaultAttTime + (Speed + items.speed) * -0.0006f, 0.1f);
    const float attLength = Flamethrower::ClampReach((Length + items.length) * 0.01f);
    // Only the run's Power is scaled: 20 points add 1, while the item value is added as it is.
    const float oncePower = Power * 0.05f + items.power;
    for (Flamethrower* f : Flamethrowers)
        f->RefreshData(oncePower, onceAttTime, attLength);
    if (SnowEffect) {
        SnowEffect->shapeScale = {0.5f, 0.5f, attLength};
        // Centring the shape at half its length makes it start at the effect's origin and end at
        // the reach: a reach of 3 is centred at 1.5 and spans 0 to 3.
        SnowEffect->shapePosition = {0, 0, attLength * 0.5f};
    }
}

// Also brings the flamethrowers back after a cut, as SetCut switches them all off. One hand sits
// in the centre, two sit 0.3 to either side.
void RunPlayer::RefreshHand() {
    if (Flamethrowers.empty()) return;
    Flamethrowers[0]->gameObject()->SetActive(true);
    if (IsDoubleHand && Flamethrowers.size() > 1) {
        Flamethrowers[1]->gameObject()->SetActive(true);
        Flamethrowers[0]->transform()->SetLocalPosition({0.3f, 0, 0});
        Flamethrowers[1]->transform()->SetLocalPosition({-0.3f, 0, 0});
    } else {
        if (Flamethrowers.size() > 1) Flamethrowers[1]->gameObject()->SetActive(false);
        Flamethrowers[0]->transform()->SetLocalPosition({0, 0, 0});
    }
}

void RunPlayer::SetDoubleHand() {
    IsDoubleHand = true;
    RefreshHand();
}

// A toggle: the first call starts the cut and the next one ends it, whichever block is passed. A
// null block changes nothing.
void RunPlayer::SetCut(CutBlock* cutBlock) {
    if (!cutBlock) return;
    if (m_State == PlayerState::Run) {
        m_State = PlayerState::Cut;
        for (Flamethrower* f : Flamethrowers)
            f->gameObject()->SetActive(false);
        if (CutTools) ToolManager::SetAllChildActiveState(CutTools, false, {cutBlock->Rank});
        if (CameraControl* cam = CameraControl::Inst())
            cam->SwitchCamMode(CameraAnglePreset::Side, 1);
        // Takes away the automatic drive while the tweens below bring the runner to the start
        // point in one second.
        m_AutoMoveForward = false;
        const kiln::Vector3 start =
            cutBlock->StartPoint ? cutBlock->StartPoint->position() : m_Transform->position();
        kiln::tween::To(this, &m_XPos, start.x, 1.0);
        kiln::tween::To(this, &m_ZPos, start.z, 1.0)
            .OnComplete([this] {  // the tween dies with this player, and so does the call
                m_AutoMoveForward = true;
                // Without this the runner would steer back to the x it was heading for before the
                // cut.
                m_TargetPosition = m_XPos;
            });
    } else {
        m_State = PlayerState::Run;
        RefreshHand();
        if (CutTools) ToolManager::SetAllChildActiveState(CutTools, false, {-1});
        if (CameraControl* cam = CameraControl::Inst())
            cam->SwitchCamMode(CameraAnglePreset::Behind, 1);
        cutBlock->MoveToNext();
        ExitBlock();
    }
}

void RunPlayer::Snow() {
    if (!SnowEffect) return;
    kiln::GameObject* go = SnowEffect->gameObject();
    const bool wasActive = go->activeSelf();
    go->SetActive(!wasActive);
    if (!wasActive) SnowEffect->Play();
}

// ---------------------------------------------------------------- events of the run

void RunPlayer::Jump() {
    kiln::StartRoutine(this, IJump());
}

kiln::Routine RunPlayer::IJump() {
    // 15 units in 1.5 s, so the flight covers 10 units a second whatever the running speed was.
    const float landingZ = m_Transform->position().z + 15.0f;
    m_HasInput = false;
    const float y0 = m_Transform->position().y;
    // The second half of the jump is created later, in a callback, when the transform may be gone.
    // The handle lets it check first.
    kiln::Handle<kiln::Transform> body(m_Transform);
    kiln::tween::DOMoveY(m_Transform, 6.0f, 0.75)
        .SetEase(kiln::Ease::OutCubic)
        .OnComplete([body, y0] {
            if (body) kiln::tween::DOMoveY(body.get(), y0, 0.75).SetEase(kiln::Ease::InCubic);
        });
    kiln::tween::To(this, &m_ZPos, landingZ, 1.5).SetEase(kiln::Ease::Linear);
    co_await kiln::WaitForSeconds(1.5);
    // Drops whatever target was built up during the flight, so the runner lands without a sideways
    // pull.
    m_TargetPosition = m_XPos;
}

// The position of the hit is not used: the knock is 5 units straight back, from z = 40 to z = 35
// for example, with x held within the lane.
void RunPlayer::Hit(const kiln::Vector3&) {
    kiln::Vector3 destination = m_Transform->position() + kiln::Vector3(0, 0, -5);
    destination.x = std::clamp(destination.x, -m_MaxXPosition, m_MaxXPosition);
    kiln::StartRoutine(this, IHit(destination));
}

// The destination is taken by value because the routine outlives the call that started it.
kiln::Routine RunPlayer::IHit(kiln::Vector3 destination) {
    m_HasInput = false;
    kiln::tween::To(this, &m_XPos, destination.x, 0.25);
    kiln::tween::To(this, &m_ZPos, destination.z, 0.25);
    co_await kiln::WaitForSeconds(0.25);
    m_TargetPosition = m_XPos;
}

void RunPlayer::Boom(const kiln::Vector3& pos, float f) {
    // The same radius of 5 selects the colliders and sets the reach of the force. Colliders
    // without a rigidbody are skipped.
    for (kiln::Collider* c : kiln::Physics::OverlapSphere(pos, 5.0f))
        if (kiln::Rigidbody* body = c->attachedRigidbody()) body->AddExplosionForce(f, pos, 5.0f);
}

void RunPlayer::SetMultiple(float m) {
    Multiple = m;
    kiln::Log::Info("Multiple:", m);
}

void RunPlayer::AddDiamond(const kiln::Vector3& pos, float num) {
    if (MainPanel* main = OpenMainPanel()) {
        main->SetMoney(num);
        main->ShowMoneyTra(pos);
    }
}

// End must have set IsWin beforehand for a win; otherwise the run counts as failed. Clearing both
// drive flags lets Move brake the runner instead of freezing it.
void RunPlayer::Finish() {
    if (InputManager* input = InputManager::Instance()) input->IsReady = false;
    m_HasInput = false;
    m_AutoMoveForward = false;
    for (Flamethrower* f : Flamethrowers)
        f->gameObject()->SetActive(false);
    UIRoot* root = UIRoot::Inst();
    if (IsWin) {
        if (root)
            if (FinishPanel* panel = root->Add<FinishPanel>()) panel->SetMoney(25);
        // Reported even when there is no UIRoot to show a panel.
        if (SDKManager::Inst()) SDKManager::Inst()->LevelEnd(DataContral::LevelNumber(), true);
    } else {
        if (root)
            if (FailPanel* panel = root->Add<FailPanel>()) panel->SetMoney(0);
        if (SDKManager::Inst()) SDKManager::Inst()->LevelEnd(DataContral::LevelNumber(), false);
    }
}

void RunPlayer::Fail() {
    SFX::ShowSound("Dead");
    if (InputManager* input = InputManager::Instance()) input->IsReady = false;
    m_HasInput = false;
    m_AutoMoveForward = false;
    gameObject()->SetActive(false);
    // The delay runs on ToolManager, as this object is now inactive. The handle skips Finish if
    // the player is destroyed within the two seconds.
    kiln::Handle<RunPlayer> self(this);
    ToolManager::inst()->DoAction(2.0f, [self] {
        if (self) self->Finish();
    });
}

}  // namespace meltrun
