#pragma once
// Files of the repository's i18n/ folder compiled into the library: the catalogues by language
// code ("en", "fr", ...) and the nation table ("nations").

#include <optional>
#include <string_view>

namespace varnel::i18n {

// The file's text, or nothing when the file was absent at build time.
std::optional<std::string_view> embeddedFile(std::string_view name);

}  // namespace varnel::i18n
