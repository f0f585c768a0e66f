/*
 * Builds fonts as a glyph table plus a one-channel atlas texture, by two routes: baking a TrueType
 * file with stb_truetype, or reading a ready-made distance-field atlas file. Both fill the same
 * tables, indexed directly by code point, and both refuse a font without '?', because GetGlyph
 * falls back to it. Failures return null and put a message in the optional error string. Kerning
 * differs by route: a baked font looks pairs up on demand, an atlas font has them all from
 * loading.
 */
#include "kiln/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "kiln/core/FileReader.h"
#include "kiln/core/Log.h"
#include "kiln/ui/FontAtlasFile.h"

namespace kiln::ui {

namespace {
constexpr int kGlyphTableSize = 256;
constexpr char32_t kFallback = U'?';

// Ranges baked into the atlas: printable ASCII and printable Latin-1.
struct Range {
    int first;
    int count;
};
// The counts are 95 characters, 0x20 to 0x7E, and 96, 0xA0 to 0xFF. The highest code point is 255,
// so tables of kGlyphTableSize entries can be indexed by code point.
constexpr Range kRanges[] = {{0x20, 0x7F - 0x20}, {0xA0, 0x100 - 0xA0}};
static_assert(std::size(kRanges) == std::size(FontAtlasFile::kRanges));

#ifndef KILN_FONT_ATLAS
#define KILN_FONT_ATLAS "fonts/DejaVuSans.kfont"
#endif

bool Finite(float v) {
    return std::isfinite(v);
}
}  // namespace

// Held only by fonts baked from a TrueType file; Kerning takes a null impl_ to mean an atlas font.
// The stbtt_fontinfo points into the font bytes instead of copying them, so ttf must stay
// unchanged as long as info is used.
struct Font::Impl {
    std::vector<uint8_t> ttf;
    stbtt_fontinfo info{};
    float scale = 1;  // font units to bake pixels
};

// Defined here because destroying the unique_ptr needs Impl to be a complete type.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, float bakeSize, std::string* error) {
    const FileReadResult read = ReadWholeFile(path, FileKind::Font);
    if (!read.ok()) {
        if (error) *error = "font " + read.error;
        return nullptr;
    }
    std::vector<uint8_t> bytes(read.bytes.begin(), read.bytes.end());
    return FromMemory(std::move(bytes), path, bakeSize, error);
}

