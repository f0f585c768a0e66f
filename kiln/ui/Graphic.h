#pragma once
// A visible UI element: a rect drawn in a colour, the base of images and texts. A graphic
// with raycastTarget set is what the graphic raycaster finds under a point (it blocks what
// is below it even when fully transparent, which makes invisible hit areas easy).
//
// The colour drawn is color x tint x the alpha of enclosing canvas groups; selectables drive
// the tint for their transitions, so game code owns `color`.
#include <memory>

#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"
#include "kiln/core/Math.h"
#include "kiln/render/Texture.h"
#include "kiln/ui/UIMesh.h"

namespace kiln::ui {

class Canvas;
class Font;
class RectTransform;

// What a graphic samples: an image, a font's coverage atlas, or nothing (plain white).
struct UITexture {
    std::shared_ptr<Texture> image;
    std::shared_ptr<Font> fontAtlas;
    bool operator==(const UITexture& o) const {
        return image == o.image && fontAtlas == o.fontAtlas;
    }
};

class Graphic : public Component {
  public:
    using KindSelf = Graphic;
    Graphic() { MarkKind<Graphic>(); }
    // Serialised fields, for prefabs (defined in UIReflection.cpp).
    template <class Table>
    static void DeclareFields(Table& fields);

    Color color = Color::White();
    Color tint = Color::White();
    bool raycastTarget = true;

    // Installs a rect transform on the object if it has a plain one.
    RectTransform* rectTransform() const;
    // The nearest enabled canvas at or above this object (null if none).
    Canvas* canvas() const;
    // color x tint x canvas-group alpha.
    Color drawColor() const;

    // Geometry in the rect transform's local space; the base draws the whole rect.
    virtual void PopulateMesh(UIMesh& mesh) const;
    virtual UITexture mainTexture() const { return {}; }
    // Sizes the rect to the content's natural size (sprites, text); the base does nothing.
    virtual void SetNativeSize() {}
    // Whether a point in local space counts as a hit, given it lies inside the rect.
    virtual bool IsRaycastLocationValid(const Vector2& localPoint) const {
        (void)localPoint;
        return true;
    }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    mutable Handle<RectTransform> rect_;  // the object's transform, once it is a rect one
};

}  // namespace kiln::ui
