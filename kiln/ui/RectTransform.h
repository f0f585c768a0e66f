#pragma once
// The transform of a UI object: a rectangle placed relative to its parent's rectangle.
//
//   anchorMin/anchorMax  corners of the anchor box, as fractions of the parent's rect
//                        (equal: the rect keeps its size; apart: it stretches with the parent)
//   pivot                the point of the rect (fractions of its own size) that the local
//                        position marks, and that rotation and scale turn around
//   anchoredPosition     the pivot's offset from the anchor point (the anchor box corner
//                        chosen by the pivot), in the parent's units
//   sizeDelta            the rect's size minus the anchor box's size
//
// The local position (x, y) follows from these and the parent's rect; layout refreshes it
// whenever one of them changes (each setter lays out its own subtree at once), and a frame
// lays out the trees again only after rects were made, and a moved rect's subtree after it
// was moved in the hierarchy. Moving the
// transform directly (SetLocalPosition, SetPosition, a tween) moves the anchored position by
// the same amount, as if it had been set. Under a parent that is not a rect
// transform, the parent's rect is an empty rect at its origin.
//
// Install one with ui::MakeRectTransform (or let a UI component do it) so that the object
// keeps its single transform.
#include <array>

#include "kiln/core/Handle.h"
#include "kiln/core/Rect.h"
#include "kiln/core/Transform.h"

namespace kiln::ui {

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Transform {
  public:
    using KindSelf = RectTransform;
    RectTransform() {
        MarkKind<RectTransform>();
        ++created_;
    }
    // How many rect transforms were ever made: a frame's layout can tell new UI is waiting.
    static uint64_t createdCount() { return created_; }
    // How many times a rect transform was put under another parent or in another place among
    // its siblings: a frame's layout can tell a tree changed shape.
    static uint64_t hierarchyChanges() { return hierarchyChanges_; }
    // How many times layout gave a rect transform another rect (or its first): a draw list
    // can tell no graphic's rect changed.
    static uint64_t rectChanges() { return rectChanges_; }
    // The rect that change `n` (1 up to hierarchyChanges()) moved, while it is among the last
    // kKeptMoves changes and alive; null otherwise. A layout can then lay out only that rect's
    // subtree: the rest of a tree stays laid out from one layout to the next.
    static constexpr uint64_t kKeptMoves = 32;
    static RectTransform* MovedBy(uint64_t n) {
        if (n == 0 || n > hierarchyChanges_ || hierarchyChanges_ - n >= kKeptMoves) return nullptr;
        return moved_[(n - 1) % kKeptMoves].get();
    }
    // Serialised fields, for prefabs (defined in UIReflection.cpp).
    template <class Table>
    static void DeclareFields(Table& fields);

    const Vector2& anchorMin() const { return anchorMin_; }
    const Vector2& anchorMax() const { return anchorMax_; }
    const Vector2& pivot() const { return pivot_; }
    Vector2 anchoredPosition() const;
    const Vector2& sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(const Vector2& v);
    void SetAnchorMax(const Vector2& v);
    void SetAnchors(const Vector2& min, const Vector2& max);
    void SetPivot(const Vector2& v);
    void SetAnchoredPosition(const Vector2& v);
    void SetSizeDelta(const Vector2& v);

    // Offsets of the rect's lower-left and upper-right corners from the anchor box's.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(const Vector2& v);
    void SetOffsetMax(const Vector2& v);
    // Makes the rect `size` long on one axis, keeping the anchors and the pivot in place.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors at all four corners of the parent and fills it with `inset` pixels margin.
    void StretchToParent(float inset = 0);

    // The rect in local coordinates (its pivot at the origin), as of the last layout (which
    // every setter and every UI raycast or draw runs). Inline: every graphic reads it each frame.
    Rect rect() const { return hasLaidOut_ ? rect_ : ComputeRect(ParentRect()); }
    // Whether rect() is as of a layout (else it is worked out from the parents each time).
    bool laidOut() const { return hasLaidOut_; }
    // Corners in local / world space: bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vector3 corners[4]) const;
    void GetWorldCorners(Vector3 corners[4]) const;

    // Recomputes the local position of this rect and of every rect transform below it.
    void ApplyLayout();
    // Sets the anchored position so that the current local position stays where it is.
    void AdoptLocalPosition();

  protected:
    void OnHierarchyChanged() override {
        moved_[hierarchyChanges_ % kKeptMoves] = Handle<RectTransform>(this);
        ++hierarchyChanges_;
    }

  private:
    Rect ParentRect() const;
    // Moves the anchored position by a direct move made since the last layout.
    void AbsorbDirectMove();
    Rect ComputeRect(const Rect& parentRect) const;
    void ApplyOwn(const Rect& parentRect);
    void ApplyTree(const Rect& parentRect);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
    Rect rect_{-50, -50, 100, 100};  // as of the last layout
    Vector2 laidOut_{0, 0};          // the local x, y that layout wrote last
    bool hasLaidOut_ = false;
    static inline uint64_t created_ = 0;
    static inline uint64_t hierarchyChanges_ = 0;
    static inline uint64_t rectChanges_ = 0;
    static inline std::array<Handle<RectTransform>, kKeptMoves> moved_;
};

// The object's rect transform, installing one in place of a plain transform if needed.
RectTransform* MakeRectTransform(GameObject* object);
// A new object with a rect transform, under `parent` (keeping its local pose at zero).
GameObject* CreateUIObject(const std::string& name, Transform* parent = nullptr);

}  // namespace kiln::ui