std::shared_ptr<Font> Font::FromMemory(std::vector<uint8_t> ttf, const std::string& name,
                                       float bakeSize, std::string* error) {
    auto fail = [&](const std::string& what) -> std::shared_ptr<Font> {
        if (error) *error = "font " + name + ": " + what;
        return nullptr;
    };
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(bakeSize >= 4.0f && bakeSize <= 256.0f)) return fail("bake size must be 4-256 px");
    // stb_truetype trusts the tables it reads; check the basic layout before handing it over.
    if (ttf.size() < 12) return fail("too short to be a TrueType file");
    // Index 0 picks the first font when the file is a collection; a negative offset means the data
    // was not recognised as a font.
    const int offset = stbtt_GetFontOffsetForIndex(ttf.data(), 0);
    if (offset < 0 || static_cast<size_t>(offset) >= ttf.size())
        return fail("not a TrueType or OpenType file");

    std::shared_ptr<Font> font(new Font());
    font->impl_ = std::make_unique<Impl>();
    Impl& impl = *font->impl_;
    // Moved into place before stbtt_InitFont, which keeps a pointer to the data.
    impl.ttf = std::move(ttf);
    if (!stbtt_InitFont(&impl.info, impl.ttf.data(), offset))
        return fail("the font tables cannot be read");
    font->name_ = name;
    font->bakeSize_ = bakeSize;
    // Maps the em square, not ascent to descent, to bakeSize pixels; STBTT_POINT_SIZE below asks
    // the packer for the same measure. With 2048 units per em and a bake size of 64 the scale is
    // 0.03125, so an ascent of 1900 units becomes 59.375 pixels.
    impl.scale = stbtt_ScaleForMappingEmToPixels(&impl.info, bakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl.info, &ascent, &descent, &gap);
    font->ascent_ = static_cast<float>(ascent) * impl.scale;
    font->descent_ = static_cast<float>(descent) * impl.scale;
    // Descent is normally negative, so subtracting it adds the part below the baseline: 1900, -500
    // and no gap make 2400 units.
    font->lineHeight_ = static_cast<float>(ascent - descent + gap) * impl.scale;

    // Pack into the smallest atlas that holds every glyph.
    std::vector<stbtt_packedchar> packed(kGlyphTableSize);
    // Each size has twice the area of the one before, so the first that fits is the smallest of
    // them.
    const int sizes[][2] = {{256, 256},   {512, 256},   {512, 512},  {1024, 512},
                            {1024, 1024}, {2048, 1024}, {2048, 2048}};
    bool done = false;
    for (const auto& size : sizes) {
        font->atlasWidth_ = size[0];
        font->atlasHeight_ = size[1];
        // Each attempt gets a fresh texture, so glyphs drawn by a failed one do not remain. The
        // two size fields must be set first, as the texture is made from them.
        font->MakeAtlasTexture();
        stbtt_pack_context pc;
        // Stride 0 means rows without gaps. The 1 is the padding in pixels between glyphs, which
        // keeps filtered sampling at a glyph's edge away from its neighbour.
        if (!stbtt_PackBegin(&pc, font->atlasTexture_->pixels().data(), size[0], size[1], 0, 1,
                             nullptr))
            return fail("cannot start packing the atlas");
        stbtt_pack_range ranges[std::size(kRanges)];
        for (size_t i = 0; i < std::size(kRanges); ++i) {
            ranges[i] = {};
            ranges[i].font_size = STBTT_POINT_SIZE(bakeSize);
            ranges[i].first_unicode_codepoint_in_range = kRanges[i].first;
            ranges[i].num_chars = kRanges[i].count;
            // Results land at each code point's own index, the same indexing as glyphs_.
            ranges[i].chardata_for_range = &packed[static_cast<size_t>(kRanges[i].first)];
        }
        const int ok = stbtt_PackFontRanges(&pc, impl.ttf.data(), offset, ranges,
                                            static_cast<int>(std::size(kRanges)));
        stbtt_PackEnd(&pc);
        if (ok) {
            done = true;
            break;
        }
    }
    if (!done) return fail("the glyphs do not fit a 2048x2048 atlas at this bake size");

    font->glyphs_.assign(kGlyphTableSize, Glyph{});
    font->present_.assign(kGlyphTableSize, false);
    const float invW = 1.0f / static_cast<float>(font->atlasWidth_);
    const float invH = 1.0f / static_cast<float>(font->atlasHeight_);
    for (const Range& r : kRanges) {
        for (int cp = r.first; cp < r.first + r.count; ++cp) {
            const stbtt_packedchar& p = packed[static_cast<size_t>(cp)];
            Glyph& g = font->glyphs_[static_cast<size_t>(cp)];
            g.codepoint = static_cast<char32_t>(cp);
            g.advance = p.xadvance;
            // stb's offsets grow downwards; ours grow upwards.
            g.min = {p.xoff, -p.yoff2};
            g.max = {p.xoff2, -p.yoff};
            // Atlas rows count downwards, so uvMin.y belongs to the glyph's top edge while min.y
            // is its bottom. With yoff -40 and yoff2 8 the glyph spans y from -8 to 40, and
            // uvMin.y goes with 40.
            g.uvMin = {static_cast<float>(p.x0) * invW, static_cast<float>(p.y0) * invH};
            g.uvMax = {static_cast<float>(p.x1) * invW, static_cast<float>(p.y1) * invH};
            // Index 0 is the font's missing-glyph entry. The space and the no-break space count as
            // present regardless, since they need only an advance.
            font->present_[static_cast<size_t>(cp)] =
                stbtt_FindGlyphIndex(&impl.info, cp) != 0 || cp == 0x20 || cp == 0xA0;
        }
    }
    if (!font->present_[kFallback]) return fail("the font has no '?' glyph");
    return font;
}

