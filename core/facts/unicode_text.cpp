#include "core/facts/unicode_text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace varnel::facts {

namespace {

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
  std::string result;
  text.toUTF8String(result);
  return result;
}

}  // namespace

std::string lowerCase(std::string_view text) { return utf8(unicode(text).toLower(icu::Locale::getRoot())); }

std::string upperCase(std::string_view text) { return utf8(unicode(text).toUpper(icu::Locale::getRoot())); }

bool isWhiteSpace(char32_t character) {
  return character == 0xFEFF || u_isUWhiteSpace(static_cast<UChar32>(character));
}

std::vector<std::string_view> whiteSpaceWords(std::string_view text) {
  std::vector<std::string_view> words;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t offset = 0;
  std::int32_t wordStart = -1;
  while (offset < length) {
    const auto start = offset;
    UChar32 character;
    U8_NEXT(bytes, offset, length, character);
    if (character >= 0 && isWhiteSpace(static_cast<char32_t>(character))) {
      if (wordStart >= 0) words.push_back(text.substr(wordStart, start - wordStart));
      wordStart = -1;
    } else if (wordStart < 0) {
      wordStart = start;
    }
  }
  if (wordStart >= 0) words.push_back(text.substr(wordStart));
  return words;
}

std::size_t utf16Length(std::string_view text) { return static_cast<std::size_t>(unicode(text).length()); }

std::string trimmed(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  const auto isSpace = [](UChar32 character) {
    return character >= 0 && isWhiteSpace(static_cast<char32_t>(character));
  };
  std::int32_t start = 0;
  while (start < length) {
    std::int32_t next = start;
    UChar32 character;
    U8_NEXT(bytes, next, length, character);
    if (!isSpace(character)) break;
    start = next;
  }
  std::int32_t end = length;
  while (end > start) {
    std::int32_t previous = end;
    UChar32 character;
    U8_PREV(bytes, start, previous, character);
    if (!isSpace(character)) break;
    end = previous;
  }
  return std::string(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

}  // namespace varnel::facts
