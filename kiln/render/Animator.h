#pragma once
// Animators: named parameters (bool, float, trigger) drive transitions between authored
// states; each state is a pose of the object and its children (target local positions,
// rotations as Euler degrees, and scales). A transition blends from wherever the transforms
// are to the new state's pose over its duration. Example, a lid that opens:
//
//   auto c = std::make_shared<AnimatorController>();
//   c->AddBool("IsOpen");
//   c->AddState("Closed").Pose("Lid").localEulerAngles = Vector3(0, 0, 0);
//   c->AddState("Open").Pose("Lid").localEulerAngles = Vector3(-110, 0, 0);
//   c->AddTransition("Closed", "Open", 0.4f).When("IsOpen", AnimatorCondition::If);
//   c->AddTransition("Open", "Closed", 0.4f).When("IsOpen", AnimatorCondition::IfNot);
//   chest->AddComponent<Animator>()->controller = c;
//   ... animator->SetBool("IsOpen", true);
//
// The first state added is the default; the animator enters it (snapping to its pose) on its
// first update. Transitions from "*" leave any state. A trigger stays set until a transition
// uses it. Animators update after the frame's tweens, on scaled time (times `speed`).
// Setting a parameter the controller does not declare is reported once and ignored.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kiln/core/Component.h"
#include "kiln/core/Math.h"

namespace kiln {

struct AnimatorPose {
    std::string path;  // child path from the animator's object ("" is the object itself)
    std::optional<Vector3> localPosition;
    std::optional<Vector3> localEulerAngles;  // degrees
    std::optional<Vector3> localScale;
};

struct AnimatorStateDef {
    std::string name;
    std::vector<AnimatorPose> poses;
    // The pose entry for `path`, created if missing.
    AnimatorPose& Pose(const std::string& path = "");
};

struct AnimatorCondition {
    enum Mode { If, IfNot, Greater, Less, Trigger };
    std::string parameter;
    Mode mode = If;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from;  // a state name, or "*" for any state
    std::string to;
    float duration = 0.25f;                     // seconds
    std::vector<AnimatorCondition> conditions;  // all must hold
    AnimatorTransition& When(const std::string& parameter, AnimatorCondition::Mode mode,
                             float threshold = 0);
};

enum class AnimatorParameterType { Bool, Float, Trigger };

// The authored part, shareable by many animators.
class AnimatorController {
  public:
    void AddBool(const std::string& name, bool value = false);
    void AddFloat(const std::string& name, float value = 0);
    void AddTrigger(const std::string& name);
    AnimatorStateDef& AddState(const std::string& name);
    AnimatorTransition& AddTransition(const std::string& from, const std::string& to,
                                      float duration = 0.25f);

    const AnimatorStateDef* FindState(const std::string& name) const;
    const std::vector<AnimatorStateDef>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    struct Parameter {
        AnimatorParameterType type;
        float value;  // bools and triggers: 0 or 1
    };
    const std::map<std::string, Parameter>& parameters() const { return parameters_; }

  private:
    std::map<std::string, Parameter> parameters_;
    std::vector<AnimatorStateDef> states_;
    std::vector<AnimatorTransition> transitions_;
};

class Animator : public Component {
  public:
    std::shared_ptr<AnimatorController> controller;
    float speed = 1.0f;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // Goes to a state now, blending over `duration` (0 snaps).
    void Play(const std::string& state, float duration = 0);

    const std::string& currentState() const { return current_; }
    bool IsInTransition() const { return blendDuration_ > 0 && blendTime_ < blendDuration_; }

    // Advances by `dt` seconds (the animator system calls this once a frame).
    void Tick(float dt);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Channel {
        Transform* target;
        Vector3 fromPosition, toPosition;
        Quaternion fromRotation, toRotation;
        Vector3 fromScale, toScale;
        Vector3 toEuler;
        bool position, rotation, scale;
    };
    void SeedParameters();
    float* Find(const std::string& name, AnimatorParameterType type);
    float Value(const std::string& name) const;
    bool Holds(const AnimatorCondition& c) const;
    void Enter(const AnimatorStateDef& state, float duration);
    void Apply(float t);

    std::map<std::string, float> values_;  // parameter values, seeded from the controller
    std::vector<std::string> reported_;
    const AnimatorController* seededFrom_ = nullptr;
    std::string current_;
    std::vector<Channel> channels_;
    float blendTime_ = 0, blendDuration_ = 0;
};

}  // namespace kiln
