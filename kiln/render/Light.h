#pragma once
// A directional light: parallel rays along the transform's forward, like sunlight.
// The first enabled light lights lit materials; the ambient colour is on RenderPipeline.
#include "kiln/core/Component.h"
#include "kiln/core/Math.h"

namespace kiln {

enum class LightType { Directional };

class Light : public Component {
  public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kiln