std::shared_ptr<Font> Font::LoadAtlas(const std::string& path, std::string* error) {
    const FileReadResult read = ReadWholeFile(path, FileKind::Font);
    if (!read.ok()) {
        if (error) *error = "font atlas " + read.error;
        return nullptr;
    }
    auto fail = [&](const std::string& what) -> std::shared_ptr<Font> {
        if (error) *error = "font atlas " + path + ": " + what;
        return nullptr;
    };
    using File = FontAtlasFile;
    const auto& bytes = read.bytes;
    File::Header h;
    if (bytes.size() < sizeof h) return fail("too short");
    // Copied out instead of cast, since the byte buffer promises no alignment for these structs;
    // the records below are read the same way.
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, File::kMagic, 4) != 0) return fail("not a font atlas");
    if (h.version != File::kVersion) return fail("version " + std::to_string(h.version));
    size_t expectedGlyphs = 0;
    for (const auto& r : File::kRanges)
        expectedGlyphs += r.count;
    if (h.glyphCount != expectedGlyphs) return fail("wrong number of glyphs");
    // 65536 kerning records are 256 x 256, one for each pair the table can hold.
    if (!(h.emPixels >= 4 && h.emPixels <= 256) || h.atlasWidth == 0 || h.atlasHeight == 0 ||
        h.atlasWidth > 4096 || h.atlasHeight > 4096 || h.kerningCount > 65536)
        return fail("bad header");
    const size_t glyphBytes = size_t(h.glyphCount) * sizeof(File::GlyphRecord);
    const size_t kerningBytes = size_t(h.kerningCount) * sizeof(File::KerningRecord);
    const size_t atlasBytes = size_t(h.atlasWidth) * h.atlasHeight;
    // Requiring the exact length keeps the record loops and the final atlas copy inside the
    // buffer.
    if (bytes.size() != sizeof h + glyphBytes + kerningBytes + atlasBytes)
        return fail("truncated or too long");

    std::shared_ptr<Font> font(new Font());
    font->name_ = path;
    font->bakeSize_ = h.emPixels;
    // Must be set before MakeAtlasTexture, which passes the flag on to the texture.
    font->distanceField_ = true;
    font->ascent_ = h.ascent;
    font->descent_ = h.descent;
    font->lineHeight_ = h.lineHeight;
    font->atlasWidth_ = static_cast<int>(h.atlasWidth);
    font->atlasHeight_ = static_cast<int>(h.atlasHeight);
    font->glyphs_.assign(kGlyphTableSize, Glyph{});
    font->present_.assign(kGlyphTableSize, false);
    const auto* at = reinterpret_cast<const uint8_t*>(bytes.data()) + sizeof h;
    // The pointer runs on through the file: over the glyph records here, then the kerning records,
    // and it ends on the first atlas byte for the copy.
    for (uint32_t i = 0; i < h.glyphCount; ++i, at += sizeof(File::GlyphRecord)) {
        File::GlyphRecord r;
        std::memcpy(&r, at, sizeof r);
        // Checked before the code point is used as an index.
        if (r.codepoint >= kGlyphTableSize) return fail("glyph out of range");
        for (float v : {r.advance, r.minX, r.minY, r.maxX, r.maxY, r.u0, r.v0, r.u1, r.v1})
            if (!Finite(v)) return fail("glyph with a NaN metric");
        Glyph& g = font->glyphs_[r.codepoint];
        g.codepoint = r.codepoint;
        g.advance = r.advance;
        g.min = {r.minX, r.minY};
        g.max = {r.maxX, r.maxY};
        g.uvMin = {r.u0, r.v0};
        g.uvMax = {r.u1, r.v1};
        font->present_[r.codepoint] = r.present != 0;
    }
    // A full table of 65536 floats, with 0 for pairs the file does not list.
    font->kerning_.assign(kGlyphTableSize * kGlyphTableSize, 0.0f);
    for (uint32_t i = 0; i < h.kerningCount; ++i, at += sizeof(File::KerningRecord)) {
        File::KerningRecord k;
        std::memcpy(&k, at, sizeof k);
        if (k.left >= kGlyphTableSize || k.right >= kGlyphTableSize || !Finite(k.advance))
            return fail("bad kerning pair");
        // The left character selects the row: 'A' (65) before 'V' (86) is entry 65 * 256 + 86 =
        // 16726.
        font->kerning_[size_t(k.left) * kGlyphTableSize + k.right] = k.advance;
    }
    font->MakeAtlasTexture();
    std::copy(at, at + atlasBytes, font->atlasTexture_->pixels().begin());
    if (!font->present_[kFallback]) return fail("the font has no '?' glyph");
    return font;
}

