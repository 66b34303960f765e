#include "core/cyrano/white_space.h"

#include "core/cyrano/utf8.h"

namespace varnel::cyrano {

bool isWhiteSpace(char32_t codePoint) {
  switch (codePoint) {
    case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D:
    case 0x0020: case 0x0085: case 0x00A0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return codePoint >= 0x2000 && codePoint <= 0x200A;
  }
}

std::string_view trimWhiteSpace(std::string_view text) {
  std::size_t start = text.size();
  std::size_t end = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Step step = readCodePoint(text, at);
    if (!step.codePoint || !isWhiteSpace(*step.codePoint)) {
      if (start == text.size()) start = at;
      end = at + step.length;
    }
    at += step.length;
  }
  if (start >= end) return text.substr(0, 0);
  return text.substr(start, end - start);
}

}  // namespace varnel::cyrano
