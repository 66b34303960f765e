#include "core/service/event_details.h"

#include <algorithm>

#include "core/service/stored_records.h"
#include "core/service/typed_text.h"

namespace varnel::service {

namespace {

template <class Table>
bool known(const Table& table, std::string_view value) {
  return std::ranges::any_of(table, [&](const auto& entry) { return entry.first == value; });
}

bool knownWeaponAndGender(std::string_view weapon, std::string_view gender) {
  return known(i18n::weaponTexts, weapon) && known(i18n::genderTexts, gender);
}

}  // namespace

std::optional<std::string> readCategory(std::string_view category) {
  std::string text = trimmed(category);
  const std::size_t length = typedLength(text);
  if (length == 0 || length > longestCategory) return std::nullopt;
  return text;
}

std::optional<EventDetails> readEventDetails(std::string_view weapon, std::string_view gender, std::string_view category) {
  auto readCategoryText = readCategory(category);
  if (!knownWeaponAndGender(weapon, gender) || !readCategoryText) return std::nullopt;
  return EventDetails{std::string(weapon), std::string(gender), std::move(*readCategoryText)};
}

std::optional<Problem> eventDetailsProblem(std::string_view weapon, std::string_view gender, std::string_view category) {
  if (!knownWeaponAndGender(weapon, gender)) return Problem{problems::weaponAndGender};
  if (!readCategory(category)) return Problem{problems::ageCategory};
  return std::nullopt;
}

std::optional<EventDetails> storedEventDetails(const nlohmann::ordered_json& event) {
  if (!event.is_object()) return std::nullopt;
  return EventDetails{textField(event, "weapon"), textField(event, "gender"), textField(event, "category")};
}

bool sameEvent(const EventDetails& a, const EventDetails& b) {
  // Categories compare as venue names do: "senior" beside "Senior" is the same event.
  return a.weapon == b.weapon && a.gender == b.gender && nameKey(a.category) == nameKey(b.category);
}

nlohmann::ordered_json newEventRecord(const EventDetails& details, std::string_view id) {
  nlohmann::ordered_json record;
  record["id"] = id;
  record["weapon"] = details.weapon;
  record["gender"] = details.gender;
  record["category"] = details.category;
  return record;
}

}  // namespace varnel::service
