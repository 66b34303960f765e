#include "core/sync/local_upload.h"

#include <chrono>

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

std::optional<std::chrono::sys_days> readDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int parts[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8};
  const std::size_t lengths[3] = {4, 2, 2};
  for (int part = 0; part < 3; ++part) {
    for (std::size_t place = starts[part]; place < starts[part] + lengths[part]; ++place) {
      if (text[place] < '0' || text[place] > '9') return std::nullopt;
      parts[part] = parts[part] * 10 + (text[place] - '0');
    }
  }
  const std::chrono::year_month_day date{std::chrono::year(parts[0]), std::chrono::month(static_cast<unsigned>(parts[1])),
                                         std::chrono::day(static_cast<unsigned>(parts[2]))};
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days(date);
}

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
           {"days", competitionDays(textOf(competition, "starts"), textOf(competition, "ends"))},
           {"events", jsonTextOf(competition, "events")},
           {"pistes", lines(pistes)}}};
}

AfterUpload afterCompetitionUpload(PostStatus status) {
  return succeeded(status) ? AfterUpload::TakeOffDevice : AfterUpload::KeepOnDevice;
}

PrefixRename accountRename(std::string_view accountId) { return {"local.", std::string(accountId) + "."}; }

std::string competitionDays(std::string_view starts, std::string_view ends) {
  const auto first = readDate(starts);
  const auto last = readDate(ends);
  if (!first || !last) return "1";
  return std::to_string((*last - *first).count() + 1);
}

}  // namespace varnel::sync
