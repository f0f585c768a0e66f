#include "game/runner/FollowTip.h"

#include <string>

#include "kiln/core/Transform.h"
#include "kiln/render/Camera.h"
#include "kiln/ui/Image.h"
#include "kiln/ui/Text.h"

namespace meltrun {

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
    if (Scale)
        Scale->text =
            std::to_string(static_cast<int>(start)) + "/" + std::to_string(static_cast<int>(end));
    if (ProgressValue) ProgressValue->SetFillAmount(end != 0 ? start / end : 0);
}

void FollowTip::UpdateValue(float progress) {
    if (Scale) Scale->text = std::to_string(static_cast<int>(progress * 100)) + "%";
    if (ProgressValue) ProgressValue->SetFillAmount(progress);
}

}  // namespace meltrun
