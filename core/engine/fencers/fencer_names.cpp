#include "core/engine/fencers/fencer_names.h"

#include <vector>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "core/facts/unicode_text.h"

namespace varnel::engine {

namespace {

// Calls `visit(character, byteStart, byteEnd)` for each code point; invalid bytes give -1.
template <class Visit>
void forEachCharacter(std::string_view text, Visit visit) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t offset = 0;
  while (offset < length) {
    const auto start = offset;
    UChar32 character;
    U8_NEXT(bytes, offset, length, character);
    visit(character, start, offset);
  }
}

bool isLetter(UChar32 character) { return character >= 0 && u_isalpha(character); }

bool isLetterOrDigit(UChar32 character) {
  return character >= 0 && (U_GET_GC_MASK(character) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

bool isApostropheOrHyphen(UChar32 character) {
  return character == '-' || character == '\'' || character == 0x2019 || character == 0x2018;
}

bool hasTwoLettersInARow(std::string_view text) {
  bool previousIsLetter = false, found = false;
  forEachCharacter(text, [&](UChar32 character, std::int32_t, std::int32_t) {
    const bool letter = isLetter(character);
    found = found || (letter && previousIsLetter);
    previousIsLetter = letter;
  });
  return found;
}

bool hasLetterOrDigit(std::string_view text) {
  bool found = false;
  forEachCharacter(text, [&](UChar32 character, std::int32_t, std::int32_t) {
    found = found || isLetterOrDigit(character);
  });
  return found;
}

void appendCharacter(std::string& text, UChar32 character) {
  char buffer[U8_MAX_LENGTH];
  std::int32_t length = 0;
  UBool error = false;
  U8_APPEND(buffer, length, U8_MAX_LENGTH, character, error);
  if (!error) text.append(buffer, static_cast<std::size_t>(length));
}

// Capitals on the first letter and on each letter right after a hyphen or an apostrophe.
std::string capitalised(std::string_view lower) {
  std::string result;
  bool capitalNext = true, seenLetter = false;
  forEachCharacter(lower, [&](UChar32 character, std::int32_t start, std::int32_t end) {
    const bool letter = isLetter(character);
    if (letter && (capitalNext || !seenLetter)) {
      appendCharacter(result, u_toupper(character));
    } else {
      result.append(lower.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    }
    seenLetter = seenLetter || letter;
    capitalNext = isApostropheOrHyphen(character);
  });
  return result;
}

std::vector<std::string_view> wordsWithLetterOrDigit(std::string_view text) {
  std::vector<std::string_view> words;
  for (const auto word : facts::whiteSpaceWords(text)) {
    if (hasLetterOrDigit(word)) words.push_back(word);
  }
  return words;
}

}  // namespace

std::string capitaliseName(std::string_view text) {
  const auto lower = facts::lowerCase(text);
  if (lower == text || (facts::upperCase(text) == text && hasTwoLettersInARow(text))) return capitalised(lower);
  return std::string(text);
}

std::string displayName(const FencerRecord& record) {
  std::string family;
  for (const auto word : wordsWithLetterOrDigit(record.family)) {
    if (!family.empty()) family += ' ';
    family += word;
  }

  std::string given;
  for (const auto word : wordsWithLetterOrDigit(record.given)) {
    if (!given.empty()) given += ' ';
    given += capitaliseName(word);
  }
  if (given.empty()) return facts::lowerCase(family) == family ? capitaliseName(family) : family;
  if (family.empty()) return given;
  return given + ' ' + facts::upperCase(family);
}

}  // namespace varnel::engine
