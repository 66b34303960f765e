#pragma once
// Serve mode: the pages and the page bridge over HTTP on 127.0.0.1, for a browser on this
// computer. Page files by GET; commands as POST /bridge/{command}; host events as a stream of
// server-sent events at GET /bridge/events. Pages served this way act as the main window.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "host/bridge/command_table.h"
#include "host/bridge/dispatcher.h"
#include "host/bridge/page_files.h"

namespace varnel::serve {

struct ServeOptions {
  std::uint16_t port = 0;  // 0: a free port chosen by the system
  bridge::PageLookup pages;
  std::string secret;      // makeSecret() in the program; tests choose their own
};

class ServeServer {
 public:
  // Binds 127.0.0.1 and starts answering on a thread of its own; the text of the failure when
  // the port cannot be bound. The dispatcher must outlive the server.
  static std::variant<ServeServer, std::string> start(ServeOptions options, bridge::Dispatcher& dispatcher);

  ~ServeServer();
  ServeServer(ServeServer&&) noexcept;
  ServeServer& operator=(ServeServer&&) noexcept;
  ServeServer(const ServeServer&) = delete;
  ServeServer& operator=(const ServeServer&) = delete;

  std::uint16_t port() const;

  // Every event to every open stream. Safe from any thread, and for as long as the sink is kept:
  // after the server stopped, events go nowhere.
  bridge::EventSink eventSink() const;

  // Ends the open streams and the server's threads; returns once they have ended.
  void stop();

 private:
  struct Running;
  explicit ServeServer(std::unique_ptr<Running> running);
  std::unique_ptr<Running> running_;
};

}  // namespace varnel::serve
