#pragma once
// Lays text out in a box: lines broken at '\n' and, when wrapping, at spaces (a word wider
// than the box is broken between letters); lines aligned left/centre/right and the block
// aligned top/middle/bottom. Used by UI texts and by world-space text meshes.
//
// Coordinates are in pixels (or world units: whatever `fontSize` is in), y up, with the origin
// at the box's bottom-left corner. A box of size 0 on an axis lays out around the origin on that
// axis: left alignment starts at 0, centre centres on 0, right ends at 0 (likewise top, middle,
// bottom), which is what a text mesh anchored at a point wants.
#include <string>
#include <string_view>
#include <vector>

#include "kiln/core/Math.h"
#include "kiln/ui/Font.h"

namespace kiln::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    float fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    Vector2 boxSize{0, 0};
    // Best fit: the largest whole size in [minSize, maxSize] at which the text fits the box
    // without breaking a word or dropping a line (fontSize is then ignored).
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
};

struct LaidOutGlyph {
    char32_t codepoint = 0;
    size_t sourceIndex = 0;  // index in the decoded text
    int line = 0;
    Vector2 min{0, 0};  // quad corners in box coordinates
    Vector2 max{0, 0};
    Vector2 uvMin{0, 0};
    Vector2 uvMax{0, 0};
};

struct TextLine {
    size_t firstGlyph = 0;
    size_t glyphCount = 0;
    float width = 0;
    float baseline = 0;  // y of the baseline in box coordinates
    float left = 0;      // x where the line starts
};

struct TextLayoutResult {
    std::vector<LaidOutGlyph> glyphs;  // visible glyphs only (no spaces)
    std::vector<TextLine> lines;
    float fontSize = 0;      // the size used (differs from the setting under best fit)
    float width = 0;         // widest line
    float height = 0;        // height of the laid-out block
    bool truncated = false;  // lines dropped because they did not fit the box
    bool brokeWord = false;  // a word was broken between letters to wrap it
};

TextLayoutResult LayoutText(const Font& font, std::u32string_view text,
                            const TextSettings& settings);
TextLayoutResult LayoutText(const Font& font, std::string_view utf8, const TextSettings& settings);
// The same into `out` (replacing what it held), keeping its lists' room: for texts that
// change often (a counter), so a new value does not allocate once the lists have grown.
void LayoutText(const Font& font, std::u32string_view text, const TextSettings& settings,
                TextLayoutResult& out);
void LayoutText(const Font& font, std::string_view utf8, const TextSettings& settings,
                TextLayoutResult& out);

// Width of the text on one line per '\n' (no wrapping) at `fontSize`.
float MeasureWidth(const Font& font, std::u32string_view text, float fontSize);

}  // namespace kiln::ui
