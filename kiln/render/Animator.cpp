/*
 * Runs a small state machine that poses an object and its children. A per-world service ticks the
 * enabled animators; each tick seeds parameters if needed, enters the first state if none is
 * current, advances the running blend and then takes at most one transition. The controller holds
 * authored data that animators share, while parameter values, current state and blend progress
 * live in each Animator. Entering a state records start and target values in channels, and Apply
 * writes a mix of the two to the transforms.
 */
#include "kiln/render/Animator.h"

#include <algorithm>

#include "kiln/core/Log.h"
#include "kiln/core/World.h"

namespace kiln {
namespace {

// Ticks every enabled animator after the frame's tweens.
struct AnimatorSystem : WorldService {
    explicit AnimatorSystem(World& w) : world(w) {
        hook = w.AddHook(
            FramePhase::Tweens, [this] { Tick(); }, 100);
    }
    ~AnimatorSystem() override { world.RemoveHook(hook); }
    void Tick() {
        const float dt = static_cast<float>(world.time().deltaTime);
        const std::vector<Animator*> now = animators;  // a tick may enable or disable others
        // Each pointer from the copy is looked up in the live list before use, since an earlier
        // tick may have removed it. An animator enabled during the pass is not in the copy and
        // waits for the next frame.
        for (Animator* a : now)
            if (std::find(animators.begin(), animators.end(), a) != animators.end()) a->Tick(dt);
    }
    World& world;
    int hook;
    std::vector<Animator*> animators;
};

}  // namespace

// The reference points into a vector, so adding another path to the same state may invalidate it;
// set the fields before asking for the next pose.
AnimatorPose& AnimatorStateDef::Pose(const std::string& path) {
    for (AnimatorPose& p : poses)
        if (p.path == path) return p;
    poses.push_back(AnimatorPose{path, {}, {}, {}});
    return poses.back();
}

AnimatorTransition& AnimatorTransition::When(const std::string& parameter,
                                             AnimatorCondition::Mode mode, float threshold) {
    conditions.push_back(AnimatorCondition{parameter, mode, threshold});
    return *this;
}

// Adding a name again replaces its type and default. Animators already seeded from this controller
// keep the values they have.
void AnimatorController::AddBool(const std::string& n, bool v) {
    parameters_[n] = {AnimatorParameterType::Bool, v ? 1.0f : 0.0f};
}
void AnimatorController::AddFloat(const std::string& n, float v) {
    parameters_[n] = {AnimatorParameterType::Float, v};
}
void AnimatorController::AddTrigger(const std::string& n) {
    parameters_[n] = {AnimatorParameterType::Trigger, 0};
}

// A repeated name returns the existing state, so its poses can be extended. As with Pose, adding a
// new state may invalidate references returned earlier.
AnimatorStateDef& AnimatorController::AddState(const std::string& name) {
    for (AnimatorStateDef& s : states_)
        if (s.name == name) return s;
    states_.push_back(AnimatorStateDef{name, {}});
    return states_.back();
}

AnimatorTransition& AnimatorController::AddTransition(const std::string& from,
                                                      const std::string& to, float duration) {
    // Duplicates are kept, and the order of adding is the order of priority in Tick. The returned
    // reference is good for chained When calls, but only until the next transition is added.
    transitions_.push_back(AnimatorTransition{from, to, duration, {}});
    return transitions_.back();
}

const AnimatorStateDef* AnimatorController::FindState(const std::string& name) const {
    for (const AnimatorStateDef& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

// --- Animator --------------------------------------------------------------------------------

void Animator::OnEnable() {
    world().GetService<AnimatorSystem>().animators.push_back(this);
}
void Animator::OnDisable() {
    auto& list = world().GetService<AnimatorSystem>().animators;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Animator::SeedParameters() {
    // Values are copied once per controller, recognised by its address. Setters come through here
    // too, so a parameter set before the first tick is not overwritten by the defaults later.
    if (!controller || seededFrom_ == controller.get()) return;
    values_.clear();
    for (const auto& [n, p] : controller->parameters())
        values_[n] = p.value;
    seededFrom_ = controller.get();
}

// Gives the setters a slot to write to, or null if the controller does not declare the name with
// exactly this type. Asking for a float under a bool's name therefore fails like an unknown name.
float* Animator::Find(const std::string& name, AnimatorParameterType type) {
    SeedParameters();
    const AnimatorController::Parameter* declared = nullptr;
    if (controller) {
        auto it = controller->parameters().find(name);
        if (it != controller->parameters().end()) declared = &it->second;
    }
    if (!declared || declared->type != type) {
        // Remembered by name alone, so a setter called each frame logs one warning, even if later
        // calls ask for another type.
        if (std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
            reported_.push_back(name);
            Log::Warning("Animator on '", gameObject()->transform()->Path(), "': no ",
                         type == AnimatorParameterType::Bool    ? "bool"
                         : type == AnimatorParameterType::Float ? "float"
                                                                : "trigger",
                         " parameter named '", name, "'");
        }
        return nullptr;
    }
    return &values_[name];
}

// Being const, this cannot seed, so before seeding it falls back to the controller's declared
// default. Unknown names read as 0 without a warning.
float Animator::Value(const std::string& name) const {
    auto it = values_.find(name);
    if (it != values_.end()) return it->second;
    if (controller) {
        auto p = controller->parameters().find(name);
        if (p != controller->parameters().end()) return p->second.value;
    }
    return 0;
}

void Animator::SetBool(const std::string& n, bool v) {
    if (float* p = Find(n, AnimatorParameterType::Bool)) *p = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& n) const {
    return Value(n) != 0;
}
void Animator::SetFloat(const std::string& n, float v) {
    if (float* p = Find(n, AnimatorParameterType::Float)) *p = v;
}
float Animator::GetFloat(const std::string& n) const {
    return Value(n);
}
void Animator::SetTrigger(const std::string& n) {
    if (float* p = Find(n, AnimatorParameterType::Trigger)) *p = 1;
}
void Animator::ResetTrigger(const std::string& n) {
    if (float* p = Find(n, AnimatorParameterType::Trigger)) *p = 0;
}

// Comparisons are strict: with a threshold of 0.5, a value of exactly 0.5 satisfies neither
// Greater nor Less. An undeclared parameter reads as 0, so IfNot holds for it. Trigger tests the
// same as If; the difference is that Tick resets it after use.
bool Animator::Holds(const AnimatorCondition& c) const {
    const float v = Value(c.parameter);
    switch (c.mode) {
        case AnimatorCondition::If:
            return v != 0;
        case AnimatorCondition::IfNot:
            return v == 0;
        case AnimatorCondition::Greater:
            return v > c.threshold;
        case AnimatorCondition::Less:
            return v < c.threshold;
        case AnimatorCondition::Trigger:
            return v != 0;
    }
    return false;
}

// Skips transition conditions and leaves triggers set. Playing the current state enters it again.
void Animator::Play(const std::string& state, float duration) {
    if (!controller) return;
    const AnimatorStateDef* s = controller->FindState(state);
    if (!s) {
        Log::Warning("Animator on '", gameObject()->transform()->Path(), "': no state named '",
                     state, "'");
        return;
    }
    Enter(*s, duration);
}

void Animator::Enter(const AnimatorStateDef& state, float duration) {
    // The new state is current from the start of its blend, so its outgoing transitions can fire
    // before the blend ends.
    current_ = state.name;
    channels_.clear();
    for (const AnimatorPose& pose : state.poses) {
        Transform* t = pose.path.empty() ? transform() : transform()->Find(pose.path);
        if (!t) {
            Log::Warning("Animator on '", transform()->Path(), "': state '", state.name,
                         "' poses missing child '", pose.path, "'");
            continue;
        }
        // Start values are read from the transforms now, so interrupting a blend continues from
        // the pose reached so far. Parts the pose leaves out get their present value as target,
        // and their flag stays false so that Apply never writes them.
        Channel c{t,
                  t->localPosition(),
                  pose.localPosition.value_or(t->localPosition()),
                  t->localRotation(),
                  pose.localEulerAngles ? math::Euler(*pose.localEulerAngles) : t->localRotation(),
                  t->localScale(),
                  pose.localScale.value_or(t->localScale()),
                  pose.localEulerAngles.value_or(Vector3(0)),
                  pose.localPosition.has_value(),
                  pose.localEulerAngles.has_value(),
                  pose.localScale.has_value()};
        channels_.push_back(c);
    }
    blendTime_ = 0;
    blendDuration_ = std::max(duration, 0.0f);
    // Without a duration the final pose is applied here, because IsInTransition stays false and
    // Tick would not apply it.
    Apply(blendDuration_ > 0 ? 0.0f : 1.0f);
}

void Animator::Apply(float t) {
    for (const Channel& c : channels_) {
        if (c.position) c.target->SetLocalPosition(glm::mix(c.fromPosition, c.toPosition, t));
        if (c.rotation) {
            // At the end, set the authored angles so they read back exactly.
            if (t >= 1.0f) {
                c.target->SetLocalEulerAngles(c.toEuler);
            } else {
                c.target->SetLocalRotation(glm::slerp(c.fromRotation, c.toRotation, t));
            }
        }
        if (c.scale) c.target->SetLocalScale(glm::mix(c.fromScale, c.toScale, t));
    }
}

void Animator::Tick(float dt) {
    if (!controller || controller->states().empty()) return;
    SeedParameters();
    // This comes before the transitions are checked, so the default state can be left again in the
    // same tick.
    if (current_.empty()) Enter(controller->states().front(), 0);
    dt *= speed;
    if (IsInTransition()) {
        // Clamping makes the last step land on t = 1 exactly, which is what makes Apply set the
        // authored angles. For a 0.4 s blend, 0.1 s gives t = 0.25 and a smoothed weight of about
        // 0.156.
        blendTime_ = std::min(blendTime_ + dt, blendDuration_);
        const float t = blendTime_ / blendDuration_;
        // Smooth in and out, like an authored curve's default tangents.
        Apply(t * t * (3.0f - 2.0f * t));
        if (blendTime_ >= blendDuration_) blendDuration_ = 0;
    }
    for (const AnimatorTransition& tr : controller->transitions()) {
        // A "*" transition to the current state is skipped; otherwise it would restart that state
        // on each tick while its conditions hold. A transition that names its own state as the
        // source is allowed.
        const bool fromHere = tr.from == current_ || (tr.from == "*" && tr.to != current_);
        if (!fromHere) continue;
        // With no conditions this is true, so such a transition fires the first time it is
        // reached, without waiting for a blend to finish.
        if (!std::all_of(tr.conditions.begin(), tr.conditions.end(),
                         [&](const AnimatorCondition& c) { return Holds(c); }))
            continue;
        // Triggers are used up only once all conditions hold, so one that waits for another
        // condition stays set.
        for (const AnimatorCondition& c : tr.conditions)
            if (c.mode == AnimatorCondition::Trigger) values_[c.parameter] = 0;
        const AnimatorStateDef* to = controller->FindState(tr.to);
        if (to) Enter(*to, tr.duration);
        // The first match in order of adding wins, and the new state's own transitions wait for
        // the next tick.
        break;
    }
}

}  // namespace kiln
