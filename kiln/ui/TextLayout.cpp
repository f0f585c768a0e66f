/*
 * Turns text into positioned glyph quads and line records. A string goes through UTF-8 decoding,
 * is split at newlines, and each paragraph is broken into spans; the spans are then cut to the box
 * height, aligned, and walked glyph by glyph with a pen. Best fit repeats that whole pass at trial
 * sizes and keeps the largest that fits. Working lists live in per-thread scratch, so repeated
 * layouts reuse their memory.
 */
#include "kiln/ui/TextLayout.h"

#include <algorithm>

#include "kiln/ui/Utf8.h"

namespace kiln::ui {

namespace {

// Slack for float rounding, so that a box sized to exactly the measured text does not wrap or drop
// a line.
constexpr float kEpsilon = 0.01f;

struct LineSpan {
    size_t begin = 0;  // [begin, end) in the text, trailing spaces excluded
    size_t end = 0;
    float width = 0;
};

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0xA0;
}

class Measurer {
  public:
    Measurer(const Font& font, float scale) : font_(font), scale_(scale) {}
    float Advance(char32_t prev, char32_t c) const {
        // A tab is measured as one space, and the drawing loop substitutes the same glyph. A prev
        // of 0 marks the start of a line, where no kerning applies.
        const char32_t shown = c == U'\t' ? U' ' : c;
        float a = font_.GetGlyph(shown).advance;
        if (prev) a += font_.Kerning(prev, shown);
        return a * scale_;
    }
    // Width of text[begin, end) on one line.
    float Width(std::u32string_view text, size_t begin, size_t end) const {
        float w = 0;
        for (size_t i = begin; i < end; ++i)
            w += Advance(i > begin ? text[i - 1] : 0, text[i]);
        return w;
    }

  private:
    const Font& font_;
    float scale_;
};

// Breaks one paragraph (no '\n' inside) into lines no wider than `maxWidth` (<= 0: no limit).
void BreakParagraph(const Measurer& m, std::u32string_view text, size_t begin, size_t end,
                    float maxWidth, std::vector<LineSpan>& out, bool& brokeWord) {
    size_t lineStart = begin;
    while (true) {
        float x = 0;
        size_t lastSpace = std::string::npos;
        size_t i = lineStart;
        size_t breakAt = end;
        for (; i < end; ++i) {
            const char32_t c = text[i];
            const float a = m.Advance(i > lineStart ? text[i - 1] : 0, c);
            // A space never triggers a break itself, so blanks may run past the limit; they are
            // trimmed from the line afterwards. The i > lineStart test below keeps at least one
            // character on each line, without which a box narrower than a letter would loop
            // forever.
            if (IsSpace(c)) {
                lastSpace = i;
            } else if (maxWidth > 0 && x + a > maxWidth + kEpsilon && i > lineStart) {
                // Prefer the last space that has a word before it on this line.
                if (lastSpace != std::string::npos && lastSpace > lineStart) {
                    // With letters and spaces 10 wide and a limit of 30, "ab cde" overflows at 'c'
                    // (40), so the break goes back to the space at index 2, giving "ab" and then
                    // "cde".
                    breakAt = lastSpace;
                } else {
                    breakAt = i;
                    brokeWord = true;
                }
                break;
            }
            x += a;
        }
        if (i >= end) breakAt = end;
        size_t lineEnd = breakAt;
        while (lineEnd > lineStart && IsSpace(text[lineEnd - 1]))
            --lineEnd;
        // Measured again because x still includes the trimmed spaces and any part of a word moved
        // to the next line.
        out.push_back({lineStart, lineEnd, m.Width(text, lineStart, lineEnd)});
        if (breakAt >= end) return;
        lineStart = breakAt;
        // Blanks at a wrap point are skipped, while those that open the paragraph stay as
        // indentation.
        while (lineStart < end && IsSpace(text[lineStart]))
            ++lineStart;
        if (lineStart >= end) return;
    }
}

// Lays out into `r` (its lists cleared, their room kept); `spans` is scratch.
void LayoutAtSize(const Font& font, std::u32string_view text, const TextSettings& s, float fontSize,
                  TextLayoutResult& r, std::vector<LineSpan>& spans) {
    r.glyphs.clear();
    r.lines.clear();
    // At most one glyph per character; room for twice as many lets a counter that gains a
    // digit or two keep its list.
    if (r.glyphs.capacity() < text.size()) r.glyphs.reserve(std::max<size_t>(8, 2 * text.size()));
    r.width = r.height = 0;
    r.truncated = r.brokeWord = false;
    r.fontSize = fontSize;
    const float scale = font.ScaleFor(fontSize);
    const Measurer m(font, scale);
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && s.boxSize.x > 0;

    spans.clear();
    size_t start = 0;
    // The <= lets empty text, or text ending in a newline, still produce a final empty line: "a\n"
    // gives two lines.
    while (start <= text.size()) {
        size_t nl = text.find(U'\n', start);
        if (nl == std::u32string_view::npos) nl = text.size();
        const size_t before = spans.size();
        BreakParagraph(m, text, start, nl, wrap ? s.boxSize.x : 0, spans, r.brokeWord);
        if (spans.size() == before) spans.push_back({start, start, 0});  // empty paragraph
        start = nl + 1;
    }

    const float ascent = font.ascent() * scale;
    const float glyphHeight = (font.ascent() - font.descent()) * scale;
    const float lineStep = font.lineHeight() * scale * s.lineSpacing;
    size_t lineCount = spans.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate && s.boxSize.y > 0) {
        size_t fit = 0;
        // The first line needs only the glyph height and each further one adds a step: height 12,
        // step 15 and box 40 give 12, 27, 42, so two lines fit and the third is dropped.
        while (fit < lineCount &&
               glyphHeight + static_cast<float>(fit) * lineStep <= s.boxSize.y + kEpsilon)
            ++fit;
        if (fit < lineCount) {
            r.truncated = true;
            lineCount = fit;
        }
    }
    r.height = lineCount ? glyphHeight + static_cast<float>(lineCount - 1) * lineStep : 0;

