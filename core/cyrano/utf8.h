#pragma once
// Stepping through UTF-8 text one code point at a time. Texts reach the codec from JSON, files
// and the command line, so a malformed sequence is an ordinary input and comes back as a value.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace varnel::cyrano {

struct Utf8Step {
  std::optional<char32_t> codePoint;  // absent for an ill-formed sequence
  std::size_t length = 0;             // bytes consumed, at least 1
};

// Reads the code point that starts at `at` (which must be inside `text`). An ill-formed sequence
// is consumed as its maximal subpart, the unit the Unicode standard recommends replacing by one
// U+FFFD: "\xE2\x82" followed by "A" is one bad sequence of two bytes, then "A".
Utf8Step readCodePoint(std::string_view text, std::size_t at);

void appendUtf8(std::string& text, char32_t codePoint);

// UTF-16 code units the code point takes: the unit JavaScript string lengths count in.
constexpr std::size_t utf16Length(char32_t codePoint) { return codePoint >= 0x10000 ? 2 : 1; }

}  // namespace varnel::cyrano
