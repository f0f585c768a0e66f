/*
 * Turns a string, a font and layout settings into glyph quads for the UI mesh. Settings() gathers
 * the fields and the current rect size, layout() runs LayoutText on them and keeps the result, and
 * PopulateMesh() moves those glyphs into the rect. The preferred sizes run layouts of their own
 * with altered settings and leave the kept one alone. SetNativeSize() writes them back to the
 * rect.
 */
#include "kiln/ui/Text.h"

#include "kiln/ui/RectTransform.h"

namespace kiln::ui {

namespace {
// Must compare every field that affects a layout: one left out here would let layout() return a
// stale result after that field changed.
bool SameSettings(const TextSettings& a, const TextSettings& b) {
    return a.fontSize == b.fontSize && a.alignment == b.alignment &&
           a.horizontalOverflow == b.horizontalOverflow &&
           a.verticalOverflow == b.verticalOverflow && a.lineSpacing == b.lineSpacing &&
           a.boxSize == b.boxSize && a.bestFit == b.bestFit && a.minSize == b.minSize &&
           a.maxSize == b.maxSize;
}
}  // namespace

const Font* Text::activeFont() const {
    return font_ ? font_.get() : Font::Default().get();
}

TextSettings Text::Settings() const {
    TextSettings s;
    s.fontSize = fontSize_;
    s.alignment = alignment_;
    s.horizontalOverflow = horizontalOverflow_;
    s.verticalOverflow = verticalOverflow_;
    s.lineSpacing = lineSpacing_;
    // Read from the rect on each call, so a resized rect invalidates the kept layout without any
    // setter being called.
    s.boxSize = rectTransform()->rect().size();
    s.bestFit = resizeTextForBestFit_;
    s.minSize = resizeTextMinSize_;
    s.maxSize = resizeTextMaxSize_;
    return s;
}

// The reference is to the kept result, which a later call overwrites once an input differs.
const TextLayoutResult& Text::layout() const {
    const Font* f = activeFont();
    const TextSettings s = Settings();
    if (!cacheValid_ || cachedFont_ != f || cachedText_ != text_ ||
        !SameSettings(s, cachedSettings_)) {
        if (f)
            LayoutText(*f, std::string_view(text_), s, cached_);  // into last layout's room
        else
            cached_ = TextLayoutResult{};
        cachedFont_ = f;
        cachedText_ = text_;
        cachedSettings_ = s;
        cacheValid_ = true;
    }
    return cached_;
}

float Text::preferredWidth() const {
    const Font* f = activeFont();
    if (!f) return 0;
    TextSettings s = Settings();
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    // Best fit would ignore fontSize and pick a size by the box, but the width wanted here is the
    // one at fontSize.
    s.bestFit = false;
    return LayoutText(*f, std::string_view(text_), s).width;
}

float Text::preferredHeight() const {
    const Font* f = activeFont();
    if (!f) return 0;
    // The horizontal mode stays as set, so wrapping text is measured at the rect's present width.
    TextSettings s = Settings();
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.bestFit = false;
    return LayoutText(*f, std::string_view(text_), s).height;
}

void Text::PopulateMesh(UIMesh& mesh) const {
    const TextLayoutResult& r = layout();
    const Rect rect = rectTransform()->rect();
    const Color c = drawColor();
    for (const LaidOutGlyph& g : r.glyphs) {
        // Glyph corners count from the box's bottom-left corner: with rect.x = -50, a glyph at 10
        // lands at -40.
        const float x0 = rect.x + g.min.x, x1 = rect.x + g.max.x;
        const float y0 = rect.y + g.min.y, y1 = rect.y + g.max.y;
        // Atlas v grows downwards: the glyph's top edge is at uvMin.y.
        mesh.AddQuad(
            {{x0, y0, 0}, {g.uvMin.x, g.uvMax.y}, c}, {{x0, y1, 0}, {g.uvMin.x, g.uvMin.y}, c},
            {{x1, y1, 0}, {g.uvMax.x, g.uvMin.y}, c}, {{x1, y0, 0}, {g.uvMax.x, g.uvMax.y}, c});
    }
}

void Text::AddMeshInputs(MeshInputs& inputs) const {
    // The font, settings and the text's length in one value (4-byte fields in pairs between
    // the 8-byte ones, so there is no padding to compare), then the text itself.
    struct Inputs {
        const Font* font;  // null: the default font, the same for the whole run
        float fontSize, lineSpacing;
        int32_t alignment, horizontalOverflow, verticalOverflow, bestFit, minSize, maxSize;
        uint64_t textSize;
    };
    // One more 4-byte field would bring 4 bytes of padding and a size of 56 instead of 48, and
    // stop the build here.
    static_assert(sizeof(Inputs) == 8 + 8 * 4 + 8);
    inputs.Add(Inputs{font_.get(), fontSize_, lineSpacing_, static_cast<int32_t>(alignment_),
                      static_cast<int32_t>(horizontalOverflow_),
                      static_cast<int32_t>(verticalOverflow_), resizeTextForBestFit_ ? 1 : 0,
                      resizeTextMinSize_, resizeTextMaxSize_, text_.size()});
    inputs.AddContents(text_);
}

UITexture Text::mainTexture() const {
    UITexture t;
    t.fontAtlas = font_ ? font_ : Font::Default();
    return t;
}

void Text::SetNativeSize() {
    RectTransform* rt = rectTransform();
    rt->SetAnchorMax(rt->anchorMin());
    // The width goes in before the height is measured, as preferredHeight() wraps at the rect's
    // current width.
    const float w = preferredWidth();
    rt->SetSizeDelta({w, rt->sizeDelta().y});
    rt->SetSizeDelta({w, preferredHeight()});
}

}  // namespace kiln::ui
