#include "core/engine/fencers/collation.h"

#include <cstdint>

#include <unicode/unistr.h>

namespace varnel::engine {

std::unique_ptr<icu::Collator> rootCollator(Collation collation) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !collator) return nullptr;
  if (collation == Collation::Names) collator->setStrength(icu::Collator::PRIMARY);
  if (collation == Collation::Pistes) collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
  return collator;
}

std::string sortKey(const icu::Collator* collator, std::string_view text) {
  if (collator == nullptr) return std::string(text);
  const auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  const auto length = collator->getSortKey(unicode, nullptr, 0);
  std::string key(static_cast<std::size_t>(length), '\0');
  collator->getSortKey(unicode, reinterpret_cast<std::uint8_t*>(key.data()), length);
  return key;
}

}  // namespace varnel::engine
