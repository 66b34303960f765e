#include "core/i18n/languages.h"

#include <algorithm>

namespace varnel::i18n {

const Language& languageOf(std::string_view code) {
  const auto found = std::ranges::find(languages, code, &Language::code);
  return found == languages.end() ? english : *found;
}

std::size_t languageIndex(const Language& language) {
  return static_cast<std::size_t>(&language - languages.data());
}

}  // namespace varnel::i18n
