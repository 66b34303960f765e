#pragma once
// Splitting a typed or imported full name into given and family names.

#include <string>
#include <string_view>

namespace varnel::facts {

struct SplitName {
  std::string given;
  std::string family;

  bool operator==(const SplitName&) const = default;
};

// Words in capitals are the family name when the other words are not ("DUPONT Jean",
// "Jean DUPONT"); otherwise the last word is, with the particles before it ("Jan van der Berg"
// gives family "van der Berg"), always leaving one word for the given names. A leading "Dr" or
// "Dr." stays in front of the given names.
SplitName splitName(std::string_view fullName);

}  // namespace varnel::facts
