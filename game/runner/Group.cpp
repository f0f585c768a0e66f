/*
 * Keeps count of a block's cubes. FullNum is fixed once, in Awake or Creat, while RemoveCube
 * shrinks CubeList, so the ratio of the two falls from 1 to 0. Each removal also makes the main
 * panel redraw its cut progress, if that panel exists.
 */
#include "game/runner/Group.h"

#include <algorithm>

#include "game/runner/BaseCube.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Random.h"
#include "kiln/physics/Colliders.h"

namespace meltrun {

void Group::DeclareFields(kiln::FieldTable<Group>& f) {
    f.Add("CubeList", &Group::CubeList);
}

void Group::Awake() {
    // References to cubes the prefab does not hold read as empty: drop them.
    std::erase_if(CubeList, [](const kiln::Handle<BaseCube>& c) { return !c; });
    FullNum = static_cast<int>(CubeList.size());
}

void Group::RemoveCube(BaseCube* cube) {
    const auto it =
        std::find_if(CubeList.begin(), CubeList.end(),
                     [cube](const kiln::Handle<BaseCube>& c) { return c.get() == cube; });
    // A cube that is not in the list is ignored, so removing it twice is harmless.
    if (it != CubeList.end()) {
        // Order does not matter to anyone: swap with the last instead of shifting.
        *it = CubeList.back();
        CubeList.pop_back();
    }
    if (UIRoot* ui = UIRoot::Inst())
        if (MainPanel* main = ui->Get<MainPanel>()) main->RefreshCutProgress();
}

float Group::CubeProgress() const {
    // An empty block reads as fully cut and avoids dividing by zero.
    if (FullNum <= 0) return 0;
    return static_cast<float>(CubeList.size()) / static_cast<float>(FullNum);
}

void Group::Creat() {
    // Cleared first, and existing components are reused, so running this again does not list a
    // cube twice.
    CubeList.clear();
    for (kiln::Transform* child : transform()->children()) {
        kiln::GameObject* go = child->gameObject();
        auto* cube = go->GetComponent<BaseCube>();
        if (!cube) cube = go->AddComponent<BaseCube>();
        if (auto* box = go->GetComponent<kiln::BoxCollider>())
            box->SetTrigger(true);
        else
            go->AddComponent<kiln::BoxCollider>()->SetTrigger(true);
        CubeList.emplace_back(cube);
        go->SetLayer(kCubeLayer);
    }
    FullNum = static_cast<int>(CubeList.size());
}

void Group::OffsetPos(float offset) {
    for (const kiln::Handle<BaseCube>& cube : CubeList) {
        if (!cube) continue;
        kiln::Transform* t = cube->transform();
        const float r = kiln::Random::Range(-offset, offset);
        t->SetLocalPosition(t->localPosition() + kiln::Vector3(0, r, 0));
    }
}

}  // namespace meltrun
