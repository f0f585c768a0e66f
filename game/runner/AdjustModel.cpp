/*
 * Maps a number to a body scale and position through three parallel lists, and treats the hat
 * holder apart from the body. Awake caches that holder and its authored scale, the size SelectHat
 * later tweens back to, so Awake has to run before a hat is chosen.
 */
#include "game/runner/AdjustModel.h"

#include <algorithm>

#include "game/core/ToolManager.h"
#include "kiln/core/GameObject.h"
#include "kiln/core/Log.h"
#include "kiln/render/Renderer.h"
#include "kiln/tween/Tweens.h"

namespace meltrun {

void AdjustModel::DeclareFields(kiln::FieldTable<AdjustModel>& f) {
    f.Add("NumList", &AdjustModel::NumList)
        .Add("ScaleList", &AdjustModel::ScaleList)
        .Add("PosList", &AdjustModel::PosList);
}

void AdjustModel::Awake() {
    Hats = transform()->Find("Hats");
    if (Hats) InitHatScale = Hats->localScale();
}

void AdjustModel::RefreshModel(int num) {
    if (NumList.empty()) return;
    size_t step = NumList.size() - 1;
    // With NumList {10, 20, 30}, num 5 gives step 0, num 10 gives step 1, and 30 or more keeps the
    // preset last step 2. The first match wins, so thresholds must ascend.
    for (size_t k = 0; k < NumList.size(); ++k) {
        if (num < NumList[k]) {
            step = k;
            break;
        }
    }
    if (step >= ScaleList.size() || step >= PosList.size()) {
        kiln::Log::Error("AdjustModel \"", transform()->Path(), "\": step ", step,
                         " has no scale or position (", ScaleList.size(), " scales, ",
                         PosList.size(), " positions)");
        return;
    }
    const float s = ScaleList[step];
    transform()->SetLocalScale({s, s, s});
    transform()->SetLocalPosition(PosList[step]);
}

std::vector<kiln::Renderer*> AdjustModel::GetAllRenderer() const {
    std::vector<kiln::Renderer*> out;
    for (kiln::Transform* child : transform()->children()) {
        if (child->gameObject()->name == "Hats") continue;
        for (kiln::Renderer* r : child->gameObject()->GetComponentsInChildren<kiln::Renderer>(true))
            out.push_back(r);
    }
    return out;
}

void AdjustModel::SelectHat(int index) {
    if (!Hats) {
        kiln::Log::Error("AdjustModel \"", transform()->Path(), "\": no \"Hats\" to show hat ",
                         index, " on");
        return;
    }
    ToolManager::SetAllChildActiveState(Hats.get(), false, {index});
    // The hat choice above still applies to an inactive model; only the pop is skipped, which
    // leaves the holder's scale as it was.
    if (!gameObject()->activeInHierarchy()) return;
    // A pop still running would compete with the new one for the same scale.
    kiln::tween::Kill(Hats.get());
    Hats->SetLocalScale({0, 0, 0});
    kiln::tween::DOScale(Hats.get(), InitHatScale, 0.5).SetEase(kiln::Ease::OutBack);
}

}  // namespace meltrun
