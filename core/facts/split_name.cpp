#include "core/facts/split_name.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/facts/unicode_text.h"

namespace varnel::facts {

namespace {

// A word in capitals: longer than one character (or the single letter Ó) and unchanged by
// upper-casing, as "DUPONT" or "O'NEILL".
bool inCapitals(std::string_view word) {
  if (utf16Length(word) <= 1 && word != "\u00D3") return false;
  return upperCase(word) == word;
}

bool isParticle(std::string_view word) {
  static constexpr std::array<std::string_view, 22> particles{
      "da", "das", "de",  "del", "della", "delle", "degli", "di", "do", "dos", "du",
      "la", "le",  "van", "von", "der",   "den",   "ten",   "ter", "te", "al",  "bin",
  };
  return std::find(particles.begin(), particles.end(), lowerCase(word)) != particles.end();
}

bool isTitle(std::string_view word) {
  const auto lower = lowerCase(word);
  return lower == "dr" || lower == "dr.";
}

std::string joined(const std::vector<std::string_view>& parts) {
  std::string text;
  for (const auto part : parts) {
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

}  // namespace

SplitName splitName(std::string_view fullName) {
  auto words = whiteSpaceWords(fullName);
  std::vector<std::string_view> given;
  if (!words.empty() && isTitle(words.front())) {
    given.push_back(words.front());
    words.erase(words.begin());
  }

  const auto capitals = static_cast<std::size_t>(std::count_if(words.begin(), words.end(), inCapitals));
  if (capitals > 0 && capitals < words.size()) {
    std::vector<std::string_view> family;
    for (const auto word : words) (inCapitals(word) ? family : given).push_back(word);
    return {joined(given), joined(family)};
  }

  if (words.empty()) return {joined(given), ""};
  // The family name grows left over particles, but never takes the last given name.
  std::size_t familyStart = words.size() - 1;
  while (familyStart > 1 && isParticle(words[familyStart - 1])) --familyStart;
  given.insert(given.end(), words.begin(), words.begin() + static_cast<std::ptrdiff_t>(familyStart));
  const std::vector<std::string_view> family(words.begin() + static_cast<std::ptrdiff_t>(familyStart), words.end());
  return {joined(given), joined(family)};
}

}  // namespace varnel::facts
