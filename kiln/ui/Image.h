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

    // Setters, so that the image knows when to build again (see Graphic.h).
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    ImageType type() const { return type_; }
    void SetType(ImageType type) { SetInput(type_, type); }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { SetInput(fillMethod_, method); }
    FillOrigin fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(FillOrigin origin) { SetInput(fillOrigin_, origin); }
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { SetInput(fillClockwise_, clockwise); }
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve) { SetInput(preserveAspect_, preserve); }

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0-1

    void PopulateMesh(UIMesh& mesh) const override;
    UITexture mainTexture() const override;
    // The sprite's pixel size; anchors collapse to anchorMin so the size is exact.
    void SetNativeSize() override;

  protected:
    void AddMeshInputs(MeshInputs& inputs) const override;

  private:
    std::shared_ptr<Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    FillOrigin fillOrigin_ = FillOrigin::Left;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    float fillAmount_ = 1;
};

}  // namespace kiln::ui
