#pragma once
// The competition service of the device, used while nobody is signed in: it answers the
// requests under /competitions and /venues from the device's own lists of competitions and
// venues, with the paths, form fields and answers of the online service, and the look-ups under
// /lookup with nobody found.
//
// It does no I/O of its own. The host reads the two lists, asks, stores back the lists the
// answer marks as changed, and deletes the database of a deleted competition.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/i18n/translator.h"
#include "core/service/service_request.h"

namespace varnel::service {

// The device's lists, as read from the local records (anything that is not a list reads empty).
struct OnDeviceRecords {
  nlohmann::ordered_json competitions = nlohmann::ordered_json::array();
  nlohmann::ordered_json venues = nlohmann::ordered_json::array();
};

// What the service needs from outside: chance, the day, and one look into a competition's log.
struct OnDeviceSources {
  std::function<std::string()> newUuid;  // a random version 4 UUID in lower case
  std::string today;                     // today's UTC date, YYYY-MM-DD
  // True when the competition's log holds a fact of the event (a removed one counts). Left
  // empty, every event is taken to have facts, so a removal always asks to be sure.
  std::function<bool(std::string_view competition, std::string_view event)> eventHasFacts;
};

struct OnDeviceAnswer {
  int status = 200;
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  OnDeviceRecords records;  // the lists after the request
  Change competitionsChanged = Change::No;
  Change venuesChanged = Change::No;
  // A competition deleted by this request: the host deletes its database too.
  std::optional<std::string> deletedCompetition;
};

// answerOnDevice("/competitions", {"POST", {{"name", "Open"}, ...}}, translatorFor("fr"), records, sources)
// Problems are worded by `translator`.
OnDeviceAnswer answerOnDevice(std::string_view path, const ServiceRequest& request, const i18n::Translator& translator,
                              OnDeviceRecords records, const OnDeviceSources& sources);

}  // namespace varnel::service
