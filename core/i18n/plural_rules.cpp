#include "core/i18n/plural_rules.h"

#include <stdexcept>

#include <unicode/locid.h>
#include <unicode/plurrule.h>

namespace varnel::i18n {

namespace {

std::unique_ptr<icu::PluralRules> rulesFor(std::string_view locale, UPluralType type) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale icuLocale = icu::Locale::forLanguageTag(locale, status);
  std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icuLocale, type, status));
  if (U_FAILURE(status) || !rules) throw std::runtime_error("No plural rules for " + std::string(locale));
  return rules;
}

}  // namespace

PluralRules::PluralRules(std::string_view locale)
    : cardinal_(rulesFor(locale, UPLURAL_TYPE_CARDINAL)), ordinal_(rulesFor(locale, UPLURAL_TYPE_ORDINAL)) {}

PluralRules::PluralRules(PluralRules&&) noexcept = default;
PluralRules& PluralRules::operator=(PluralRules&&) noexcept = default;
PluralRules::~PluralRules() = default;

std::string PluralRules::category(double count, PluralKind kind) const {
  const auto& rules = kind == PluralKind::Ordinal ? *ordinal_ : *cardinal_;
  std::string name;
  rules.select(count).toUTF8String(name);
  return name;
}

}  // namespace varnel::i18n
