#include "kiln/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kiln/ui/RectTransform.h"

namespace kiln::ui {

void Image::SetFillAmount(float amount) {
    SetInput(fillAmount_, math::Clamp01(amount));
}

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    MarkInputsChanged();
}

UITexture Image::mainTexture() const {
    UITexture t;
    if (sprite_) t.image = sprite_->texture;
    return t;
}

void Image::AddMeshInputs(MeshInputs& inputs) const {
    // The settings in one value of 4-byte fields, so there is no padding to compare.
    struct Settings {
        int32_t type, fillMethod, fillOrigin, fillClockwise, preserveAspect;
        float fillAmount;
    };
    static_assert(sizeof(Settings) == 6 * 4);
    inputs.Add(Settings{static_cast<int32_t>(type_), static_cast<int32_t>(fillMethod_),
                        static_cast<int32_t>(fillOrigin_), fillClockwise_ ? 1 : 0,
                        preserveAspect_ ? 1 : 0, fillAmount_});
    // The pivot, which preserveAspect reads, is in the rect already.
    inputs.Add(sprite_.get());
    // A sprite's region and texture can be changed in place: checked each time, and here.
    WatchSprite(sprite_.get());
    if (sprite_) {
        const Texture* texture = sprite_->texture.get();
        inputs.Add(texture);
        inputs.Add(sprite_->rect);
        if (texture) inputs.Add(Vector2(texture->width(), texture->height()));
    }
}

void Image::SetNativeSize() {
    if (!sprite_) return;
    RectTransform* rt = rectTransform();
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(sprite_->rect.size());
}

namespace {

// Maps normalised rect coordinates (0-1 on both axes) to a vertex.
struct QuadMapper {
    Rect rect;
    Vector2 uv0;  // at (0, 0)
    Vector2 uv1;  // at (1, 1)
    Color color;
    UIVertex At(Vector2 n) const {
        UIVertex v;
        v.position = {rect.x + rect.width * n.x, rect.y + rect.height * n.y, 0};
        v.uv = uv0 + (uv1 - uv0) * n;
        v.color = color;
        return v;
    }
    void Quad(UIMesh& mesh, Vector2 n0, Vector2 n1) const {
        mesh.AddQuad(At(n0), At({n0.x, n1.y}), At(n1), At({n1.x, n0.y}));
    }
};

// Where a ray from the centre of the unit square at `angle` (radians, 0 = +x, counter-
// clockwise) leaves it, in 0-1 coordinates.
Vector2 EdgePoint(float angle) {
    const Vector2 d(std::cos(angle), std::sin(angle));
    const float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return Vector2(0.5f, 0.5f) + d * t;
}

void RadialFill(UIMesh& mesh, const QuadMapper& map, float amount, FillOrigin origin,
                bool clockwise) {
    constexpr float kTau = 2 * math::kPi;
    const float startAngles[] = {-0.5f * math::kPi, 0, 0.5f * math::kPi, math::kPi};
    const float start = startAngles[static_cast<int>(origin)];
    const float sweep = amount * kTau * (clockwise ? -1.0f : 1.0f);
    // Boundary points: the start, each square corner the sweep passes, and the end.
    std::vector<Vector2> points{EdgePoint(start)};
    const float cornerAngles[] = {0.25f * math::kPi, 0.75f * math::kPi, 1.25f * math::kPi,
                                  1.75f * math::kPi};
    std::vector<float> passed;
    for (float corner : cornerAngles) {
        // Signed travel from the start to the corner in the sweep's direction, in (0, 2pi].
        float travel = clockwise ? start - corner : corner - start;
        travel = std::fmod(travel, kTau);
        if (travel <= 0) travel += kTau;
        if (travel < std::abs(sweep)) passed.push_back(travel);
    }
    std::sort(passed.begin(), passed.end());
    for (float travel : passed)
        points.push_back(EdgePoint(start + (clockwise ? -travel : travel)));
    points.push_back(EdgePoint(start + sweep));
    const UIVertex centre = map.At({0.5f, 0.5f});
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        // Keep a counter-clockwise winding for every triangle.
        if (clockwise)
            mesh.AddTriangle(centre, map.At(points[i + 1]), map.At(points[i]));
        else
            mesh.AddTriangle(centre, map.At(points[i]), map.At(points[i + 1]));
    }
}

}  // namespace

void Image::PopulateMesh(UIMesh& mesh) const {
    Rect r = rectTransform()->rect();
    QuadMapper map;
    map.color = drawColor();
    map.uv0 = sprite_ ? sprite_->uvMin() : Vector2(0, 0);
    map.uv1 = sprite_ ? sprite_->uvMax() : Vector2(1, 1);
    if (preserveAspect_ && sprite_ && sprite_->rect.width > 0 && sprite_->rect.height > 0 &&
        r.width > 0 && r.height > 0) {
        // Fit the sprite inside the rect, centred on the pivot's side of it.
        const float spriteAspect = sprite_->rect.width / sprite_->rect.height;
        const Vector2 pivot = rectTransform()->pivot();
        if (r.width / r.height > spriteAspect) {
            const float w = r.height * spriteAspect;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        } else {
            const float h = r.width / spriteAspect;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        }
    }
    map.rect = r;
    if (type_ == ImageType::Simple || fillAmount_ >= 1.0f) {
        map.Quad(mesh, {0, 0}, {1, 1});
        return;
    }
    const float a = fillAmount_;
    if (a <= 0) return;
    switch (fillMethod_) {
        case FillMethod::Horizontal:
            if (fillOrigin_ == FillOrigin::Right)
                map.Quad(mesh, {1 - a, 0}, {1, 1});
            else
                map.Quad(mesh, {0, 0}, {a, 1});
            break;
        case FillMethod::Vertical:
            if (fillOrigin_ == FillOrigin::Top)
                map.Quad(mesh, {0, 1 - a}, {1, 1});
            else
                map.Quad(mesh, {0, 0}, {1, a});
            break;
        case FillMethod::Radial360:
            RadialFill(mesh, map, a, fillOrigin_, fillClockwise_);
            break;
    }
}

}  // namespace kiln::ui
