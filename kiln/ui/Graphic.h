#pragma once
// A visible UI element: a rect drawn in a colour, the base of images and texts. A graphic
// with raycastTarget set is what the graphic raycaster finds under a point (it blocks what
// is below it even when fully transparent, which makes invisible hit areas easy).
//
// The colour drawn is color x tint x the alpha of enclosing canvas groups; selectables drive
// the tint for their transitions, so game code owns `color`.
//
// Game code sets the fields directly, so a graphic cannot be told when it changes. Instead it
// keeps the geometry it drew last and the inputs it was built from (MeshInputs), and builds
// again only when those differ: a steady frame costs one comparison per graphic.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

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

// What a graphic's geometry was built from, as raw bytes. A round of Add calls between Begin
// and End writes this round's values over the last round's, comparing as it goes; End tells
// whether anything differed. Only values without padding go in (numbers, enums, vectors,
// pointers), so equal bytes mean equal inputs.
//
// One buffer: a steady round only compares, and a changed one writes in place from the first
// difference on, so the buffer never trades places with another of a different size.
class MeshInputs {
  public:
    // Room for a round of `bytes` without growing (a graphic takes it as it is made).
    void Reserve(size_t bytes) {
        if (bytes > values_.size()) values_.resize(bytes);
    }
    void Begin() {
        size_ = 0;
        changed_ = !ended_;
    }
    template <class T>
    void Add(const T& value) {
        // Plain values only (glm's types count, though they are not trivially copyable in
        // every build); strings and owning pointers go in by their contents or address.
        static_assert(std::is_standard_layout_v<T> && std::is_trivially_destructible_v<T>,
                      "add the value's parts one by one");
        AddBytes(&value, sizeof(T));
    }
    void Add(std::string_view text) {
        Add(text.size());
        AddBytes(text.data(), text.size());
    }
    void Add(const std::string& text) { Add(std::string_view(text)); }
    // Whether this round's values differ from the last round's (always, the first time).
    bool End() {
        const bool changed = changed_ || size_ != lastSize_;
        ended_ = true;
        lastSize_ = size_;
        return changed;
    }

  private:
    void AddBytes(const void* p, size_t n) {
        if (!changed_ && size_ + n <= lastSize_ &&
            (n == 0 || std::memcmp(values_.data() + size_, p, n) == 0)) {
            size_ += n;
            return;
        }
        changed_ = true;
        if (size_ + n > values_.size()) values_.resize(2 * (size_ + n));
        if (n) std::memcpy(values_.data() + size_, p, n);
        size_ += n;
    }
    std::vector<unsigned char> values_;  // the last round's values, then this round's
    size_t size_ = 0, lastSize_ = 0;
    bool changed_ = false, ended_ = false;
};

class Graphic : public Component {
  public:
    using KindSelf = Graphic;
    Graphic();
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

    // What is drawn: PopulateMesh's triangles with the vertices in world space (screen
    // pixels for overlay canvases), and the texture they sample. Built again only when an
    // input changed since the last call.
    struct Geometry {
        std::vector<UIVertex> vertices;
        std::vector<uint32_t> indices;
        UITexture texture;
        uint64_t version = 0;  // new with every build, unique over all graphics
    };
    const Geometry& worldGeometry() const;
    virtual UITexture mainTexture() const { return {}; }
    // Sizes the rect to the content's natural size (sprites, text); the base does nothing.
    virtual void SetNativeSize() {}
    // Whether a point in local space counts as a hit, given it lies inside the rect.
    virtual bool IsRaycastLocationValid(const Vector2& localPoint) const {
        (void)localPoint;
        return true;
    }

  protected:
    // Everything PopulateMesh and mainTexture read besides the world matrix, the rect and the
    // draw colour (which worldGeometry adds for every graphic): a subclass with fields of its
    // own must add them here.
    virtual void AddMeshInputs(MeshInputs& inputs) const { (void)inputs; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    mutable Handle<RectTransform> rect_;  // the object's transform, once it is a rect one
    mutable Geometry geometry_;
    mutable MeshInputs builtFrom_;  // the inputs geometry_ was built from
};

}  // namespace kiln::ui
