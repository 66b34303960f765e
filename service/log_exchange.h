#pragma once
// The exchange of a competition's fact log with the devices: each device sends the versions it
// has not sent yet with the cursor of what it has seen, and gets back every version after the
// cursor, from all devices. The log only grows; a version is known by its id, so one sent again
// is accepted without being stored twice.

#include <chrono>
#include <string_view>

#include <nlohmann/json.hpp>

#include "service/database.h"
#include "service/reply.h"

namespace varnel::online {

// `body` is the request {after, entries}. A competition id that nobody has yet is made for the
// account (a competition made on a device and opened there after sign-in exchanges its log
// before, or instead of, its upload); one that belongs to others answers 404.
//   answer: {entries, next, events, refused}
Reply exchangeLog(Database& database, std::string_view competitionId, std::string_view accountId,
                  const nlohmann::json& body, std::chrono::system_clock::time_point now);

// True when the log holds a version of a fact of the event (removals included).
bool eventHasFacts(Database& database, std::string_view competitionId, std::string_view eventId);

}  // namespace varnel::online