    const int anchor = static_cast<int>(s.alignment);
    // Relies on TextAnchor listing three columns per row, top row first: LowerCenter is 7, so
    // column 1 and row 2.
    const int column = anchor % 3;  // 0 left, 1 centre, 2 right
    const int row = anchor / 3;     // 0 upper, 1 middle, 2 lower
    float top = s.boxSize.y;
    if (row == 1) top = (s.boxSize.y + r.height) * 0.5f;
    if (row == 2) top = r.height;

    for (size_t li = 0; li < lineCount; ++li) {
        const LineSpan& span = spans[li];
        TextLine line;
        line.width = span.width;
        line.baseline = top - ascent - static_cast<float>(li) * lineStep;
        // May be negative when a line is wider than the box: 120 centred in 100 starts at -10 and
        // spills equally on both sides.
        line.left = column == 0   ? 0
                    : column == 1 ? (s.boxSize.x - span.width) * 0.5f
                                  : s.boxSize.x - span.width;
        line.firstGlyph = r.glyphs.size();
        float pen = line.left;
        for (size_t i = span.begin; i < span.end; ++i) {
            pen += i > span.begin ? font.Kerning(text[i - 1], text[i]) * scale : 0;
            const char32_t shown = text[i] == U'\t' ? U' ' : text[i];
            const Glyph& g = font.GetGlyph(shown);
            // Glyphs without an area, such as a space, add no quad, but the pen still moves on
            // past them.
            if (g.max.x > g.min.x && g.max.y > g.min.y) {
                LaidOutGlyph lg;
                lg.codepoint = text[i];
                lg.sourceIndex = i;
                lg.line = static_cast<int>(li);
                lg.min = {pen + g.min.x * scale, line.baseline + g.min.y * scale};
                lg.max = {pen + g.max.x * scale, line.baseline + g.max.y * scale};
                lg.uvMin = g.uvMin;
                lg.uvMax = g.uvMax;
                r.glyphs.push_back(lg);
            }
            pen += g.advance * scale;
        }
        line.glyphCount = r.glyphs.size() - line.firstGlyph;
        r.width = std::max(r.width, line.width);
        r.lines.push_back(line);
    }
}

// Truncation is tested by flag because the height has already been cut to the lines that fit. The
// width test matters when wrapping is off, the height test when vertical overflow is allowed.
bool Fits(const TextLayoutResult& r, const TextSettings& s) {
    if (r.truncated || r.brokeWord) return false;
    if (s.boxSize.x > 0 && r.width > s.boxSize.x + kEpsilon) return false;
    if (s.boxSize.y > 0 && r.height > s.boxSize.y + kEpsilon) return false;
    return true;
}

// Scratch for the layouts of one thread, kept between calls.
struct Scratch {
    std::vector<LineSpan> spans;
    TextLayoutResult trial;  // best fit's tries
    std::u32string decoded;
};
Scratch& ThreadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

}  // namespace

void LayoutText(const Font& font, std::u32string_view text, const TextSettings& s,
                TextLayoutResult& out) {
    Scratch& scratch = ThreadScratch();
    if (!s.bestFit) {
        LayoutAtSize(font, text, s, std::max(0.0f, s.fontSize), out, scratch.spans);
        return;
    }
    // Keeps the range at 1 or more and never empty; a minimum of 40 with a maximum of 10 searches
    // size 10 only.
    const int lo = std::max(1, std::min(s.minSize, s.maxSize));
    const int hi = std::max(lo, s.maxSize);
    // Fitting is monotonic in the size, so search for the largest size that fits.
    int best = lo;
    int a = lo, b = hi;
    while (a <= b) {
        // If 18 is the largest fit in 10 to 40, the tries are 25, 17, 21, 19, 18. When none fits,
        // best stays at lo and the text may be cut.
        const int mid = (a + b) / 2;
        LayoutAtSize(font, text, s, static_cast<float>(mid), scratch.trial, scratch.spans);
        if (Fits(scratch.trial, s)) {
            best = mid;
            a = mid + 1;
        } else {
            b = mid - 1;
        }
    }
    // Laid out once more because the last trial may have been a size that failed.
    LayoutAtSize(font, text, s, static_cast<float>(best), out, scratch.spans);
}

void LayoutText(const Font& font, std::string_view utf8, const TextSettings& s,
                TextLayoutResult& out) {
    std::u32string& decoded = ThreadScratch().decoded;  // the layout below does not use it
    DecodeUtf8(utf8, decoded);
    LayoutText(font, std::u32string_view(decoded), s, out);
}

TextLayoutResult LayoutText(const Font& font, std::u32string_view text, const TextSettings& s) {
    TextLayoutResult r;
    LayoutText(font, text, s, r);
    return r;
}

TextLayoutResult LayoutText(const Font& font, std::string_view utf8, const TextSettings& s) {
    TextLayoutResult r;
    LayoutText(font, utf8, s, r);
    return r;
}

// Returns the widest line, not counting spaces at the end of a line, since spans exclude them.
float MeasureWidth(const Font& font, std::u32string_view text, float fontSize) {
    TextSettings s;
    s.fontSize = fontSize;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return LayoutText(font, text, s).width;
}

}  // namespace kiln::ui
