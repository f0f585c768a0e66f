#pragma once
// Text in the 3D world: a flat mesh of glyph quads in the object's local x-y plane, readable
// from the -z side (by a camera looking along +z), drawn with the "Text" shader.
// `characterSize` is the height of one em in local units; `anchor` says which point of the
// text block sits at the object's origin. Uses the engine font (DejaVu Sans) unless another
// is set. The mesh is rebuilt only when the text or its settings change.
#include <memory>
#include <string>

#include "kiln/render/KeptSphere.h"
#include "kiln/render/Mesh.h"
#include "kiln/render/Renderer.h"
#include "kiln/ui/Font.h"
#include "kiln/ui/TextLayout.h"

namespace kiln {

class TextMesh : public Renderer {
  public:
    std::string text;
    float characterSize = 1.0f;
    float lineSpacing = 1.0f;
    ui::TextAnchor anchor = ui::TextAnchor::MiddleCenter;
    Color color = Color::White();
    std::shared_ptr<ui::Font> font;  // null: ui::Font::Default()

    // The local-space mesh for the current settings (built if out of date).
    const Mesh& mesh();
    void Collect(RenderQueue& queue, const Camera& camera) override;

  private:
    bool BuiltFor(const ui::Font* f) const;  // the mesh is as these settings and `f` make it
    void Rebuild(const std::shared_ptr<ui::Font>& f);

    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
    KeptSphere sphere_;
    ui::TextLayoutResult layout_;  // the last layout, its room reused by the next
    std::shared_ptr<Material> fontMaterial_;
    const ui::Font* materialFont_ = nullptr;
    struct Built {
        std::string text;
        float size = -1, spacing = -1;
        ui::TextAnchor anchor{};
        Color color;
        const ui::Font* font = nullptr;
    } built_;
};

}  // namespace kiln
