#pragma once
// A locale's plural rules from ICU's locale data, cardinal and ordinal, built once and kept.

#include <memory>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class PluralRules;
U_NAMESPACE_END

namespace varnel::i18n {

enum class PluralKind { Cardinal, Ordinal };

class PluralRules {
 public:
  // Throws std::runtime_error when ICU has no rules at all, which means its data is missing.
  explicit PluralRules(std::string_view locale);
  PluralRules(PluralRules&&) noexcept;
  PluralRules& operator=(PluralRules&&) noexcept;
  ~PluralRules();

  // The category name of the count: PluralRules("ru").category(21, PluralKind::Cardinal) == "one".
  std::string category(double count, PluralKind kind) const;

 private:
  std::unique_ptr<icu::PluralRules> cardinal_;
  std::unique_ptr<icu::PluralRules> ordinal_;
};

}  // namespace varnel::i18n
