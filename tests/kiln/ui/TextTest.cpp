/*
 * Follows text from bytes to placed glyphs: UTF-8 decoding, font loading and metrics, then
 * wrapping, alignment and fitting. Most layout expectations are computed from the font itself
 * through MeasureWidth and ScaleFor, so they do not depend on the exact shapes of the default
 * font. Font metrics are in the font's own baked units and must be multiplied by ScaleFor(size)
 * before they are compared with layout results. Heights run upwards, with a positive ascent and a
 * negative descent around the baseline.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kiln/ui/Font.h"
#include "kiln/ui/TextLayout.h"
#include "kiln/ui/Utf8.h"

using namespace kiln;
using namespace kiln::ui;

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // A byte that cannot be part of a valid sequence becomes one U+FFFD and decoding goes on at
    // the next byte, so the three-byte surrogate gives three replacements and the '(' after a lone
    // lead byte survives. The stray continuation literal is split in two because 'b' is a hex
    // digit and would otherwise be read as part of the escape.
    const Case cases[] = {
        {"abc", U"abc"},
        {"caf\xC3\xA9", U"caf\u00E9"},        // two-byte Latin-1
        {"\xE2\x82\xAC", U"\u20AC"},          // three bytes
        {"\xF0\x9F\x98\x80", U"\U0001F600"},  // four bytes
        {"a\x80"
         "b",
         U"a\uFFFDb"},                            // stray continuation
        {"\xC3", U"\uFFFD"},                      // truncated at the end
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
        {"\xC3(", U"\uFFFD("},                    // lead byte without continuation
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
    EXPECT_EQ(EncodeUtf8(U"caf\u00E9 \U0001F600"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
}

// The length is in bytes, so a caller can cut that many from the end without splitting a
// character. An empty string gives 0, and a stray continuation byte counts as 1, which leaves the
// 'a' before it alone.
TEST(Utf8, LastCodePointLengthRemovesWholeCharacters) {
    EXPECT_EQ(LastCodePointLength(""), 0u);
    EXPECT_EQ(LastCodePointLength("ab"), 1u);
    EXPECT_EQ(LastCodePointLength("a\xC3\xA9"), 2u);
    EXPECT_EQ(LastCodePointLength("\xF0\x9F\x98\x80"), 4u);
    EXPECT_EQ(LastCodePointLength("a\x80"), 1u);
}

TEST(Font, DefaultBakesLatin1IntoSmallAtlas) {
    auto font = Font::Default();
    ASSERT_TRUE(font);
    EXPECT_LE(font->atlasWidth(), 1024);
    EXPECT_LE(font->atlasHeight(), 512);
    // The atlas holds one byte per pixel with no row padding.
    EXPECT_EQ(font->atlas().size(), static_cast<size_t>(font->atlasWidth() * font->atlasHeight()));
    EXPECT_GT(font->ascent(), 0);
    EXPECT_LT(font->descent(), 0);
    // Descent is negative, so subtracting it adds its depth: an ascent of 30 and a descent of -10
    // need a line of at least 40.
    EXPECT_GE(font->lineHeight(), font->ascent() - font->descent());
    for (char32_t c : {U'A', U'g', U'\u00E9', U'\u00FF'}) {
        ASSERT_TRUE(font->HasGlyph(c));
        const Glyph& g = font->GetGlyph(c);
        EXPECT_GT(g.advance, 0);
        EXPECT_LT(g.min.x, g.max.x);
        EXPECT_LT(g.min.y, g.max.y);
        EXPECT_LE(g.uvMax.x, 1.0f);
        EXPECT_LE(g.uvMax.y, 1.0f);
    }
    EXPECT_LT(font->GetGlyph(U'g').min.y, 0) << "g descends below the baseline";
    // Something was drawn into the atlas.
    size_t inked = 0;
    // The comparison yields 0 or 1, so this counts pixels that are not blank.
    for (uint8_t v : font->atlas())
        inked += v > 0;
    EXPECT_GT(inked, 1000u);
    // Outside the baked ranges the '?' glyph stands in.
    EXPECT_FALSE(font->HasGlyph(U'\u20AC'));
    EXPECT_EQ(font->GetGlyph(U'\u20AC').codepoint, U'?');
}

TEST(Font, BadFilesGiveErrorsNamingTheFile) {
    std::string error;
    EXPECT_FALSE(Font::Load("/nonexistent/none.ttf", 40, &error));
    EXPECT_NE(error.find("/nonexistent/none.ttf"), std::string::npos);
    error.clear();
    // Bytes in memory have no path, so the name passed beside them is what the error has to
    // mention.
    EXPECT_FALSE(Font::FromMemory({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!', '!'},
                                  "junk.ttf", 40, &error));
    EXPECT_NE(error.find("junk.ttf"), std::string::npos);
    error.clear();
    EXPECT_FALSE(Font::FromMemory({}, "empty.ttf", 40, &error));
    EXPECT_NE(error.find("empty.ttf"), std::string::npos);
}

// The build bakes the default font's distance-field atlas; text must measure as it did
// with the run-time coverage bake (same advances, kerning and line metrics, ink boxes
// within a pixel), so that layouts do not move.
TEST(Font, DefaultIsTheBuildsDistanceFieldAndMeasuresLikeARunTimeBake) {
    auto atlas = Font::Default();
    auto baked = Font::Load(Font::kDefaultPath, 40);
    ASSERT_TRUE(atlas && baked);
    EXPECT_TRUE(atlas->isDistanceField());
    EXPECT_TRUE(atlas->atlasTexture()->distanceField);
    EXPECT_FALSE(baked->isDistanceField());
    const float size = 40;
    // The two fonts may be baked at different sizes, so raw metrics are not comparable. Each
    // font's own scale brings its numbers to 40 pixels first.
    const float sa = atlas->ScaleFor(size), sb = baked->ScaleFor(size);
    EXPECT_NEAR(atlas->ascent() * sa, baked->ascent() * sb, 1e-3f);
    EXPECT_NEAR(atlas->descent() * sa, baked->descent() * sb, 1e-3f);
    EXPECT_NEAR(atlas->lineHeight() * sa, baked->lineHeight() * sb, 1e-3f);
    const std::u32string sample = U"AVAWTo.,g\u00E9\u00FF?! 1234567890Wa";
    for (char32_t c : sample) {
        EXPECT_EQ(atlas->HasGlyph(c), baked->HasGlyph(c));
        const Glyph &a = atlas->GetGlyph(c), &b = baked->GetGlyph(c);
        EXPECT_NEAR(a.advance * sa, b.advance * sb, 1e-3f) << static_cast<int>(c);
        for (int i = 0; i < 2; ++i) {
            // Ink boxes get 1.2 pixels of slack while advances must agree to 0.001, because
            // advances add up along a line and decide where it wraps.
            EXPECT_NEAR(a.min[i] * sa, b.min[i] * sb, 1.2f) << static_cast<int>(c);
            EXPECT_NEAR(a.max[i] * sa, b.max[i] * sb, 1.2f) << static_cast<int>(c);
        }
    }
    // Kerning belongs to an ordered pair, so the loop starts at the second character and looks
    // back.
    for (size_t i = 1; i < sample.size(); ++i)
        EXPECT_NEAR(atlas->Kerning(sample[i - 1], sample[i]) * sa,
                    baked->Kerning(sample[i - 1], sample[i]) * sb, 1e-3f);
    EXPECT_LT(atlas->Kerning(U'A', U'V'), 0) << "a kerned pair";
}

TEST(Font, BadAtlasFilesGiveErrorsNamingTheFile) {
    const auto dir = std::filesystem::temp_directory_path() / "kiln_font_atlas_test";
    std::filesystem::create_directories(dir);
    std::string good;
    {
        std::ifstream in(KILN_TEST_FONT_ATLAS, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Also catches a file that could not be opened, which leaves the string empty. The edits at
    // index 0 and 36 and the size() - 1 below need a string that is long enough.
    ASSERT_GT(good.size(), 1000u);
    std::string wrongMagic = good;
    wrongMagic[0] = 'X';
    std::string badCount = good;
    // Changes the count but not the length of the file, so the loader has to notice the mismatch
    // itself.
    badCount[36] = 7;  // glyphCount
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"short.kfont", good.substr(0, 10), "too short"},
        {"truncated.kfont", good.substr(0, good.size() - 1), "truncated"},
        {"long.kfont", good + "x", "too long"},
        {"magic.kfont", wrongMagic, "not a font atlas"},
        {"count.kfont", badCount, "number of glyphs"},
    };
    for (const auto& c : cases) {
        const std::string path = (dir / c.name).string();
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // written out before LoadAtlas opens the path.
        std::ofstream(path, std::ios::binary) << c.bytes;
        std::string error;
        EXPECT_FALSE(Font::LoadAtlas(path, &error)) << c.name;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(Font::LoadAtlas((dir / "missing.kfont").string(), &error));
    EXPECT_NE(error.find("missing.kfont"), std::string::npos) << error;
    const std::string path = (dir / "good.kfont").string();
    std::ofstream(path, std::ios::binary) << good;
    // An unchanged copy loads, which shows that the failures above come from the edits and not
    // from copying the file.
    EXPECT_TRUE(Font::LoadAtlas(path, &error)) << error;
    std::filesystem::remove_all(dir);
}

class TextLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        font = Font::Default();
        // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
        // font without checking it.
        ASSERT_TRUE(font);
    }
    std::shared_ptr<Font> font;
};

TEST_F(TextLayoutTest, WrapsAtSpacesAndBreaksLongWords) {
    TextSettings s;
    s.fontSize = 20;
    const float wordWidth = MeasureWidth(*font, U"word", 20);
    // Room for two words and the space between them but not for a third, so four words make two
    // lines.
    s.boxSize = {wordWidth * 2.5f, 1000};
    auto r = LayoutText(*font, "word word word word", s);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_FALSE(r.brokeWord);
    for (const TextLine& l : r.lines)
        EXPECT_LE(l.width, s.boxSize.x);
    // The space at the break is not counted in the line's width.
    EXPECT_NEAR(r.lines[0].width, MeasureWidth(*font, U"word word", 20), 0.01f);

    // One word is wider than the box and has no space to break at, so it is split: 0.6 of its
    // width goes on each line at most, which takes two lines.
    s.boxSize.x = wordWidth * 0.6f;
    r = LayoutText(*font, "word", s);
    EXPECT_EQ(r.lines.size(), 2u);
    EXPECT_TRUE(r.brokeWord);

    // Explicit newlines always break; overflow mode ignores the width.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    r = LayoutText(*font, "word word\nword", s);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_GT(r.lines[0].width, s.boxSize.x);
}

TEST_F(TextLayoutTest, AlignsLinesAndBlockInTheBox) {
    TextSettings s;
    s.fontSize = 20;
    s.boxSize = {300, 200};
    struct Case {
        TextAnchor anchor;
        float expectedLeftFraction;  // of the free width
        int row;                     // 0 top, 1 middle, 2 bottom
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},   {TextAnchor::UpperCenter, 0.5f, 0},
                          {TextAnchor::MiddleRight, 1, 1}, {TextAnchor::LowerLeft, 0, 2},
                          {TextAnchor::LowerRight, 1, 2},  {TextAnchor::MiddleCenter, 0.5f, 1}};
    for (const Case& c : cases) {
        s.alignment = c.anchor;
        const auto r = LayoutText(*font, "Hi", s);
        ASSERT_EQ(r.lines.size(), 1u);
        const TextLine& l = r.lines[0];
        EXPECT_NEAR(l.left, (300 - l.width) * c.expectedLeftFraction, 0.01f);
        const float scale = font->ScaleFor(20);
        const float top = l.baseline + font->ascent() * scale;
        const float bottom = l.baseline + font->descent() * scale;
        // Distances of the line from where each row would put it, in a box 200 high measured up
        // from its bottom: top edge at 200, middle at 100, bottom edge at 0. Only the entry for
        // the case's row has to be zero.
        const float expected[] = {top - 200, (top + bottom) * 0.5f - 100, bottom};
        EXPECT_NEAR(expected[c.row], 0, 0.01f) << "row " << c.row;
        // Glyph quads sit inside the line's extent.
        for (const auto& g : r.glyphs) {
            // Ink may reach slightly past the advance widths that make up the line, hence the 2
            // pixels of slack.
            EXPECT_GE(g.min.x, l.left - 2);
            EXPECT_LE(g.max.x, l.left + l.width + 2);
        }
    }
}

TEST_F(TextLayoutTest, TruncatesLinesThatDoNotFitAndBestFitShrinks) {
    TextSettings s;
    s.fontSize = 20;
    const float line = font->lineHeight() * font->ScaleFor(20);
    // Two lines fit in 2.2 line heights and the third does not, so two of the four are dropped.
    s.boxSize = {1000, line * 2.2f};
    auto r = LayoutText(*font, "a\nb\nc\nd", s);
    EXPECT_EQ(r.lines.size(), 2u);
    EXPECT_TRUE(r.truncated);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(LayoutText(*font, "a\nb\nc\nd", s).lines.size(), 4u);

    s.verticalOverflow = VerticalWrapMode::Truncate;
    // Best fit picks the size itself between minSize and maxSize. Four lines in the height of 2.2
    // lines at size 20 need a size near 20 * 2.2 / 4 = 11.
    s.bestFit = true;
    s.minSize = 4;
    s.maxSize = 40;
    r = LayoutText(*font, "a\nb\nc\nd", s);
    EXPECT_EQ(r.lines.size(), 4u);
    EXPECT_LT(r.fontSize, 20);
    EXPECT_FALSE(r.truncated);
    EXPECT_LE(r.height, s.boxSize.y);
    // One size up would not fit.
    s.bestFit = false;
    // With best fit off, fontSize is used as given, so this tests the size just above the chosen
    // one.
    s.fontSize = r.fontSize + 1;
    EXPECT_TRUE(LayoutText(*font, "a\nb\nc\nd", s).truncated);
}

// boxSize is left at its default, and the text must still stay on one line. The free width is then
// 0 minus the line width, so centring puts the left edge at minus half the width and right
// alignment puts the right edge at 0.
TEST_F(TextLayoutTest, ZeroSizedBoxAnchorsAroundTheOrigin) {
    TextSettings s;
    s.fontSize = 10;
    s.alignment = TextAnchor::MiddleCenter;
    const auto r = LayoutText(*font, "centre", s);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_NEAR(r.lines[0].left, -r.lines[0].width * 0.5f, 0.01f);
    s.alignment = TextAnchor::UpperRight;
    const auto r2 = LayoutText(*font, "centre", s);
    EXPECT_NEAR(r2.lines[0].left + r2.lines[0].width, 0, 0.01f);
}
