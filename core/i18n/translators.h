#pragma once
// The translators over the compiled-in catalogues: one per language, made on first use and kept
// for the life of the process.

#include <string_view>

#include "core/i18n/translator.h"

namespace varnel::i18n {

// translatorFor("fr").t("sign_in_bfd402"); an unknown code gives the English translator, and a
// language whose catalogue was absent at build time speaks English. Safe from any thread.
const Translator& translatorFor(std::string_view language);

// The compiled-in catalogue of a language, or nothing when its file was absent.
const Catalogue* embeddedCatalogue(std::string_view language);

}  // namespace varnel::i18n
