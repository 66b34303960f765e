#include "core/i18n/vocabulary.h"

#include <algorithm>

namespace varnel::i18n {

namespace {

template <typename Table>
std::string_view textIn(const Table& table, std::string_view value) {
  const auto found = std::ranges::find(table, value, [](const auto& entry) { return entry.first; });
  return found == table.end() ? value : found->second;
}

}  // namespace

std::string_view weaponText(std::string_view weapon) { return textIn(weaponTexts, weapon); }
std::string_view genderText(std::string_view gender) { return textIn(genderTexts, gender); }

std::string englishTitle(const EventDetails& event) {
  std::string title = event.category;
  title.append(" ").append(genderText(event.gender)).append(" ").append(weaponText(event.weapon));
  return title;
}

}  // namespace varnel::i18n
