#pragma once
// Who may work on a competition: the account that made (or first uploaded) it, and the
// organisers it invited. Everyone else is told it is not there, so ids reveal nothing.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "service/database.h"

namespace varnel::online {

enum class Role { Owner, Organiser };

struct StoredCompetition {
  std::string owner;
  nlohmann::ordered_json record;
};

std::optional<StoredCompetition> findCompetition(Database& database, std::string_view id);

// The account's role in the competition, or nothing (also when there is no such competition).
std::optional<Role> roleIn(Database& database, std::string_view competitionId, std::string_view accountId);

// The ids of the competition record's events.
nlohmann::ordered_json eventIdsOf(const nlohmann::ordered_json& record);

}  // namespace varnel::online
