#pragma once
// Sorting texts as people expect: by ICU's root collation, compared through sort keys so a list
// is collated once per text rather than once per comparison.

#include <memory>
#include <string>
#include <string_view>

#include <unicode/coll.h>

namespace varnel::engine {

enum class Collation {
  Names,   // primary strength: letters compared without case or accents
  Pistes,  // digits compared as numbers, so piste 10 comes after piste 9
};

// Nothing when ICU cannot make one; sortKey then falls back to the text itself.
std::unique_ptr<icu::Collator> rootCollator(Collation collation);

std::string sortKey(const icu::Collator* collator, std::string_view text);

}  // namespace varnel::engine