// The outcome is kept for the whole run, even a null one when both files fail, so callers must
// allow for null and no later call tries the files again.
const std::shared_ptr<Font>& Font::Default() {
    // A local static, not call_once: texts ask for it as they build, and after the first
    // call this is one check, with no reference counting.
    static const std::shared_ptr<Font> font = [] {
        std::string error;
        std::shared_ptr<Font> f = LoadAtlas(KILN_FONT_ATLAS, &error);
        if (f) return f;
        Log::Warning(error, "; baking ", kDefaultPath, " instead (text is soft when large)");
        f = Load(kDefaultPath, kDefaultBakeSize, &error);
        if (!f) Log::Error(error, " (install fonts-dejavu-core)");
        return f;
    }();
    return font;
}

bool Font::HasGlyph(char32_t cp) const {
    // The range test comes first, so a larger code point never indexes present_.
    return cp < kGlyphTableSize && present_[cp];
}

// For a missing character the returned glyph's codepoint is '?', not the one asked for.
const Glyph& Font::GetGlyph(char32_t cp) const {
    if (HasGlyph(cp)) return glyphs_[cp];
    return glyphs_[kFallback];
}

// The atlas lives in its texture from the start: no second copy of half a megabyte.
void Font::MakeAtlasTexture() {
    atlasTexture_ = std::make_shared<Texture>(atlasWidth_, atlasHeight_, 1);
    atlasTexture_->name = name_ + " atlas";
    atlasTexture_->wrap = TextureWrap::Clamp;
    atlasTexture_->distanceField = distanceField_;
}

const std::vector<uint8_t>& Font::atlas() const {
    return atlasTexture_->pixels();
}

float Font::Kerning(char32_t left, char32_t right) const {
    // Also keeps both characters below 256, so the index below stays within the table.
    if (!HasGlyph(left) || !HasGlyph(right)) return 0;
    if (!impl_) return kerning_.empty() ? 0 : kerning_[left * kGlyphTableSize + right];
    // The table is made at the first lookup, with NaN marking pairs not asked for yet; 0 could not
    // serve, being a valid answer.
    if (kerning_.empty())
        kerning_.assign(kGlyphTableSize * kGlyphTableSize, std::numeric_limits<float>::quiet_NaN());
    float& k = kerning_[left * kGlyphTableSize + right];
    if (std::isnan(k)) {
        // Font units are scaled to bake pixels and stored, so each pair is looked up in the font
        // once: -150 units at a scale of 0.03125 give -4.6875.
        k = static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left),
                                                             static_cast<int>(right))) *
            impl_->scale;
    }
    return k;
}

}  // namespace kiln::ui
