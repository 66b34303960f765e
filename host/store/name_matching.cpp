#include "host/store/name_matching.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace varnel::store {
namespace {

bool isTrimmed(UChar32 character) {
  switch (character) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0xA0: case 0xFEFF: case 0x2028: case 0x2029:
      return true;
    default:
      return u_charType(character) == U_SPACE_SEPARATOR;
  }
}

icu::UnicodeString trimmed(const icu::UnicodeString& text) {
  int32_t start = 0;
  int32_t end = text.length();
  while (start < end && isTrimmed(text.char32At(start))) start = text.moveIndex32(start, 1);
  while (end > start && isTrimmed(text.char32At(text.moveIndex32(end, -1)))) end = text.moveIndex32(end, -1);
  return icu::UnicodeString(text, start, end - start);
}

}  // namespace

std::string trimmedLowerCase(std::string_view text) {
  auto lowered = trimmed(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))));
  lowered.toLower(icu::Locale::getRoot());
  std::string result;
  lowered.toUTF8String(result);
  return result;
}

}  // namespace varnel::store
