#include "core/service/typed_text.h"

#include <cstdint>

#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "core/facts/unicode_text.h"

namespace varnel::service {

namespace {

const std::uint8_t* bytesOf(std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

}  // namespace

std::size_t typedLength(std::string_view text) { return facts::utf16Length(text); }

std::string cutToLength(std::string_view text, std::size_t units) {
  const auto* bytes = bytesOf(text);
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t offset = 0;
  std::size_t used = 0;
  while (offset < length) {
    std::int32_t next = offset;
    UChar32 character;
    U8_NEXT(bytes, next, length, character);
    const std::size_t width = character > 0xFFFF ? 2 : 1;
    if (used + width > units) break;
    used += width;
    offset = next;
  }
  return std::string(text.substr(0, static_cast<std::size_t>(offset)));
}

std::string nameKey(std::string_view text) { return facts::lowerCase(trimmed(text)); }

std::string wellFormed(std::string_view text) {
  const auto* bytes = bytesOf(text);
  const auto length = static_cast<std::int32_t>(text.size());
  for (std::int32_t offset = 0; offset < length;) {
    UChar32 character;
    U8_NEXT(bytes, offset, length, character);
    if (character < 0) {
      std::string repaired;
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), length)).toUTF8String(repaired);
      return repaired;
    }
  }
  return std::string(text);
}

}  // namespace varnel::service
