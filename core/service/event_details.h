#pragma once
// An event's weapon, gender and age category as the add and rename forms give them.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/i18n/vocabulary.h"
#include "core/service/problem.h"

namespace varnel::service {

using i18n::EventDetails;

inline constexpr std::size_t longestCategory = 40;

// The details when the weapon is foil, epee or sabre, the gender men, women or mixed, and the
// category, trimmed, 1 to 40 characters long; else nothing.
//   readEventDetails("epee", "women", " Under 14 ")->category == "Under 14"
std::optional<EventDetails> readEventDetails(std::string_view weapon, std::string_view gender, std::string_view category);

// Why readEventDetails gives nothing: the weapon or gender first, then the category.
std::optional<Problem> eventDetailsProblem(std::string_view weapon, std::string_view gender, std::string_view category);

// The category alone, trimmed, when it is 1 to 40 characters long.
std::optional<std::string> readCategory(std::string_view category);

// The details of a stored event record, as they are; nothing for a record that is not an object.
std::optional<EventDetails> storedEventDetails(const nlohmann::ordered_json& event);

// Two events that no competition may hold both: the same weapon, gender and category.
bool sameEvent(const EventDetails& a, const EventDetails& b);

// {id, weapon, gender, category}
nlohmann::ordered_json newEventRecord(const EventDetails& details, std::string_view id);

}  // namespace varnel::service
