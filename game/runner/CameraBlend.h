#pragma once
// The preset blend shared by the cameras: a factor tweened from 0 to 1 and the offsets
// mixed by it.
#include <algorithm>

#include "kiln/core/Component.h"
#include "kiln/core/Math.h"
#include "kiln/tween/Tweens.h"

namespace meltrun {

// Sets `scale` (a field of `owner`) to 0 and tweens it to 1 over `time`, the owner's tween.
// Earlier blends of the owner are left running; a caller that must not mix them stops them.
inline void StartBlend(kiln::Component* owner, float& scale, float time) {
    scale = 0;
    kiln::tween::To(owner, &scale, 1.0f, time);
}

inline kiln::Vector3 BlendBetween(const kiln::Vector3& from, const kiln::Vector3& to, float scale) {
    return from + (to - from) * std::clamp(scale, 0.0f, 1.0f);
}

}  // namespace meltrun
