#include "host/sync/log_transport.h"

#include <utility>

#include "host/store/local_lists.h"
#include "host/store/local_records.h"

namespace varnel::sync {

LogTransport onDeviceLogTransport(std::filesystem::path dataDir, std::string competitionId) {
  return [dataDir = std::move(dataDir), competitionId = std::move(competitionId)](const nlohmann::ordered_json&) {
    auto opened = store::LocalRecords::open(dataDir);
    if (auto* failure = std::get_if<store::Failure>(&opened)) return LogResult{NetworkFailure{failure->text}};
    const auto competitions = store::readCompetitions(std::get<store::LocalRecords>(opened));
    for (const auto& competition : competitions) {
      const auto id = competition.find("id");
      if (id == competition.end() || *id != competitionId) continue;
      nlohmann::json events = nlohmann::json::array();
      if (const auto list = competition.find("events"); list != competition.end() && list->is_array()) {
        for (const auto& event : *list) {
          if (event.is_object() && event.contains("id") && event["id"].is_string()) events.push_back(event["id"].get<std::string>());
        }
      }
      return LogResult{LogResponse{200, {{"entries", nlohmann::json::array()}, {"next", 0}, {"events", events}}}};
    }
    return LogResult{LogResponse{404, {{"gone", true}}}};
  };
}

TransportFactory deviceOrOnline(std::filesystem::path dataDir, TransportFactory online) {
  return [dataDir = std::move(dataDir), online = std::move(online)](
             const std::string& competitionId, const std::optional<std::string>& accountId) -> LogTransport {
    if (!accountId) return onDeviceLogTransport(dataDir, competitionId);
    if (online) return online(competitionId, accountId);
    return [](const nlohmann::ordered_json&) { return LogResult{NetworkFailure{"No connection"}}; };
  };
}

}  // namespace varnel::sync
