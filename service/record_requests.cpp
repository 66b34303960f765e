#include "service/record_requests.h"

#include "core/service/answer_on_device.h"
#include "core/service/stored_records.h"
#include "service/chance.h"
#include "service/clock.h"
#include "service/log_exchange.h"
#include "service/records.h"

namespace varnel::online {

Reply answerByRules(const RecordCall& call, std::string_view path, const service::ServiceRequest& request,
                    std::optional<std::string> presetId) {
  const auto competitions = visibleCompetitions(call.database, call.account.id);
  const auto venues = ownVenues(call.database, call.account.id);
  service::OnDeviceSources sources{
      .newUuid =
          [&presetId] {
            if (presetId) return std::exchange(presetId, std::nullopt).value();
            return newUuid();
          },
      .today = isoDate(call.now),
      .eventHasFacts = [&call](std::string_view competition, std::string_view event) {
        return eventHasFacts(call.database, competition, event);
      }};
  auto answer = service::answerOnDevice(path, request, call.translator, {competitions, venues}, sources);
  if (answer.venuesChanged == service::Change::Yes)
    storeVenues(call.database, call.account.id, venues, answer.records.venues);
  if (answer.competitionsChanged == service::Change::Yes) {
    for (auto& record : answer.records.competitions)
      if (service::isRecord(record) && service::findById(competitions, service::textField(record, "id")) == nullptr &&
          service::textField(record, "slug").empty())
        record["slug"] = competitionSlug(service::textField(record, "name"), service::textField(record, "id"));
    storeCompetitions(call.database, call.account.id, competitions, answer.records.competitions);
  }
  return Reply{answer.status, std::move(answer.body)};
}

}  // namespace varnel::online
