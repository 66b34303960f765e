#pragma once
// The requests under /competitions: the list, a new competition, one competition with its
// actions, an event's description, and the (empty) log of a competition kept on the device.

#include <span>
#include <string>

#include "core/service/on_device_call.h"

namespace varnel::service {

// `segments` are the path's, starting with "competitions".
void answerCompetitions(OnDeviceCall& call, std::span<const std::string> segments);

// The competition record with `place` added: the id of the venue of its venue's name, or null.
nlohmann::ordered_json withPlace(const nlohmann::ordered_json& competition, const nlohmann::ordered_json& venues);

// The competition as its own answers show it: with `place` and that venue's `pistes` (else the
// pistes the competition kept when its venue was deleted, or an empty list), without its events.
nlohmann::ordered_json competitionShown(const nlohmann::ordered_json& competition, const nlohmann::ordered_json& venues);

}  // namespace varnel::service
