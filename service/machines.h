#pragma once
// The live strips of a competition's pistes as its Machines page posts them: the latest strip of
// each piste is kept for the hall screens.

#include <string_view>

#include <nlohmann/json.hpp>

#include "service/database.h"
#include "service/reply.h"

namespace varnel::online {

// `body` is {pistes: [strip records]}. A strip without a piste is dropped; of two strips of one
// piste (trimmed, ignoring case) the one with the later `updatedAt` stays. Answer {kept}.
Reply storeMachineStrips(Database& database, std::string_view competitionId, const nlohmann::json& body);

// {pistes: [the kept strips, by piste]}
Reply machineStrips(Database& database, std::string_view competitionId);

}  // namespace varnel::online
