/*
 * Sets the arrow tiling once in Awake, from the scales at that moment, so scaling the strip later
 * does not change the repeat count here.
 */
#include "game/runner/Plane.h"

#include "game/core/Const.h"
#include "kiln/core/Log.h"
#include "kiln/core/Transform.h"
#include "kiln/render/Material.h"
#include "kiln/render/Renderer.h"

namespace meltrun {

void Plane::Awake() {
    kiln::Transform* cube = transform()->Find("Cube");
    kiln::Transform* surface = transform()->Find("Cube/Cube");
    Renderer = surface ? surface->gameObject()->GetComponent<kiln::Renderer>() : nullptr;
    if (!Renderer) {
        kiln::Log::Error("Plane \"", transform()->Path(), "\": no renderer on \"Cube/Cube\"");
        return;
    }
    // Finding Cube/Cube means that Cube exists too, so it needs no check. Scales of 2 and 10 give
    // a length of 20.
    const float length = transform()->localScale().z * cube->localScale().z;
    if (kiln::Material* material = Renderer->material())
        material->SetMainTextureScale({1, -length / Const::PlaneArrow});
}

}  // namespace meltrun
