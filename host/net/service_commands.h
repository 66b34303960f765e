#pragma once
// The page bridge's commands for the competition service and the account:
//   app_set_language {language}            → {language}: the code used from now on (unknown: "en")
//   service_read {path}                    → the JSON answer (kept per account, see ServiceClient)
//   service_submit {path, fields, extra?}  → {ok, answer}; fields and extra are objects of texts,
//                                            extra replacing fields of the same name; a success
//                                            sends the event `varnel-changed` ({}) to every page
//   service_sign_in {email}                → the service's answer; it e-mails a code
//   service_sign_in_code {email, code}     → {account, needsName}
//   service_set_name {name}                → {account}
//   service_sign_out {}                    → {}
//   service_account {}                     → {account or null, paidEntries}
// Accounts reach pages only as {id, name, email}; the token never does. Refusals are one text:
// "Malformed arguments for {command}", "Not a service path", "No online service is set up", the
// network's failure, "Varnel answered {status}", or the service's own `problem`.
//
// The commands run on the domain thread and wait there for the network (at most 5 s to connect,
// 20 s in all).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/bridge/command_table.h"
#include "host/store/store_sources.h"

namespace varnel::net {

struct ServiceSettings {
  std::filesystem::path dataDir;
  std::optional<std::string> base;  // the --service origin; nothing: no online service
  std::string language = "en";      // until the page tells its own with app_set_language
  bridge::EventSink eventSink;      // where `varnel-changed` goes; may be empty
  // Told, on the domain thread, when an account has just signed in, so that the device's own
  // competitions and venues can be uploaded to it. May be empty.
  std::function<void(std::string_view accountId)> signedIn;
  store::RandomSource random = store::systemRandom();
  store::Clock clock = store::systemClock();
};

void addServiceCommands(bridge::CommandTable& table, ServiceSettings settings);

}  // namespace varnel::net
