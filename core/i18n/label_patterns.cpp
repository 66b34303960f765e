#include "core/i18n/label_patterns.h"

#include <algorithm>

namespace varnel::i18n {

namespace {

bool isDigit(char character) { return character >= '0' && character <= '9'; }

bool isWordCharacter(char character) {
  return isDigit(character) || (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
         character == '_';
}

bool allDigits(std::string_view text) { return !text.empty() && std::ranges::all_of(text, isDigit); }
bool isWord(std::string_view text) { return !text.empty() && std::ranges::all_of(text, isWordCharacter); }

// The rest of the text after `prefix`, when it starts with it.
std::optional<std::string_view> after(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return std::nullopt;
  return text.substr(prefix.size());
}

}  // namespace

std::optional<LabelPattern> matchLabelPattern(std::string_view text) {
  if (const auto age = after(text, "Under "); age && allDigits(*age)) return UnderAge{*age};
  if (const auto group = after(text, "Veteran ")) {
    const bool letter = group->size() == 1 && (*group)[0] >= 'A' && (*group)[0] <= 'D';
    if (letter || allDigits(*group)) return VeteranGroup{*group};
  }
  constexpr std::string_view team = " Team";
  if (text.size() > team.size() && text.ends_with(team)) return TeamOf{text.substr(0, text.size() - team.size())};
  if (const auto number = after(text, "Pool "); number && isWord(*number)) return PoolNumber{*number};
  if (const auto rest = after(text, "Round ")) {
    const std::size_t comma = rest->find(", pool ");
    if (comma != std::string_view::npos) {
      const auto round = rest->substr(0, comma);
      const auto pool = rest->substr(comma + 7);
      if (allDigits(round) && isWord(pool)) return RoundPool{round, pool};
    }
  }
  if (const auto count = after(text, "Table of "); count && allDigits(*count)) return TableOf{*count};
  return std::nullopt;
}

}  // namespace varnel::i18n
