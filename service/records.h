#pragma once
// The competition and venue records of an account, as lists in the shape the competition rules
// work on, and storing back what a request changed.

#include <string_view>

#include <nlohmann/json.hpp>

#include "service/database.h"

namespace varnel::online {

// The competitions the account owns or was invited to, oldest first.
nlohmann::ordered_json visibleCompetitions(Database& database, std::string_view accountId);

// The account's own venues, oldest first.
nlohmann::ordered_json ownVenues(Database& database, std::string_view accountId);

// Stores `after` in place of `before` (both lists of records with ids): records new in `after`
// are the account's, changed ones are written, missing ones are deleted with everything kept
// for them (a competition's log, organisers, referees and strips).
void storeCompetitions(Database& database, std::string_view accountId, const nlohmann::ordered_json& before,
                       const nlohmann::ordered_json& after);
void storeVenues(Database& database, std::string_view accountId, const nlohmann::ordered_json& before,
                 const nlohmann::ordered_json& after);

// The public address word of a new competition: its name as a slug, made unique by its id.
std::string competitionSlug(std::string_view name, std::string_view id);

}  // namespace varnel::online
