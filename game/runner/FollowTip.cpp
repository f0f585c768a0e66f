/*
 * Turns a world label towards the main camera each frame and writes its count and bar. The parts
 * are looked up in Awake and again in Start, while the camera is fetched once, in Start; without
 * one the label keeps its rotation.
 */
#include "game/runner/FollowTip.h"

#include <algorithm>
#include <string>

#include "kiln/core/Transform.h"
#include "kiln/render/Camera.h"
#include "kiln/ui/Image.h"
#include "kiln/ui/Text.h"

namespace meltrun {

namespace {
// Truncated towards zero, like a cast, but defined for any value (NaN reads 0).
std::string Truncated(float v) {
    if (!(v == v)) return "0";
    // Clamped as a double, which holds both limits exactly where a float would round the upper one
    // up; infinities end at a limit.
    const double clamped = std::clamp(static_cast<double>(v), -2147483648.0, 2147483647.0);
    return std::to_string(static_cast<long long>(clamped));
}
}  // namespace

void FollowTip::FindParts() {
    kiln::Transform* num = transform()->Find("Num");
    Scale = num ? num->gameObject()->GetComponent<kiln::ui::Text>() : nullptr;
    kiln::Transform* bar = transform()->Find("Progress/ProgressValue");
    ProgressValue = bar ? bar->gameObject()->GetComponent<kiln::ui::Image>() : nullptr;
}

void FollowTip::Start() {
    FindParts();
    kiln::Camera* cam = kiln::Camera::main();
    Cam = cam ? cam->transform() : nullptr;
}

void FollowTip::Update() {
    kiln::Transform* cam = Cam.get();
    if (!cam) return;
    const kiln::Vector3 c = cam->position();
    transform()->LookAt({IsIgnoreX ? transform()->position().x : c.x, c.y, c.z});
}

void FollowTip::UpdateValue(float start, float end) {
    if (Scale) Scale->SetText(Truncated(start) + "/" + Truncated(end));
    // An end of 0 empties the bar instead of dividing; 3.7 of 10 reads "3/10" and fills 0.37.
    if (ProgressValue) ProgressValue->SetFillAmount(end != 0 ? start / end : 0);
}

void FollowTip::UpdateValue(float progress) {
    if (Scale) Scale->SetText(Truncated(progress * 100) + "%");
    if (ProgressValue) ProgressValue->SetFillAmount(progress);
}

}  // namespace meltrun
