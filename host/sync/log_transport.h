#pragma once
// How an exchange reaches a competition's log at the service: a function that sends one log
// request and waits for the answer. It runs on the exchange's worker thread, never on the domain
// thread, so it may block for as long as the network takes.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace varnel::sync {

// The service answered: its status and its body (JSON null when the body was not JSON).
struct LogResponse {
  int status = 0;
  nlohmann::json body;
};

// The request did not get an answer at all: no connection, a time-out, a refused connection.
struct NetworkFailure {
  std::string text;
};

using LogResult = std::variant<LogResponse, NetworkFailure>;
// POSTs the request (content type application/json) to /competitions/{id}/log.
using LogTransport = std::function<LogResult(const nlohmann::ordered_json& request)>;
// The transport of a competition for the account signed in when its store was opened (nothing
// when nobody was).
using TransportFactory =
    std::function<LogTransport(const std::string& competitionId, const std::optional<std::string>& accountId)>;

// With nobody signed in the log goes to the device itself, which has no other device's versions:
// no entries, `next` 0 and the ids of the competition's events, or 404 with `gone` when the
// competition is not one of the device's own.
LogTransport onDeviceLogTransport(std::filesystem::path dataDir, std::string competitionId);

// The on-device log with nobody signed in; with an account, `online` (the service client's
// transport), or until there is one, the failure "No connection".
TransportFactory deviceOrOnline(std::filesystem::path dataDir, TransportFactory online = {});

}  // namespace varnel::sync
