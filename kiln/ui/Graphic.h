#pragma once
// A visible UI element: a rect drawn in a colour, the base of images and texts. A graphic
// with raycastTarget set is what the graphic raycaster finds under a point (it blocks what
// is below it even when fully transparent, which makes invisible hit areas easy).
//
// The colour drawn is color x tint x the alpha of enclosing canvas groups; selectables drive
// the tint for their transitions, so game code owns `color`.
//
// A graphic keeps the geometry it drew last and builds again only when something it was
// built from changed. It is told of most changes: its settings go through setters, which
// mark it changed; its transform tells it when the world pose may have moved. What it cannot
// be told of is checked each time with a few plain comparisons: its rect (layout writes it),
// the alpha of the canvas groups above it (kept until one is enabled or disabled or the
// transform moves, as a new parent does too), and an image's sprite, whose region and texture
// can be changed in place. A steady frame does only those.
//
// A graphic also tells the canvas of the group it draws with (see DrawsWith) of every change
// it is told of, so that a draw list can keep a whole group without reading its graphics.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"
#include "kiln/core/Math.h"
#include "kiln/core/Rect.h"
#include "kiln/core/Transform.h"
#include "kiln/render/Texture.h"
#include "kiln/ui/CanvasGroup.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/Sprite.h"
#include "kiln/ui/UIMesh.h"

namespace kiln::ui {

class Canvas;
class CanvasGroup;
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
        // A known size compares inline, without a call: this runs for every graphic each frame.
        constexpr size_t n = sizeof(T);
        if (!changed_ && size_ + n <= lastSize_ &&
            std::memcmp(values_.data() + size_, &value, n) == 0) {
            size_ += n;
            return;
        }
        Write(&value, n);
    }
    void Add(std::string_view text) {
        Add(text.size());
        AddContents(text);
    }
    // The characters alone, for a caller that added the length already.
    void AddContents(std::string_view text) { AddBytes(text.data(), text.size()); }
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
        if (!changed_ && size_ + n <= lastSize_ && SameBytes(values_.data() + size_, p, n)) {
            size_ += n;
            return;
        }
        Write(p, n);
    }
    // Short runs (most texts) in two overlapping words each, without a call.
    static bool SameBytes(const unsigned char* a, const void* bp, size_t n) {
        const auto* b = static_cast<const unsigned char*>(bp);
        if (n > 16) return std::memcmp(a, b, n) == 0;
        auto word = [](const unsigned char* q, auto w) {
            std::memcpy(&w, q, sizeof(w));
            return w;
        };
        if (n >= 8)
            return (word(a, uint64_t()) ^ word(b, uint64_t())) == 0 &&
                   (word(a + n - 8, uint64_t()) ^ word(b + n - 8, uint64_t())) == 0;
        if (n >= 4)
            return word(a, uint32_t()) == word(b, uint32_t()) &&
                   word(a + n - 4, uint32_t()) == word(b + n - 4, uint32_t());
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    // Out of line, so that a steady round's comparisons stay small.
    void Write(const void* p, size_t n);
    std::vector<unsigned char> values_;  // the last round's values, then this round's
    size_t size_ = 0, lastSize_ = 0;
    bool changed_ = false, ended_ = false;
};

class Graphic : public Component, private TransformWatcher {
  public:
    using KindSelf = Graphic;
    Graphic();
    ~Graphic() override;
    // Serialised fields, for prefabs (defined in UIReflection.cpp).
    template <class Table>
    static void DeclareFields(Table& fields);

    // Game code owns the colour; selectables drive the tint.
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { SetInput(color_, c); }
    const Color& tint() const { return tint_; }
    void SetTint(const Color& c) { SetInput(tint_, c); }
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
    const Geometry& worldGeometry() const {
        // Inline: a steady graphic, most of them in most frames, costs no call.
        if (!inputsChanged_ && !moved_ && watching_ && Same(kept_->rect(), built_.rect) &&
            SpriteHolds() && (NoGroups() || Same(GroupAlpha(), built_.alpha)))
            return geometry_;
        return CheckInputs();
    }
    virtual UITexture mainTexture() const { return {}; }

    // For draw lists, which keep what a group gave while none of its graphics changed: the
    // graphic tells `changes` (its group canvas's graphicsChanges()) of every change it is
    // told of from now on. A list calls it for each graphic it reads.
    void DrawsWith(const std::shared_ptr<uint64_t>& changes) const {
        if (drawnWith_ != changes) drawnWith_ = changes;
    }
    // Tells the graphics whose sprite changed in place since their geometry was built (a
    // change they cannot be told of): a draw list calls it before it reads any group.
    static void TellSpriteChanges();
    // Sizes the rect to the content's natural size (sprites, text); the base does nothing.
    virtual void SetNativeSize() {}
    // Whether a point in local space counts as a hit, given it lies inside the rect.
    virtual bool IsRaycastLocationValid(const Vector2& localPoint) const {
        (void)localPoint;
        return true;
    }

