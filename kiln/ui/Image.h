#pragma once
// A rect filled with a colour, or with a sprite tinted by it.
//
// Simple images stretch the sprite over the rect (or fit it, keeping its aspect, with
// preserveAspect). Filled images show fillAmount (0-1) of it: horizontally from the left or
// right, vertically from the bottom or top, or as a radial 360 sweep about the centre starting
// at the bottom, right, top or left edge, clockwise unless asked otherwise. A radial sweep
// measures its angle in the rect's normalised space, so 0.125 reaches a corner whatever the
// rect's shape. Raycasts hit the whole rect whatever the fill.
#include <memory>

#include "kiln/ui/Graphic.h"
#include "kiln/ui/Sprite.h"

namespace kiln::ui {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Fill origins: Horizontal uses Left/Right, Vertical Bottom/Top, Radial360 all four.
enum class FillOrigin { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class Image : public Graphic {
  public:
    // Serialised fields, for prefabs (defined in UIReflection.cpp).
    template <class Table>
    static void DeclareFields(Table& fields);

    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0-1

    void PopulateMesh(UIMesh& mesh) const override;
    UITexture mainTexture() const override;
    // The sprite's pixel size; anchors collapse to anchorMin so the size is exact.
    void SetNativeSize() override;

  protected:
    void AddMeshInputs(MeshInputs& inputs) const override;

  private:
    float fillAmount_ = 1;
};

}  // namespace kiln::ui
