#include "core/i18n/slug.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace varnel::i18n {

namespace {

constexpr std::size_t longest = 60;

bool isAccentOrApostrophe(UChar32 character) {
  return (U_GET_GC_MASK(character) & U_GC_M_MASK) != 0 || character == '\'' || character == 0x2019;
}

bool isKept(UChar32 character) {
  return (character >= 'a' && character <= 'z') || (character >= '0' && character <= '9');
}

}  // namespace

std::string slugify(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* decomposition = icu::Normalizer2::getNFDInstance(status);
  const auto input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  icu::UnicodeString decomposed = U_SUCCESS(status) ? decomposition->normalize(input, status) : input;
  if (U_FAILURE(status)) decomposed = input;

  icu::UnicodeString plain;
  for (int32_t at = 0; at < decomposed.length(); at = decomposed.moveIndex32(at, 1)) {
    const UChar32 character = decomposed.char32At(at);
    if (!isAccentOrApostrophe(character)) plain.append(character);
  }
  plain.toLower(icu::Locale::getRoot());

  std::string slug;
  bool separatorPending = false;
  for (int32_t at = 0; at < plain.length(); at = plain.moveIndex32(at, 1)) {
    const UChar32 character = plain.char32At(at);
    if (!isKept(character)) {
      separatorPending = true;
      continue;
    }
    if (separatorPending && !slug.empty()) slug.push_back('-');
    separatorPending = false;
    slug.push_back(static_cast<char>(character));
  }
  if (slug.size() > longest) slug.resize(longest);
  return slug;
}

}  // namespace varnel::i18n
