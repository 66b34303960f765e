#include "host/net/service_transports.h"

#include <utility>

#include "core/sync/log_messages.h"
#include "host/store/competition_id.h"

namespace varnel::net {

sync::LogTransport logTransport(ServiceContext context, std::string competitionId, std::optional<std::string> accountId) {
  return [context = std::move(context), competitionId = std::move(competitionId),
          accountId = std::move(accountId)](const nlohmann::ordered_json& request) -> sync::LogResult {
    if (!store::isCompetitionId(competitionId)) return sync::NetworkFailure{"Not a competition id"};
    auto opened = ServiceClient::open(context);
    if (auto* failure = std::get_if<store::Failure>(&opened)) return sync::NetworkFailure{failure->text};
    auto& client = std::get<ServiceClient>(opened);
    const auto account = client.account();
    const auto signedInId = account ? std::optional<std::string>((*account)["id"].get<std::string>()) : std::nullopt;
    if (signedInId != accountId) return sync::NetworkFailure{"The account has changed"};

    auto fetched = client.fetch("/competitions/" + competitionId + "/log",
                                FetchRequest{.method = "POST", .headers = {}, .body = request});
    if (auto* failure = std::get_if<store::Failure>(&fetched)) return sync::NetworkFailure{failure->text};
    const auto& response = std::get<ServiceResponse>(fetched);
    return sync::LogResponse{response.status, sync::parseLogAnswer(response.body)};
  };
}

sync::TransportFactory logTransports(ServiceContext context) {
  return [context = std::move(context)](const std::string& competitionId, const std::optional<std::string>& accountId) {
    return logTransport(context, competitionId, accountId);
  };
}

sync::FormPoster uploadPoster(ServiceContext context) {
  return [context = std::move(context)](const sync::FormPost& post) -> sync::PostStatus {
    auto opened = ServiceClient::open(context);
    if (store::failed(opened)) return std::nullopt;
    // Signed out, these paths would reach the device's own service, which is where the records
    // came from: nothing would be uploaded, yet the answer would read as taken.
    if (!std::get<ServiceClient>(opened).account()) return std::nullopt;
    service::Form form;
    for (const auto& [name, value] : post.fields) form.insert_or_assign(name, value);
    auto fetched = std::get<ServiceClient>(opened).fetch(post.path, FetchRequest{.method = "POST", .headers = {}, .body = std::move(form)});
    if (const auto* response = std::get_if<ServiceResponse>(&fetched)) return response->status;
    return std::nullopt;
  };
}

}  // namespace varnel::net
