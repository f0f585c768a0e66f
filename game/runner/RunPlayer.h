#pragma once
// The runner: runs forward along +z on its own once the run starts, steers towards the
// target x the player's drag sets, keeps the run's Power, Speed and Length and turns them
// (with the upgrade items) into its flamethrowers' data, switches between running and
// cutting at a cut block, jumps, is knocked back, and ends the run.
#include <vector>

#include "game/runner/PlayerState.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/World.h"
#include "kiln/routine/Routine.h"

namespace kiln {
class ParticleSystem;
}

namespace meltrun {

class Flamethrower;
class CutBlock;

class RunPlayer : public kiln::Component {
  public:
    static RunPlayer* Inst() { return s_Inst.get(); }

    static constexpr const char* kNoWidthError =
        "Player cannot move because SetMaxXPosition has never been called or Level Width is 0. "
        "If you are in the LevelEditor scene, ensure a level has been loaded in the LevelEditor "
        "Window!";

    // Lifecycle and queries
    void Init();
    void Initialize();
    kiln::Vector3 GetPlayerTop() const;
    float GetDefaultSpeed() const;

    // Movement
    void SetDeltaPosition(float normalizedDeltaPosition);
    void CancelMovement() { m_HasInput = false; }
    void SetMaxXPosition(float levelWidth) { m_MaxXPosition = levelWidth; }
    void SetMoveSpeed(float value) { m_TargetSpeed = value; }
    void ResetSpeed();
    void ResetPlayer();
    void Stop();
    void Recovery() { IsStop = false; }
    void EnterBlock(float blockScale);
    void ExitBlock();

    // Stats and tools
    void AdjustNum(DoorType doorType, int value);
    void RefreshValue(bool isInit);
    void RefreshHand();
    void SetDoubleHand();
    void SetCut(CutBlock* cutBlock);
    void Snow();

    // Events of the run
    void Jump();
    void Hit(const kiln::Vector3& pos);
    void Boom(const kiln::Vector3& pos, float f);
    void SetMultiple(float m);
    void AddDiamond(const kiln::Vector3& pos, float num);
    void End() { IsWin = true; }
    void Finish();
    void Fail();

    // State (public for the track objects, the panels and tests)
    bool m_AutoMoveForward = false;
    float Multiple = 1;
    bool IsWin = false;
    bool IsDoubleHand = false;
    std::vector<Flamethrower*> Flamethrowers;
    kiln::Transform* CutTools = nullptr;
    PlayerState m_State = PlayerState::Run;
    float Power = 0;
    float Speed = 0;
    float Length = 0;
    kiln::ParticleSystem* SnowEffect = nullptr;
    float m_AccelerationSpeed = 20;
    float m_DecelerationSpeed = 20;
    float m_HorizontalSpeedFactor = 4;
    float m_MaxXPosition = 2.5f;
    kiln::Vector3 m_StartPosition{0, 0, 0};
    bool m_HasInput = false;
    float m_XPos = 0;
    float m_ZPos = 0;
    float m_TargetPosition = 0;
    float m_Speed = 0;
    float m_TargetSpeed = 0;
    float XMoveScle = 1;
    bool IsStop = false;

    // The frame's movement (forward, then sideways), with the frame's scaled time.
    void Move(float dt);

    static void DeclareFields(kiln::FieldTable<RunPlayer>& f);

  protected:
    void Awake() override;
    void Update() override;

  private:
    kiln::Routine IJump();
    kiln::Routine IHit(kiln::Vector3 destination);

    kiln::Transform* m_Transform = nullptr;
    static inline kiln::Handle<RunPlayer> s_Inst;
};

}  // namespace meltrun
