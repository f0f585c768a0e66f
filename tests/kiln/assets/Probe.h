/*
 * Gives tests a component whose fields are reachable by name and whose lifecycle calls can be read
 * back later. RegisterProbe makes the type and its enum names known, DeclareFields ties each name
 * to a member, and Awake and OnEnable append lines to one journal shared by all probes. Nothing
 * here clears that journal, so a test that compares its contents has to empty it first.
 */
#pragma once
// A component with one field of every supported kind, and a lifecycle journal.
#include <string>
#include <vector>

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/World.h"

namespace probe {

enum class Mode { Walk, Run };

// The static sits inside an inline function, so all test files that include this header share one
// vector. It is returned by reference so callers can also clear it.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

struct Probe : kiln::Component {
    bool flag = false;
    int count = 0;
    float speed = 0;
    double precise = 0;
    std::string label;
    kiln::Vector2 v2{0, 0};
    kiln::Vector3 v3{0, 0, 0};
    kiln::Vector4 v4{0, 0, 0, 0};
    kiln::Quaternion rot{1, 0, 0, 0};
    kiln::Color color;
    Mode mode = Mode::Walk;
    Mode rawMode = Mode::Walk;
    std::vector<int> ints;
    std::vector<kiln::Vector3> points;
    kiln::Handle<kiln::GameObject> target;
    kiln::Handle<kiln::Transform> targetTransform;
    kiln::Handle<Probe> other;
    std::vector<kiln::Handle<kiln::GameObject>> list;

    // What Awake saw: how many objects the world held and whether the reference was set.
    size_t objectsAtAwake = 0;
    bool targetSetAtAwake = false;

    // The two AtAwake members stay out of the table because they are results, not input.
    static void DeclareFields(kiln::FieldTable<Probe>& f) {
        f.Add("flag", &Probe::flag)
            .Add("count", &Probe::count)
            .Add("speed", &Probe::speed)
            .Add("precise", &Probe::precise)
            .Add("label", &Probe::label)
            .Add("v2", &Probe::v2)
            .Add("v3", &Probe::v3)
            .Add("v4", &Probe::v4)
            .Add("rot", &Probe::rot)
            .Add("color", &Probe::color)
            .Add("mode", &Probe::mode)
            .Add("rawMode", &Probe::rawMode)
            .Add("ints", &Probe::ints)
            .Add("points", &Probe::points)
            .Add("target", &Probe::target)
            .Add("targetTransform", &Probe::targetTransform)
            .Add("other", &Probe::other)
            .Add("list", &Probe::list);
    }

    // Needs label and target filled in beforehand: a probe labelled "a" writes "a:Awake", an
    // unlabelled one just ":Awake".
    void Awake() override {
        objectsAtAwake = world().objectCount();
        targetSetAtAwake = static_cast<bool>(target);
        Journal().push_back(label + ":Awake");
    }
    void OnEnable() override { Journal().push_back(label + ":OnEnable"); }
};

inline void RegisterProbe() {
    kiln::RegisterEnumNames<Mode>({{"Walk", Mode::Walk}, {"Run", Mode::Run}});
    kiln::ComponentRegistry::Instance().Register<Probe>("Probe");
}

}  // namespace probe
