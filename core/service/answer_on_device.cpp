/*
 * Dispatches an on-device service request by the first segment of its path. /competitions and
 * /venues go to their handlers through an OnDeviceCall that writes into the answer. /lookup is
 * answered with nobody found, and any other path, an empty one included, is refused as not found
 * with status 404.
 */
#include "core/service/answer_on_device.h"

#include <utility>

#include "core/service/competitions_requests.h"
#include "core/service/on_device_call.h"
#include "core/service/service_path.h"
#include "core/service/stored_records.h"
#include "core/service/venues_requests.h"

namespace varnel::service {

OnDeviceAnswer answerOnDevice(std::string_view path, const ServiceRequest& request, const i18n::Translator& translator,
                              OnDeviceRecords records, const OnDeviceSources& sources) {
  OnDeviceAnswer answer;
  // The lists are normalised before any handler reads them, so the answer carries them back even
  // when nothing changes.
  answer.records = {listOrEmpty(std::move(records.competitions)), listOrEmpty(std::move(records.venues))};
  OnDeviceCall call{request, translator, sources, answer};
  const auto segments = pathSegments(path);
  if (!segments.empty() && segments.front() == "competitions") {
    answerCompetitions(call, segments);
  } else if (!segments.empty() && segments.front() == "venues") {
    answerVenues(call, segments);
  } else if (!segments.empty() && segments.front() == "lookup") {
    // The fencer look-ups need other people's records: the device knows nobody.
    const auto kind = segments.size() >= 2 ? segments[1] : std::string();
    // "/lookup/fencers" gives an empty list and "/lookup/bf" a null member; any other second
    // segment, or none at all, gives a null ranking.
    answer.body = kind == "fencers" ? nlohmann::ordered_json{{"fencers", nlohmann::ordered_json::array()}}
                  : kind == "bf"    ? nlohmann::ordered_json{{"member", nullptr}}
                                    : nlohmann::ordered_json{{"ranking", nullptr}};
  } else {
    call.refuse(Problem{problems::notFound}, nlohmann::ordered_json::object(), 404);
  }
  return answer;
}

}  // namespace varnel::service
