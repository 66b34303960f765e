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
//   service_account {}                     → {account or null, paidEntries, base or null}
//   fencers_find, licences_check           → see lookup_commands.h
// Accounts reach pages only as {id, name, email}; the token never does. Refusals are one text:
// "Malformed arguments for {command}", "Not a service path", "No online service is set up",
// no connection (service_offline) or a failed status (service_answered), both in the page's
// language and never the network library's wording, or the service's own `problem`.
//
// Every service_ command runs on one worker thread of its own, in the order the pages called them,
// with a client of its own: the domain thread never waits for the network (at most 5 s to connect,
// 20 s in all). app_set_language answers at once and reaches the worker in the same order.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/bridge/command_table.h"
#include "host/store/store_registry.h"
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
  // Runs work on the domain thread; false when it cannot (shutting down). Empty: the worker's
  // outcomes are handed over on the worker itself, which only tests do.
  std::function<bool(std::function<void()>)> toDomain;
  store::RandomSource random = store::systemRandom();
  store::Clock clock = store::systemClock();  // also gives the day a membership is checked against
  // The open stores, read on the domain thread by licences_check; empty: it knows no store.
  std::shared_ptr<store::StoreRegistry> stores = nullptr;
};

void addServiceCommands(bridge::CommandTable& table, ServiceSettings settings);

}  // namespace varnel::net
