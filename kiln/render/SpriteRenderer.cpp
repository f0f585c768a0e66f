/*
 * Draws a sprite as a four-vertex quad that is built on demand. Both mesh() and Collect() go
 * through Rebuild(), which regenerates the quad only when the snapshot in built_ no longer
 * matches. Rebuild() also picks the material that Collect() queues when none was assigned.
 */
#include "kiln/render/SpriteRenderer.h"

#include <map>

#include "kiln/core/Transform.h"
#include "kiln/render/RenderPipeline.h"

namespace kiln {
namespace {

// Sprites of one texture share a material, so they differ only in their meshes.
std::shared_ptr<Material> SpriteMaterialFor(const std::shared_ptr<Texture>& texture) {
    // Weak entries let a material die with its last user; the next request then makes a new one.
    static std::map<uint64_t, std::weak_ptr<Material>> cache;
    auto& slot = cache[texture->id()];
    // A cached material whose main texture was since replaced is not reused.
    if (auto m = slot.lock(); m && m->mainTexture() == texture) return m;
    auto m = std::make_shared<Material>("Unlit");
    m->name = "Sprite (" + texture->name + ")";
    m->blend = BlendMode::Transparent;
    m->cull = CullMode::Off;
    m->SetMainTexture(texture);
    slot = m;
    return m;
}

}  // namespace

Vector2 SpriteRenderer::size() const {
    if (!sprite || sprite->pixelsPerUnit <= 0) return {0, 0};
    return Vector2(sprite->rect.width, sprite->rect.height) / sprite->pixelsPerUnit;
}

const Mesh& SpriteRenderer::mesh() {
    Rebuild();
    return *mesh_;
}

void SpriteRenderer::Rebuild() {
    const ui::Sprite* s = sprite.get();
    if (built_.sprite == s && (!s || (built_.rect == s->rect && built_.ppu == s->pixelsPerUnit)) &&
        built_.color == color && built_.flipX == flipX && built_.flipY == flipY)
        return;
    built_ = {s, s ? s->rect : Rect(), s ? s->pixelsPerUnit : 0, color, flipX, flipY};
    Mesh& m = *mesh_;
    m.Clear();
    if (s && s->texture) {
        // A 32x64 region at 16 pixels per unit has size 2x4, so its corners lie at x ±1, y ±2.
        const Vector2 half = size() * 0.5f;
        Vector2 uv0 = s->uvMin(), uv1 = s->uvMax();
        // Flips swap texture coordinates only; positions and winding stay the same.
        if (flipX) std::swap(uv0.x, uv1.x);
        if (flipY) std::swap(uv0.y, uv1.y);
        m.vertices = {
            {-half.x, -half.y, 0}, {-half.x, half.y, 0}, {half.x, half.y, 0}, {half.x, -half.y, 0}};
        m.uv = {{uv0.x, uv0.y}, {uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}};
        m.colors.assign(4, color);
        m.normals.assign(4, Vector3(0, 0, -1));
        m.triangles = {0, 1, 2, 0, 2, 3};
        spriteMaterial_ = SpriteMaterialFor(s->texture);
    }
    m.MarkChanged();
}

void SpriteRenderer::Collect(RenderQueue& queue, const Camera&) {
    // Comes first because it may set spriteMaterial_ and change the mesh the sphere is taken from.
    Rebuild();
    const Material* mat = sharedMaterial() ? sharedMaterial().get() : spriteMaterial_.get();
    if (!mat) return;
    const Matrix4& model = transform()->localToWorldMatrix();
    const Vector4& sphere = sphere_.Of(*mesh_, model);
    queue.Add(mesh_.get(), mat, model, sphere, sphere_.coverage(), sortingOrder);
}

}  // namespace kiln
