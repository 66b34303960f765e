#pragma once
// The people of a competition besides its owner: organisers invited by e-mail, and referees
// (or people at the check-in desk) added by e-mail with their club.

#include <string_view>

#include <nlohmann/json.hpp>

#include "core/service/service_request.h"
#include "service/database.h"
#include "service/reply.h"

namespace varnel::online {

// The actions `invite`, `dismiss`, `referee` and `unreferee` on the competition, asked by the
// account `callerId`. Inviting yourself or someone who already runs it, and taking off the one
// who set it up, are refused: nothing would change, and a note saying it did would mislead.
Reply changePeople(Database& database, std::string_view competitionId, std::string_view callerId,
                   const service::Form& form);

// [{id, name, email, lost}], the owner first.
nlohmann::ordered_json organisersOf(Database& database, std::string_view competitionId);
// [{id, name, email, club, desk, lost}]
nlohmann::ordered_json refereesOf(Database& database, std::string_view competitionId);
// The event page's list: [{id, label, here}] of those who referee rather than keep the desk.
nlohmann::ordered_json eventRefereesOf(Database& database, std::string_view competitionId);
// The competitions the account referees: [{id, name, starts, ends}].
nlohmann::ordered_json refereedBy(Database& database, std::string_view accountId);

}  // namespace varnel::online
