#pragma once
// Scales a screen-space canvas for the screen it is shown on. With ScaleWithScreenSize the
// canvas is laid out as if the screen were `referenceResolution` (1080x1920 for a portrait
// phone layout, say), blending between matching the width (0) and the height (1)
// logarithmically, so a screen twice as wide and half as tall at 0.5 keeps scale 1.
#include "kiln/core/Component.h"
#include "kiln/core/Math.h"

namespace kiln::ui {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler : public Component {
  public:
    using KindSelf = CanvasScaler;
    CanvasScaler() { MarkKind<CanvasScaler>(); }
    // Serialised fields, for prefabs (defined in UIReflection.cpp).
    template <class Table>
    static void DeclareFields(Table& fields);

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;  // for ConstantPixelSize
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;

    float ComputeScaleFactor(const Vector2& screenSize) const;
};

}  // namespace kiln::ui
