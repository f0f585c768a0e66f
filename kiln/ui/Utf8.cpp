/*
 * Converts between UTF-8 bytes and code points, and measures the last character of a string.
 * Decoding reads a lead byte, gathers its continuation bytes and then checks the value, while
 * encoding picks the byte count from the size of the value. Both put kReplacementCharacter where a
 * value is not valid. LastCodePointLength relies on that: it decodes the tail and looks for the
 * replacement to tell a whole character from broken bytes.
 */
#include "kiln/ui/Utf8.h"

namespace kiln::ui {

namespace {
bool IsContinuation(unsigned char c) {
    // Continuation bytes have the top bits 10, which is the range 0x80 to 0xBF.
    return (c & 0xC0) == 0x80;
}
}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    DecodeUtf8(text, out);
    return out;
}

void DecodeUtf8(std::string_view text, std::u32string& out) {
    out.clear();
    // A code point takes at least one byte, so the byte count is enough room and the loop never
    // has to grow the string.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        // The smallest value that needs this many bytes; anything lower is an overlong form. C0 80
        // decodes to 0, below 0x80, and is rejected.
        char32_t minimum = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
            minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
            minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
            minimum = 0x10000;
        } else {
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        // The last byte needed is at i + extra. With 3 bytes of text and E2 at index 1, 1 + 2
        // reaches 3, so the sequence is cut short.
        if (i + static_cast<size_t>(extra) >= text.size()) {
            // Truncated at the end of the text.
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if (!IsContinuation(n)) {
                ok = false;
                break;
            }
            // Each continuation byte adds six low bits: C3 A9 starts as 3 and becomes (3 << 6) |
            // 0x29 = 0xE9.
            cp = (cp << 6) | (n & 0x3F);
        }
        if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacementCharacter);
            // Moves on by one byte, not the whole sequence, so a valid character right after a bad
            // lead byte is still decoded. The surrogate ED A0 80 therefore gives three
            // replacements.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        // Replaced before the size is chosen, so an invalid value is written as the three bytes of
        // U+FFFD.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCharacter;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // For example, U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

size_t LastCodePointLength(std::string_view text) {
    if (text.empty()) return 0;
    size_t start = text.size() - 1;
    // Step back over at most three continuation bytes to the lead byte.
    while (start > 0 && text.size() - start < 4 &&
           IsContinuation(static_cast<unsigned char>(text[start])))
        --start;
    // At most four bytes are decoded, however long the text is. For "a" followed by C3 A9 the tail
    // is one code point and the result is 2; for "a" followed by a stray 80 the tail decodes to
    // two, so just the stray byte is removed.
    const std::u32string tail = DecodeUtf8(text.substr(start));
    // A clean single code point: remove all of it; otherwise remove one broken byte.
    if (tail.size() == 1 && tail[0] != kReplacementCharacter) return text.size() - start;
    return 1;
}

}  // namespace kiln::ui
