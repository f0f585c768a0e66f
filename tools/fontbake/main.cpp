// fontbake: turns a TrueType font into the engine's signed-distance-field glyph atlas, once,
// at build time (kiln/ui/Font.h reads it; the format is described in kiln/ui/FontAtlasFile.h).
//
//   fontbake FONT.ttf OUT.kfont [EM_PIXELS] [SPREAD_PIXELS]
//
// FreeType renders the distance fields; stb_truetype gives the metrics and kerning the
// engine has always used, so text lays out exactly as it does with a font baked at run time.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include <stb_truetype.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kiln/ui/FontAtlasFile.h"

namespace {

using kiln::ui::FontAtlasFile;

// Hands back the exit status, so main can report a problem and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "fontbake: %s\n", message.c_str());
    return 1;
}

// One rendered glyph, rows packed top to bottom without padding. left and top place its upper left
// corner relative to the pen, with y up. The zero defaults stand for a glyph without ink, such as
// a space.
struct Bitmap {
    int width = 0, height = 0, left = 0, top = 0;
    std::vector<uint8_t> pixels;
};

// Shelf packing, tallest first, into the smallest atlas of the usual sizes that holds all.
bool Pack(std::vector<Bitmap>& bitmaps, std::vector<int>& x, std::vector<int>& y, int& width,
          int& height) {
    // Indices are sorted instead of the bitmaps, because x and y answer by the caller's index and
    // main pairs bitmaps[i] with glyphs[i].
    std::vector<size_t> order(bitmaps.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return bitmaps[a].height > bitmaps[b].height; });
    // Tried from the smallest area up. Each try lays everything out afresh, and width and height
    // keep the size that succeeded.
    const int sizes[][2] = {{256, 256},   {512, 256},   {512, 512},  {1024, 512},
                            {1024, 1024}, {2048, 1024}, {2048, 2048}};
    // One empty texel between neighbours, so that filtering at a glyph's edge does not pick up the
    // next one.
    constexpr int kGap = 1;
    for (const auto& size : sizes) {
        width = size[0];
        height = size[1];
        x.assign(bitmaps.size(), 0);
        y.assign(bitmaps.size(), 0);
        int penX = 0, penY = 0, shelf = 0;
        bool fits = true;
        for (size_t i : order) {
            const Bitmap& b = bitmaps[i];
            // Starts a new shelf when the row is full. In a 256 wide atlas, glyphs 60 wide start
            // at 0, 61, 122 and 183; the fifth would end at 304, so it goes to x = 0 below the
            // tallest of the row plus the gap.
            if (penX + b.width > width) {
                penX = 0;
                penY += shelf + kGap;
                shelf = 0;
            }
            // The width is tested again because a glyph wider than the atlas does not fit even on
            // a fresh shelf.
            if (b.width > width || penY + b.height > height) {
                fits = false;
                break;
            }
            x[i] = penX;
            y[i] = penY;
            penX += b.width + kGap;
            shelf = std::max(shelf, b.height);
        }
        if (fits) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5)
        return Fail("usage: fontbake FONT.ttf OUT.kfont [EM_PIXELS] [SPREAD_PIXELS]");
    const std::string fontPath = argv[1], outPath = argv[2];
    const float em = argc > 3 ? std::strtof(argv[3], nullptr) : 48.0f;
    const int spread = argc > 4 ? std::atoi(argv[4]) : 6;
    // Written as a negated range so that NaN, which strtof accepts, is refused too. Text that is
    // no number reads as 0 and fails here, as it does for the spread below.
    if (!(em >= 8 && em <= 256)) return Fail("EM_PIXELS must be 8-256");
    if (spread < 2 || spread > 32) return Fail("SPREAD_PIXELS must be 2-32");

    std::ifstream in(fontPath, std::ios::binary);
    std::vector<uint8_t> ttf((std::istreambuf_iterator<char>(in)), {});
    // A file that could not be opened gives an empty vector, so this test covers it as well. 12
    // bytes is the length of the header that opens a TrueType file.
    if (ttf.size() < 12) return Fail(fontPath + ": cannot be read or is not a font");

    // Metrics and kerning, as the engine's run-time bake measures them.
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(ttf.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, ttf.data(), offset))
        return Fail(fontPath + ": the font tables cannot be read");
    // Font units to pixels: with 2048 units to the em and 48 pixels, an advance of 1024 units
    // becomes 24 pixels.
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, em);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);

    FT_Library library;
    if (FT_Init_FreeType(&library)) return Fail("FreeType does not start");
    FT_UInt ftSpread = static_cast<FT_UInt>(spread);
    // Must be set before any glyph is rendered, since the renderer pads each bitmap by this many
    // pixels.
    FT_Property_Set(library, "sdf", "spread", &ftSpread);
    FT_Face face;
    // FreeType reads from this buffer without copying it, so ttf has to outlive the face and stay
    // unchanged. Face 0 is the same one stb_truetype was given above.
    if (FT_New_Memory_Face(library, ttf.data(), static_cast<FT_Long>(ttf.size()), 0, &face))
        return Fail(fontPath + ": FreeType cannot read it");
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));

    std::vector<FontAtlasFile::GlyphRecord> glyphs;
    std::vector<Bitmap> bitmaps;
    for (const auto& range : FontAtlasFile::kRanges) {
        // Every codepoint of a range gets a record, even one the font lacks, so glyphs keep the
        // order of kRanges.
        for (uint32_t cp = range.first; cp < range.first + range.count; ++cp) {
            FontAtlasFile::GlyphRecord g{};
            g.codepoint = cp;
            const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
            // Index 0 is the font's missing glyph. The space and the no-break space count as
            // present regardless, as they need only an advance.
            g.present = index != 0 || cp == 0x20 || cp == 0xA0;
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &advance, &bearing);
            g.advance = scale * static_cast<float>(advance);
            Bitmap b;
            const FT_UInt ftIndex = FT_Get_Char_Index(face, cp);
            // FreeType calls return 0 on success. Unhinted outlines keep the shapes in step with
            // the unhinted metrics, and embedded bitmaps are refused because the field is made
            // from an outline. If a step fails or there are no points, b stays empty.
            if (ftIndex && !FT_Load_Glyph(face, ftIndex, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) &&
                face->glyph->outline.n_points > 0 &&
                !FT_Render_Glyph(face->glyph, FT_RENDER_MODE_SDF)) {
                const FT_Bitmap& bm = face->glyph->bitmap;
                b.width = static_cast<int>(bm.width);
                b.height = static_cast<int>(bm.rows);
                b.left = face->glyph->bitmap_left;
                b.top = face->glyph->bitmap_top;
                b.pixels.resize(static_cast<size_t>(b.width) * static_cast<size_t>(b.height));
                // Copied row by row because the pitch may be larger than the width.
                for (int row = 0; row < b.height; ++row)
                    std::copy_n(bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch, b.width,
                                b.pixels.begin() + static_cast<ptrdiff_t>(row) * b.width);
            }
            // Pushed together, also for empty bitmaps, so one index serves both lists.
            glyphs.push_back(g);
            bitmaps.push_back(std::move(b));
        }
    }

    std::vector<int> x, y;
    int width = 0, height = 0;
    if (!Pack(bitmaps, x, y, width, height)) return Fail("the glyphs do not fit 2048x2048");
    std::vector<uint8_t> atlas(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Bitmap& b = bitmaps[i];
        FontAtlasFile::GlyphRecord& g = glyphs[i];
        // A glyph without ink keeps the zero quad and texture coordinates from its initialisation.
        if (b.width == 0 || b.height == 0) continue;
        for (int row = 0; row < b.height; ++row)
            std::copy_n(b.pixels.begin() + static_cast<ptrdiff_t>(row) * b.width, b.width,
                        atlas.begin() + static_cast<ptrdiff_t>(y[i] + row) * width + x[i]);
        // The field reaches `spread` pixels past the ink's pixel box; the quad (relative to
        // the pen, y up) is that box, as a coverage bake's would be, so text measures the
        // same either way. The margin stays in the atlas for filtering.
        const int s = std::min({spread, b.width / 2, b.height / 2});
        // Ink of 20 x 30 with spread 6 gives a 32 x 42 bitmap; with left -4 and top 36, s is 6 and
        // the quad spans x 2 to 22 and y 0 to 30. Limiting s to half the bitmap keeps a tiny one
        // from turning inside out.
        g.minX = static_cast<float>(b.left + s);
        g.maxX = static_cast<float>(b.left + b.width - s);
        g.maxY = static_cast<float>(b.top - s);
        g.minY = static_cast<float>(b.top - b.height + s);
        // The same inset in the atlas. Its rows run downwards, so v0 belongs to maxY and v1 to
        // minY.
        g.u0 = static_cast<float>(x[i] + s) / static_cast<float>(width);
        g.v0 = static_cast<float>(y[i] + s) / static_cast<float>(height);
        g.u1 = static_cast<float>(x[i] + b.width - s) / static_cast<float>(width);
        g.v1 = static_cast<float>(y[i] + b.height - s) / static_cast<float>(height);
    }

    std::vector<FontAtlasFile::KerningRecord> kerning;
    // Pairs are ordered, a on the left and b on the right, so both directions are asked for.
    for (const auto& a : glyphs)
        for (const auto& b : glyphs) {
            if (!a.present || !b.present) continue;
            const int k = stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a.codepoint),
                                                        static_cast<int>(b.codepoint));
            // Only pairs that kern are stored. Codepoints are narrowed to 16 bits here, so a range
            // beyond 0xFFFF would not survive.
            if (k != 0)
                kerning.push_back({static_cast<uint16_t>(a.codepoint),
                                   static_cast<uint16_t>(b.codepoint),
                                   scale * static_cast<float>(k)});
        }

    FontAtlasFile::Header header{};
    std::copy_n(FontAtlasFile::kMagic, 4, header.magic);
    header.version = FontAtlasFile::kVersion;
    header.emPixels = em;
    header.spreadPixels = static_cast<float>(spread);
    header.ascent = scale * static_cast<float>(ascent);
    header.descent = scale * static_cast<float>(descent);
    // descent is negative below the baseline, so subtracting it adds: 1900, -500 and a gap of 100
    // make 2500 font units.
    header.lineHeight = scale * static_cast<float>(ascent - descent + gap);
    header.atlasWidth = static_cast<uint32_t>(width);
    header.atlasHeight = static_cast<uint32_t>(height);
    header.glyphCount = static_cast<uint32_t>(glyphs.size());
    header.kerningCount = static_cast<uint32_t>(kerning.size());

    const std::string temporary = outPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // The structs are written as they lie in memory, so a change to their fields changes the
        // file format. The order is header, glyphs, kerning, atlas, with the sizes of the later
        // parts taken from the header.
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(glyphs.data()),
                  static_cast<std::streamsize>(glyphs.size() * sizeof glyphs[0]));
        out.write(reinterpret_cast<const char*>(kerning.data()),
                  static_cast<std::streamsize>(kerning.size() * sizeof kerning[0]));
        out.write(reinterpret_cast<const char*>(atlas.data()),
                  static_cast<std::streamsize>(atlas.size()));
        // A stream that failed to open ignores the writes and stays failed, so this test catches
        // that too.
        if (!out) return Fail("cannot write " + temporary);
    }
    // Comes after the block above has closed the stream, so the complete file is what takes the
    // output's name.
    if (std::rename(temporary.c_str(), outPath.c_str()) != 0)
        return Fail("cannot write " + outPath);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    std::printf("fontbake: %s: %zu glyphs, %zu kerning pairs, %dx%d atlas at %.0f px\n",
                outPath.c_str(), glyphs.size(), kerning.size(), width, height, em);
    return 0;
}
