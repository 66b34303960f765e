#pragma once
// Address words for public links: plain lower-case ASCII letters and digits joined by hyphens.

#include <string>
#include <string_view>

namespace varnel::i18n {

// slugify("Salle Omnisports, Île-de-France") == "salle-omnisports-ile-de-france"; empty for text
// without letters or digits. At most 60 characters.
std::string slugify(std::string_view text);

}  // namespace varnel::i18n
