/*
 * Works out each rect's size and local position from its anchors, pivot and offsets, and passes
 * the rect down to its children. Setters store their value and call ApplyLayout, which walks the
 * subtree through ApplyTree and ApplyOwn. laidOut_ holds the x, y that layout wrote last, so any
 * gap between it and the local position is a direct move, which AbsorbDirectMove adds to the
 * anchored position.
 */
#include "kiln/ui/RectTransform.h"

#include <cstring>

#include <memory>

#include "kiln/core/GameObject.h"
#include "kiln/core/World.h"

namespace kiln::ui {

void RectTransform::SetAnchorMin(const Vector2& v) {
    anchorMin_ = v;
    ApplyLayout();
}
void RectTransform::SetAnchorMax(const Vector2& v) {
    anchorMax_ = v;
    ApplyLayout();
}
void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    anchorMin_ = min;
    anchorMax_ = max;
    ApplyLayout();
}
void RectTransform::SetPivot(const Vector2& v) {
    pivot_ = v;
    ApplyLayout();
}
// Layout adds any gap from laidOut_ to the anchored position, so the gap is closed first. With x
// laid out at 10, moved directly to 15 and then set to 0, the result would otherwise be 5.
void RectTransform::SetAnchoredPosition(const Vector2& v) {
    // A pending direct move is superseded by an explicit position.
    if (hasLaidOut_) laidOut_ = Vector2(localPosition());
    anchoredPosition_ = v;
    ApplyLayout();
}
void RectTransform::SetSizeDelta(const Vector2& v) {
    sizeDelta_ = v;
    ApplyLayout();
}

Vector2 RectTransform::anchoredPosition() const {
    // A direct move counts as soon as it is made, not only after the next layout.
    return hasLaidOut_ ? anchoredPosition_ + (Vector2(localPosition()) - laidOut_)
                       : anchoredPosition_;
}

// Moving laidOut_ up to the current position makes a second call add nothing. Before the first
// layout laidOut_ means nothing yet, so there is no move to measure.
void RectTransform::AbsorbDirectMove() {
    if (!hasLaidOut_) return;
    const Vector2 current(localPosition());
    anchoredPosition_ += current - laidOut_;
    laidOut_ = current;
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDelta_ * pivot_;
}
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (Vector2(1, 1) - pivot_);
}
// Moves one corner and leaves offsetMax where it is. With width 100, pivot 0.5 and offsets -50 and
// 50, setting -30 gives a change of 20, a size of 80 and an anchored position of 10: the offsets
// become -30 and 50.
void RectTransform::SetOffsetMin(const Vector2& v) {
    AbsorbDirectMove();
    const Vector2 change = v - offsetMin();
    sizeDelta_ -= change;
    anchoredPosition_ += change * (Vector2(1, 1) - pivot_);
    ApplyLayout();
}
void RectTransform::SetOffsetMax(const Vector2& v) {
    AbsorbDirectMove();
    const Vector2 change = v - offsetMax();
    sizeDelta_ += change;
    anchoredPosition_ += change * pivot_;
    ApplyLayout();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const Vector2 parentSize = ParentRect().size();
    // The anchor box supplies part of the size: for 300 in a parent 400 wide with anchors at 0.25
    // and 0.75, the box gives 200 and sizeDelta_ becomes 100.
    sizeDelta_[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
    ApplyLayout();
}

void RectTransform::StretchToParent(float inset) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {-2 * inset, -2 * inset};
    if (hasLaidOut_) laidOut_ = Vector2(localPosition());
    // offsetMin = (inset, inset) and offsetMax = (-inset, -inset).
    anchoredPosition_ = inset * (Vector2(1, 1) - 2.0f * pivot_);
    ApplyLayout();
}

Rect RectTransform::ParentRect() const {
    if (auto* p = ComponentCast<const RectTransform>(parent())) return p->rect();
    return {};
}

Rect RectTransform::ComputeRect(const Rect& parentRect) const {
    const Vector2 size = parentRect.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    corners[0] = {r.xMin(), r.yMin(), 0};
    corners[1] = {r.xMin(), r.yMax(), 0};
    corners[2] = {r.xMax(), r.yMax(), 0};
    corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    const Matrix4& m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i)
        corners[i] = Vector3(m * Vector4(corners[i], 1.0f));
}

void RectTransform::ApplyOwn(const Rect& pr) {
    // Must come before laidOut_ is overwritten below, or a direct move would be lost.
    AbsorbDirectMove();
    const Vector3 current = localPosition();
    const Rect r = ComputeRect(pr);
    // The rect is relative to its own pivot, so a change of position alone is not counted.
    if (!hasLaidOut_ || std::memcmp(&r, &rect_, sizeof(Rect)) != 0) ++rectChanges_;
    rect_ = r;
    const Vector2 anchorPoint =
        pr.min() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
    const Vector2 xy = anchorPoint + anchoredPosition_;
    laidOut_ = xy;
    hasLaidOut_ = true;
    if (xy.x != current.x || xy.y != current.y) SetLocalPosition({xy.x, xy.y, current.z});
}

void RectTransform::AdoptLocalPosition() {
    const Rect pr = ParentRect();
    const Vector2 anchorPoint =
        pr.min() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
    // With laidOut_ equal to the current position, the layout below finds no direct move to add on
    // top of the anchored position just solved for.
    laidOut_ = Vector2(localPosition());
    anchoredPosition_ = laidOut_ - anchorPoint;
    hasLaidOut_ = true;
    ApplyLayout();
}

void RectTransform::ApplyLayout() {
    ApplyTree(ParentRect());
}

void RectTransform::ApplyTree(const Rect& parentRect) {
    ApplyOwn(parentRect);
    // Children need this rect_, so they come after ApplyOwn. The walk stops at a plain transform,
    // as rects below it use an empty parent rect.
    for (Transform* child : children())
        if (auto* rt = ComponentCast<RectTransform>(child)) rt->ApplyTree(rect_);
}

RectTransform* MakeRectTransform(GameObject* object) {
    if (!object) return nullptr;
    if (auto* rt = ComponentCast<RectTransform>(object->transform())) return rt;
    auto* rt =
        static_cast<RectTransform*>(object->ReplaceTransform(std::make_unique<RectTransform>()));
    rt->AdoptLocalPosition();
    return rt;
}

GameObject* CreateUIObject(const std::string& name, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    if (!go) return nullptr;
    RectTransform* rt = MakeRectTransform(go);
    rt->SetLocalPosition({0, 0, 0});
    rt->SetLocalRotation(Quaternion(1, 0, 0, 0));
    rt->SetLocalScale({1, 1, 1});
    // This puts the pivot on the anchor point, which need not be local zero: in a parent 200 wide
    // with its pivot at 0, the centred default anchors give a local x of 100.
    rt->SetAnchoredPosition({0, 0});
    if (parent) go->SetLayer(parent->gameObject()->layer());
    return go;
}

}  // namespace kiln::ui
