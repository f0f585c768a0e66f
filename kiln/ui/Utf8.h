#pragma once
// UTF-8 decoding for text shown on screen. Malformed input never throws: each bad byte
// (stray continuation, truncated or overlong sequence, surrogate, value past U+10FFFF)
// becomes U+FFFD and decoding carries on with the next byte.
#include <string>
#include <string_view>

namespace kiln::ui {

constexpr char32_t kReplacementCharacter = 0xFFFD;

std::u32string DecodeUtf8(std::string_view text);
// The same into `out` (replacing what it held), keeping its room for the next text.
void DecodeUtf8(std::string_view text, std::u32string& out);
std::string EncodeUtf8(std::u32string_view text);
// Byte length of the last whole code point of `text` (0 if empty): what backspace removes.
size_t LastCodePointLength(std::string_view text);

}  // namespace kiln::ui
