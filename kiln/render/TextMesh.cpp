#include "kiln/render/TextMesh.h"

#include "kiln/core/Transform.h"
#include "kiln/render/RenderPipeline.h"

namespace kiln {
namespace {

// The engine font, asked for once: it never changes once loaded. Inline: every text asks
// every frame, and past the first time this is a check of the static's guard.
__attribute__((always_inline)) inline const std::shared_ptr<ui::Font>& DefaultFont() {
    static const std::shared_ptr<ui::Font> font = ui::Font::Default();
    return font;
}

}  // namespace

const Mesh& TextMesh::mesh() {
    const std::shared_ptr<ui::Font>& f = font ? font : DefaultFont();
    if (!BuiltFor(f.get())) Rebuild(f);
    return *mesh_;
}

bool TextMesh::BuiltFor(const ui::Font* f) const {
    return built_.font == f && built_.size == characterSize && built_.spacing == lineSpacing &&
           built_.anchor == anchor && built_.color == color && built_.text == text;
}

void TextMesh::Rebuild(const std::shared_ptr<ui::Font>& f) {
    built_.text = text;  // assigned, so a text of the same length or shorter needs no room
    built_.size = characterSize;
    built_.spacing = lineSpacing;
    built_.anchor = anchor;
    built_.color = color;
    built_.font = f.get();
    Mesh& m = *mesh_;
    m.vertices.clear();
    m.uv.clear();
    m.colors.clear();
    m.normals.clear();
    m.triangles.clear();
    if (f && !text.empty()) {
        ui::TextSettings settings;
        settings.fontSize = characterSize;
        settings.alignment = anchor;
        settings.horizontalOverflow = ui::HorizontalWrapMode::Overflow;
        settings.verticalOverflow = ui::VerticalWrapMode::Overflow;
        settings.lineSpacing = lineSpacing;
        ui::LayoutText(*f, text, settings, layout_);
        for (const ui::LaidOutGlyph& g : layout_.glyphs) {
            const auto base = static_cast<uint32_t>(m.vertices.size());
            m.vertices.insert(m.vertices.end(), {{g.min.x, g.min.y, 0},
                                                 {g.min.x, g.max.y, 0},
                                                 {g.max.x, g.max.y, 0},
                                                 {g.max.x, g.min.y, 0}});
            // Atlas v grows downwards: a glyph's top edge is at uvMin.y.
            m.uv.insert(m.uv.end(), {{g.uvMin.x, g.uvMax.y},
                                     {g.uvMin.x, g.uvMin.y},
                                     {g.uvMax.x, g.uvMin.y},
                                     {g.uvMax.x, g.uvMax.y}});
            m.colors.insert(m.colors.end(), {color, color, color, color});
            m.normals.insert(m.normals.end(), 4, Vector3(0, 0, -1));
            m.triangles.insert(m.triangles.end(),
                               {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    m.MarkChanged();
    if (f && materialFont_ != f.get()) {
        fontMaterial_ = std::make_shared<Material>("Text");
        fontMaterial_->name = "Text (" + f->name() + ")";
        fontMaterial_->blend = BlendMode::Transparent;
        fontMaterial_->cull = CullMode::Off;
        fontMaterial_->SetMainTexture(f->atlasTexture());
        materialFont_ = f.get();
    }
}

void TextMesh::Collect(RenderQueue& queue, const Camera&) {
    const std::shared_ptr<ui::Font>& f = font ? font : DefaultFont();
    if (!BuiltFor(f.get())) Rebuild(f);
    // An assigned material wins (its texture should be the font atlas); else the font's own.
    const Material* mat = sharedMaterial() ? sharedMaterial().get() : fontMaterial_.get();
    if (!mat) return;
    const Matrix4& model = transform()->localToWorldMatrix();
    const Vector4& sphere = sphere_.Of(*mesh_, model);
    queue.Add(mesh_.get(), mat, model, sphere, sphere_.coverage(), sortingOrder);
}

}  // namespace kiln
