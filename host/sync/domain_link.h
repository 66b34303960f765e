#pragma once
// The way back onto the domain thread for the exchange's own threads (the worker that waits for
// the network, the 3-second timer), and out to the pages for its events. The command table is
// made before the dispatcher that runs it, and the windows after both, so the link is attached to
// them later, each for as long as the guard that attach() gives lives:
//
//   auto link = std::make_shared<sync::DomainLink>();
//   sync::addSyncCommands(commands, storeSettings, syncSettings, link);
//   bridge::Dispatcher dispatcher(std::move(commands));
//   auto onDomain = link->attach(dispatcher);             // before any page can call
//   ... the shell or the server ...
//   auto toPages = link->attach(shell.eventSink());       // goes before the shell does

#include <functional>
#include <mutex>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "host/bridge/command_table.h"
#include "host/bridge/dispatcher.h"

namespace varnel::sync {

class DomainLink {
 public:
  // Detaches on destruction. Move-only; keep it inside the lifetime of the link.
  class Attachment {
   public:
    explicit Attachment(std::function<void()> detach) : detach_(std::move(detach)) {}
    Attachment(Attachment&& other) noexcept : detach_(std::exchange(other.detach_, {})) {}
    Attachment& operator=(Attachment&&) = delete;
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;
    ~Attachment() {
      if (detach_) detach_();
    }

   private:
    std::function<void()> detach_;
  };

  // Queues work on the domain thread. Safe from any thread; false, and the work dropped, while no
  // dispatcher is attached.
  bool post(bridge::Dispatcher::Work work);

  // Hands an event to the pages; dropped while no event sink is attached. Safe from any thread.
  void emit(std::string_view event, const nlohmann::ordered_json& payload);

  [[nodiscard]] Attachment attach(bridge::Dispatcher& dispatcher);
  [[nodiscard]] Attachment attach(bridge::EventSink events);

 private:
  std::mutex mutex_;
  bridge::Dispatcher* dispatcher_ = nullptr;
  bridge::EventSink events_;
};

}  // namespace varnel::sync
