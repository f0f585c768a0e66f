#pragma once
// The layer every panel lives on. Cameras and raycasters name it by this constant; kiln
// layers are plain numbers, so the game keeps its layer names here.
#include <cstdint>

namespace meltrun {

// The layer named "UI".
inline constexpr int kUILayer = 5;
inline constexpr uint32_t LayerMaskOf(int layer) {
    return 1u << layer;
}

}  // namespace meltrun
