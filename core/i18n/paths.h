#pragma once
// Links to the online service's public pages carry the reader's language as a path prefix.

#include <string>
#include <string_view>

#include "core/i18n/languages.h"

namespace varnel::i18n {

// localisedPath("/live/abc", languageOf("fr")) == "/fr/live/abc"; the pages' own routes and
// anything that is not a path from the root come back unchanged.
std::string localisedPath(std::string_view path, const Language& language);

}  // namespace varnel::i18n
