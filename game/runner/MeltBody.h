#pragma once
// What the iron cube and the safe share: the visible block "Model" that shrinks from the
// top as it melts, and the number "Num" over it (the value with its decimals when new, the
// whole part of what is left once melting has begun).
#include "kiln/core/World.h"

namespace kiln {
class TextMesh;
}

namespace meltrun {

struct MeltBody {
    kiln::Transform* Model = nullptr;
    kiln::TextMesh* Num = nullptr;

    // Finds "Model" and "Num" under `root` and shows `value` on Num.
    void Find(kiln::Transform* root, float value);
    // Removes `power` from `remaining` (never below 0), shrinks the model to the remaining
    // share of `value` and shows what is left. Returns the remaining share.
    float Melt(float& remaining, float value, float power);
};

}  // namespace meltrun
