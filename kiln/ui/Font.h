#pragma once
// A font's glyphs in one single-channel atlas, shared by UI texts and world-space text
// meshes: either coverage (0-255) baked at run time from a TrueType file at one size, or a
// signed distance field baked at build time (tools/fontbake, kiln/ui/FontAtlasFile.h) that
// draws crisp at every size. Glyphs cover printable Latin-1 (U+0020-U+007E and
// U+00A0-U+00FF); any other code point draws as '?'.
//
// Metrics are in pixels at the bake size, y up, relative to the pen on the baseline. Draw at
// another size by scaling with ScaleFor(fontSize): font sizes are em sizes in pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kiln/core/Math.h"
#include "kiln/render/Texture.h"

namespace kiln::ui {

struct Glyph {
    char32_t codepoint = 0;
    float advance = 0;  // pen advance at the bake size
    Vector2 min{0, 0};  // quad corners relative to the pen, y up
    Vector2 max{0, 0};
    Vector2 uvMin{0, 0};  // atlas coordinates, v = 0 at the first atlas row
    Vector2 uvMax{0, 0};
};

class Font {
  public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr float kDefaultBakeSize = 40.0f;

    // Reads and bakes a .ttf file. On failure returns null and, if given, sets `error` to a
    // message naming the file and what is wrong.
    static std::shared_ptr<Font> Load(const std::string& path, float bakeSize = kDefaultBakeSize,
                                      std::string* error = nullptr);
    static std::shared_ptr<Font> FromMemory(std::vector<uint8_t> ttf, const std::string& name,
                                            float bakeSize = kDefaultBakeSize,
                                            std::string* error = nullptr);
    // Reads an atlas file written by tools/fontbake. On failure returns null and, if given,
    // sets `error` to a message naming the file and what is wrong.
    static std::shared_ptr<Font> LoadAtlas(const std::string& path, std::string* error = nullptr);
    // DejaVu Sans, loaded once per process: the build's distance-field atlas, or (if that
    // cannot be read) a 40 px bake of the font file. Null (with one logged error) if missing.
    static const std::shared_ptr<Font>& Default();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }
    float bakeSize() const { return bakeSize_; }
    float ScaleFor(float fontSize) const { return fontSize / bakeSize_; }
    // The atlas holds distances to the outline rather than coverage.
    bool isDistanceField() const { return distanceField_; }

    // Vertical metrics at the bake size: ascent above the baseline (positive), descent below
    // it (negative), and the baseline-to-baseline distance of single-spaced lines.
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float lineHeight() const { return lineHeight_; }

    // The glyph for a code point, or the '?' glyph when the font has none baked for it.
    const Glyph& GetGlyph(char32_t codepoint) const;
    bool HasGlyph(char32_t codepoint) const;
    // Extra advance between two code points at the bake size (usually 0 or negative).
    float Kerning(char32_t left, char32_t right) const;

    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }
    // atlasWidth * atlasHeight coverage (or distance) bytes, row 0 first.
    const std::vector<uint8_t>& atlas() const;
    // The atlas as a one-channel texture whose texture coordinates are the glyphs'
    // uvMin/uvMax as they are: draw it with the "Text" shader.
    const std::shared_ptr<Texture>& atlasTexture() const { return atlasTexture_; }

  private:
    struct Impl;
    Font() = default;
    // A blank atlasWidth_ x atlasHeight_ atlas texture for the font's name and kind.
    void MakeAtlasTexture();

    std::unique_ptr<Impl> impl_;
    std::string name_;
    float bakeSize_ = kDefaultBakeSize;
    bool distanceField_ = false;
    float ascent_ = 0;
    float descent_ = 0;
    float lineHeight_ = 0;
    std::vector<Glyph> glyphs_;  // indexed by code point for U+0000-U+00FF (absent: advance 0)
    std::vector<bool> present_;
    int atlasWidth_ = 0;
    int atlasHeight_ = 0;
    std::shared_ptr<Texture> atlasTexture_;  // holds the atlas bytes
    // Kerning of baked pairs, looked up in the font's tables once each (NaN: not yet).
    mutable std::vector<float> kerning_;
};

}  // namespace kiln::ui