  protected:
    // Marks the geometry as needing a check against its inputs: every setter of a value
    // PopulateMesh or mainTexture reads calls it (through SetInput when it can).
    void MarkInputsChanged() {
        inputsChanged_ = true;
        TellChanged();
    }
    template <class T>
    void SetInput(T& field, const T& value) {
        if (field == value) return;
        field = value;
        MarkInputsChanged();
    }
    // The sprite the geometry was built from, to be checked each time for changes in place
    // (null: none). An image calls it from AddMeshInputs.
    void WatchSprite(const Sprite* sprite) const {
        watched_.sprite = sprite;
        if (!sprite) return;
        if (!spriteListed_) ListSpriteWatcher();
        watched_.texture = sprite->texture.get();
        watched_.rect = sprite->rect;
        if (watched_.texture)
            watched_.size = {watched_.texture->width(), watched_.texture->height()};
    }

    // Everything PopulateMesh and mainTexture read besides the world matrix, the rect and the
    // draw colour (which worldGeometry adds for every graphic): a subclass with fields of its
    // own must add them here.
    virtual void AddMeshInputs(MeshInputs& inputs) const { (void)inputs; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    Color color_ = Color::White();
    Color tint_ = Color::White();

    void OnTransformChanged(Transform*) override {
        moved_ = true;
        TellChanged();
    }
    void TellChanged() const {
        if (drawnWith_) ++*drawnWith_;
    }
    void ListSpriteWatcher() const;
    // Bytewise, as MeshInputs compares: a NaN that stays a NaN is no change.
    template <class T>
    static bool Same(const T& a, const T& b) {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
    // Whether the watched sprite is as it was when the geometry was built.
    bool SpriteHolds() const {
        const Sprite* s = watched_.sprite;
        if (!s) return true;
        const Texture* t = s->texture.get();
        return t == watched_.texture && Same(s->rect, watched_.rect) &&
               (!t || (t->width() == watched_.size.x && t->height() == watched_.size.y));
    }
    // Whether no canvas group is above the graphic, as found while they still hold.
    bool NoGroups() const { return groupCount_ == 0 && groupsChanges_ == CanvasGroup::changes(); }
    // CanvasGroup::AlphaAt(gameObject()), from the groups found last time while they hold.
    float GroupAlpha() const;
    // Compares every input and builds again what changed: the first call, and any after a
    // change was marked or something checked each time differs.
    const Geometry& CheckInputs() const;
    // Builds the geometry again (the mesh too if `rebuild`, else only its placement). Out of
    // line: most calls find nothing changed and should not pay for what building needs.
    [[gnu::noinline]] const Geometry& Place(bool rebuild) const;

    mutable Handle<RectTransform> rect_;  // the object's transform, once it is a rect one
    mutable Geometry geometry_;
    mutable std::vector<UIVertex> local_;  // geometry_'s vertices in local space
    // What geometry_ was built from: the values every graphic has, then the subclass's.
    struct BaseInputs {
        Matrix4 matrix{1.0f};
        Rect rect;
        Color color, tint;
        float alpha = 1;
    };
    mutable BaseInputs built_;
    mutable MeshInputs builtFrom_;
    mutable bool everBuilt_ = false;
    // A setter changed an input since the last check (so does being made or enabled).
    mutable bool inputsChanged_ = true;
    struct WatchedSprite {
        const Sprite* sprite = nullptr;
        const Texture* texture = nullptr;
        Rect rect;
        glm::ivec2 size{0, 0};
    };
    mutable WatchedSprite watched_;
    mutable bool spriteListed_ = false;  // in the list TellSpriteChanges reads
    // The counter it tells of changes (see DrawsWith).
    mutable std::shared_ptr<uint64_t> drawnWith_;
    // Set by the transform when the world pose may have changed (and while not watching);
    // until then `kept_` is still the object's rect transform and its matrix is built_.matrix.
    bool watching_ = false;
    mutable bool moved_ = true;
    mutable const RectTransform* kept_ = nullptr;
    // The enabled canvas groups at and above the object, nearest first, as found when
    // CanvasGroup::changes() was groupsChanges_ (count -1: look again; more than fit: walk).
    static constexpr int kKeptGroups = 4;
    mutable const CanvasGroup* groups_[kKeptGroups] = {};
    mutable int groupCount_ = -1;
    mutable bool groupsStopped_ = false;  // the last one ignores its parents
    mutable uint64_t groupsChanges_ = 0;
};

}  // namespace kiln::ui
