#pragma once
// What an open competition store knows about its exchange with the online service: which of its
// own versions it has sent, where it stands in the service's log, what the service refused, the
// events the competition still has, and how long to wait after failures. It lives in memory from
// one opening of the store to its closing. The host carries out each exchange:
//
//   auto request = state.request(log, now);       // or the failure "Waiting to retry the log"
//   ... send request.toJson(), read the answer, merge and store its entries ...
//   state.succeeded(request, answer);              // or state.failed({text}, now)

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/facts/fact_log.h"
#include "core/facts/fact_map.h"
#include "core/sync/back_off.h"
#include "core/sync/log_messages.h"

namespace varnel::sync {

// Why an exchange did not happen or did not finish, as the page shows it.
struct SyncFailure {
  std::string text;
  bool operator==(const SyncFailure&) const = default;
};

inline constexpr std::string_view waitingToRetryText = "Waiting to retry the log";
inline constexpr std::string_view unreadableAnswerText = "The log answer could not be read";
// "The log answered {status}": the service refused the request as a whole.
std::string logAnsweredText(int status);

class ExchangeState {
 public:
  // `ownPrefix` is the signed-in account's id, or "local": versions whose id begins with it and
  // "." are this account's (or this device's, with nobody signed in).
  explicit ExchangeState(std::string ownPrefix);
  // The prefix of a device id such as "local.1a2b3c4d": the text before its first ".".
  static ExchangeState forDevice(std::string_view device);

  const std::string& ownPrefix() const { return ownPrefix_; }
  bool isOwn(std::string_view id) const;

  // The request to send now: the cursor and every own version not sent yet, in log order. Inside
  // a wait after failures, the failure "Waiting to retry the log" instead, and nothing changes.
  // To the device's own log (`Carry::Nothing`), which holds every version already, the versions
  // are counted instead of copied.
  enum class Carry { Entries, Nothing };
  std::variant<LogRequest, SyncFailure> request(const facts::FactLog& log, Instant now,
                                                Carry carry = Carry::Entries) const;

  // The answer to `sent` has been merged and its new versions stored: the sent ids count as sent
  // (and so do own versions that came back from the service, which therefore holds them), the
  // refused ids are noted, the cursor moves to `next`, the events are replaced, and the back-off
  // is at rest again.
  void succeeded(const LogRequest& sent, const LogAnswer& answer);

  // A failure at `now` of sending, the answer, reading it or storing it: the back-off grows
  // (unless `now` is inside the wait). Gives the failure back to be passed on.
  SyncFailure failed(SyncFailure failure, Instant now);

  // Own versions of the log not sent yet.
  std::size_t waiting(const facts::FactLog& log) const;
  // Current heads, over all keys, that the service refused (of the versions it was sent).
  std::size_t refused(const facts::FactMap& map) const;
  // The events of the last answer that gave them; nothing before.
  const std::optional<std::vector<std::string>>& events() const { return events_; }

  const nlohmann::json& cursor() const { return cursor_; }
  const BackOff& backOff() const { return backOff_; }

 private:
  // Looks at the versions that arrived in the log since the last look, once each: a state follows
  // one log, which only grows and never moves its entries, so every answer costs what is new.
  void catchUp(const facts::FactLog& log) const;

  std::string ownPrefix_;  // with its "." already added
  // Own versions not sent yet, in log order, and how much of the log has been looked at.
  mutable std::deque<const facts::LogEntry*> unsent_;
  mutable std::size_t seen_ = 0;
  // Own versions the service sent back before they were looked at: they are not waiting.
  mutable std::unordered_set<std::string> cameBack_;
  nlohmann::json cursor_ = 0;
  std::unordered_map<std::string, std::string> refused_;  // id to its key
  std::optional<std::vector<std::string>> events_;
  BackOff backOff_;
};

}  // namespace varnel::sync
