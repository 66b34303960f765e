#pragma once
// Handing the competitions and venues made on this device without an account to the account that
// has just signed in. The host carries the steps out:
//   1. post every on-device venue (venueUpload); a success or a 400 takes it off the device;
//   2. then post every on-device competition (competitionUpload, with the pistes of the on-device
//      venue of its name as the venues stand after step 1); a success renames its log from
//      "local." to the account's prefix (accountRename) and takes it off the device;
//   3. then the pages read their lists again.
// What fails stays on the device for the next sign-in or start.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace varnel::sync {

// A form sent with POST to a path of the service, fields in order.
struct FormPost {
  std::string path;
  std::vector<std::pair<std::string, std::string>> fields;
  bool operator==(const FormPost&) const = default;
};

// The status the service answered, or nothing when the request failed on the way.
using PostStatus = std::optional<int>;

enum class AfterUpload { TakeOffDevice, KeepOnDevice };

// True when the device holds any on-device competition or venue.
bool hasLocalData(const nlohmann::ordered_json& competitions, const nlohmann::ordered_json& venues);

// POST /venues: `id`, `name`, `country` (empty when null), `pistes` (one per line) and `screens`
// (the JSON text of the screen records).
FormPost venueUpload(const nlohmann::ordered_json& venue);
// A venue the service took, or refused as a whole (400), leaves the device.
AfterUpload afterVenueUpload(PostStatus status);

// POST /competitions: `id`, `name`, `venue`, `starts`, `country` (empty when null), `days`,
// `events` (the JSON text of the event records, ids included) and `pistes` (one per line).
FormPost competitionUpload(const nlohmann::ordered_json& competition, const std::vector<std::string>& pistes);
// Only a competition the service took leaves the device, since its log goes with it.
AfterUpload afterCompetitionUpload(PostStatus status);

// The ids of an uploaded competition's log move from the device's prefix to the account's.
struct PrefixRename {
  std::string from;
  std::string to;
  bool operator==(const PrefixRename&) const = default;
};
PrefixRename accountRename(std::string_view accountId);


}  // namespace varnel::sync
