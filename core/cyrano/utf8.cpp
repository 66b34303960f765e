#include "core/cyrano/utf8.h"

namespace varnel::cyrano {

namespace {

bool isContinuation(unsigned char byte, unsigned char lowest = 0x80, unsigned char highest = 0xBF) {
  return byte >= lowest && byte <= highest;
}

}  // namespace

Utf8Step readCodePoint(std::string_view text, std::size_t at) {
  auto byteAt = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
  const unsigned char lead = byteAt(at);
  if (lead < 0x80) return {lead, 1};

  std::size_t needed = 0;
  char32_t value = 0;
  // The second byte's range excludes overlong forms, surrogates and values above U+10FFFF.
  unsigned char secondLowest = 0x80;
  unsigned char secondHighest = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) secondLowest = 0xA0;
    if (lead == 0xED) secondHighest = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    value = lead & 0x07;
    if (lead == 0xF0) secondLowest = 0x90;
    if (lead == 0xF4) secondHighest = 0x8F;
  } else {
    return {std::nullopt, 1};
  }

  for (std::size_t offset = 1; offset <= needed; ++offset) {
    const std::size_t index = at + offset;
    const bool fits = index < text.size() &&
                      (offset == 1 ? isContinuation(byteAt(index), secondLowest, secondHighest)
                                   : isContinuation(byteAt(index)));
    if (!fits) return {std::nullopt, offset};
    value = (value << 6) | (byteAt(index) & 0x3F);
  }
  return {value, needed + 1};
}

void appendUtf8(std::string& text, char32_t codePoint) {
  auto push = [&](char32_t bits) { text.push_back(static_cast<char>(bits)); };
  if (codePoint < 0x80) {
    push(codePoint);
  } else if (codePoint < 0x800) {
    push(0xC0 | (codePoint >> 6));
    push(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    push(0xE0 | (codePoint >> 12));
    push(0x80 | ((codePoint >> 6) & 0x3F));
    push(0x80 | (codePoint & 0x3F));
  } else {
    push(0xF0 | (codePoint >> 18));
    push(0x80 | ((codePoint >> 12) & 0x3F));
    push(0x80 | ((codePoint >> 6) & 0x3F));
    push(0x80 | (codePoint & 0x3F));
  }
}

}  // namespace varnel::cyrano
