#include "core/sync/local_upload.h"

#include "core/service/competition_details.h"


namespace varnel::sync {
namespace {

using nlohmann::ordered_json;

std::string textOf(const ordered_json& record, const char* member) {
  const auto found = record.find(member);
  return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string lines(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) {
    if (!text.empty()) text += '\n';
    text += name;
  }
  return text;
}

std::vector<std::string> textsOf(const ordered_json& record, const char* member) {
  std::vector<std::string> texts;
  const auto found = record.find(member);
  if (found == record.end() || !found->is_array()) return texts;
  for (const auto& element : *found) {
    if (element.is_string()) texts.push_back(element.get<std::string>());
  }
  return texts;
}

std::string jsonTextOf(const ordered_json& record, const char* member) {
  const auto found = record.find(member);
  if (found == record.end() || !found->is_array()) return "[]";
  return found->dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

bool succeeded(PostStatus status) { return status && *status >= 200 && *status < 300; }

bool listHasElements(const ordered_json& list) { return list.is_array() && !list.empty(); }

}  // namespace

bool hasLocalData(const ordered_json& competitions, const ordered_json& venues) {
  return listHasElements(competitions) || listHasElements(venues);
}

FormPost venueUpload(const ordered_json& venue) {
  return {"/venues",
          {{"id", textOf(venue, "id")},
           {"name", textOf(venue, "name")},
           {"country", textOf(venue, "country")},
           {"pistes", lines(textsOf(venue, "pistes"))},
           {"screens", jsonTextOf(venue, "screens")}}};
}

AfterUpload afterVenueUpload(PostStatus status) {
  return succeeded(status) || status == 400 ? AfterUpload::TakeOffDevice : AfterUpload::KeepOnDevice;
}

FormPost competitionUpload(const ordered_json& competition, const std::vector<std::string>& pistes) {
  return {"/competitions",
          {{"id", textOf(competition, "id")},
           {"name", textOf(competition, "name")},
           {"venue", textOf(competition, "venue")},
           {"starts", textOf(competition, "starts")},
           {"country", textOf(competition, "country")},
           {"days", service::competitionDays(textOf(competition, "starts"), textOf(competition, "ends"))},
           {"events", jsonTextOf(competition, "events")},
           {"pistes", lines(pistes)}}};
}

AfterUpload afterCompetitionUpload(PostStatus status) {
  return succeeded(status) ? AfterUpload::TakeOffDevice : AfterUpload::KeepOnDevice;
}

PrefixRename accountRename(std::string_view accountId) { return {"local.", std::string(accountId) + "."}; }

}  // namespace varnel::sync
