#pragma once
// The twelve languages of the pages, with the locale each one formats with.

#include <array>
#include <string_view>

namespace varnel::i18n {

struct Language {
  std::string_view code;
  std::string_view name;
  std::string_view locale;
};

inline constexpr std::array<Language, 12> languages{{
    {"en", "English", "en-GB"},
    {"es", "Español", "es"},
    {"fr", "Français", "fr"},
    {"it", "Italiano", "it"},
    {"ja", "日本語", "ja"},
    {"de", "Deutsch", "de"},
    {"nl", "Nederlands", "nl"},
    {"hu", "Magyar", "hu"},
    {"pt", "Português", "pt-PT"},
    {"zh", "中文", "zh"},
    {"pl", "Polski", "pl"},
    {"ru", "Русский", "ru"},
}};

inline constexpr const Language& english = languages[0];

// The language with this code, else English: languageOf("xx").code == "en".
const Language& languageOf(std::string_view code);

// Its place in `languages`, for tables kept per language.
std::size_t languageIndex(const Language& language);

}  // namespace varnel::i18n
