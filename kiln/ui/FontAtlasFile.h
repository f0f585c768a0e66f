#pragma once
// The file that tools/fontbake writes at build time and Font::LoadAtlas reads: a font's
// metrics, kerning and signed-distance-field glyph atlas, so no glyph is rasterised at
// run time. Little-endian, in this order:
//   Header
//   GlyphRecord  x glyphCount   (the kRanges code points, in order)
//   KerningRecord x kerningCount (pairs with a non-zero kerning only)
//   atlas bytes  atlasWidth x atlasHeight, row 0 first; 128 is the outline, larger values
//                lie inside, and the field reaches spreadPixels either side at emPixels.
#include <cstdint>

namespace kiln::ui {

struct FontAtlasFile {
    static constexpr char kMagic[4] = {'K', 'S', 'D', 'F'};
    static constexpr uint32_t kVersion = 1;

    // Printable ASCII and printable Latin-1.
    struct Range {
        uint32_t first;
        uint32_t count;
    };
    static constexpr Range kRanges[] = {{0x20, 0x7F - 0x20}, {0xA0, 0x100 - 0xA0}};

    struct Header {
        char magic[4];
        uint32_t version;
        float emPixels;  // the em size the metrics and the atlas are at
        float spreadPixels;
        float ascent, descent, lineHeight;
        uint32_t atlasWidth, atlasHeight;
        uint32_t glyphCount, kerningCount;
    };
    struct GlyphRecord {
        uint32_t codepoint;
        uint32_t present;  // the font has it (else it draws as '?')
        float advance;
        float minX, minY, maxX, maxY;  // quad relative to the pen, y up
        float u0, v0, u1, v1;          // atlas coordinates, v = 0 at row 0
    };
    struct KerningRecord {
        uint16_t left, right;
        float advance;
    };
};

}  // namespace kiln::ui
