#pragma once
// What the service commands share: the settings, and the one worker thread with its own client
// on which every service_ command, and every look-up, waits for the network in the order called.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/bridge/command_table.h"
#include "host/net/service_client.h"
#include "host/net/service_commands.h"
#include "host/sync/job_thread.h"

namespace varnel::net {

// The client and the settings belong to the worker: every handler posts its work there, so
// nothing here is locked.
class ServiceWorker {
 public:
  explicit ServiceWorker(ServiceSettings settings) : settings_(std::move(settings)) {}

  // The client is opened at the first command, so that a data folder that cannot be opened shows
  // as that command's refusal rather than as a failed start.
  store::Result<ServiceClient*> client() {
    if (!client_) {
      auto opened = ServiceClient::open(ServiceContext{settings_.dataDir, settings_.base, settings_.language,
                                                       settings_.random, settings_.clock});
      if (auto* failure = std::get_if<store::Failure>(&opened)) return *failure;
      client_.emplace(std::move(std::get<ServiceClient>(opened)));
    }
    return &*client_;
  }

  void setLanguage(const std::string& code) {
    settings_.language = code;
    if (client_) client_->setLanguage(code);
  }

  void changed() const {
    if (settings_.eventSink) settings_.eventSink("varnel-changed", bridge::Answer::object());
  }

  // Queues `work` on the worker; its outcome, and then `after` (when given), reach the domain
  // thread together, in the order the commands were called.
  // `command` names the work in the log when it fails inside.
  void run(std::string_view command, std::function<bridge::Outcome(ServiceWorker&)> work, bridge::Reply reply,
           std::function<void(const bridge::Outcome&)> after = {}) {
    worker_.post([this, command = std::string(command), work = std::move(work), reply = std::move(reply),
                  after = std::move(after)] {
      auto outcome = std::make_shared<bridge::Outcome>(runSafely(command, work));
      auto handOver = [outcome, reply, after] {
        if (after) after(*outcome);
        reply(std::move(*outcome));
      };
      if (!settings_.toDomain) return handOver();
      settings_.toDomain(std::move(handOver));
    });
  }

  const ServiceSettings& settings() const { return settings_; }

  void signedIn(std::string_view accountId) const {
    if (settings_.signedIn) settings_.signedIn(accountId);
  }

 private:
  bridge::Outcome runSafely(std::string_view command, const std::function<bridge::Outcome(ServiceWorker&)>& work) {
    try {
      return work(*this);
    } catch (const std::exception& failure) {
      return bridge::failedInside(command, failure.what());
    }
  }

  ServiceSettings settings_;
  std::optional<ServiceClient> client_;
  sync::JobThread worker_;  // last: it stops, after its job in progress, before the rest goes
};

}  // namespace varnel::net
