#pragma once
// The HTTP side of the service: every request under /api, answered in JSON, one at a time
// against the database.

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "service/clock.h"
#include "service/database.h"
#include "service/lookups.h"
#include "service/server_secret.h"
#include "service/sign_in.h"

namespace httplib {
class Server;
}

namespace varnel::online {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port
  std::filesystem::path dataDirectory;
  Clock clock = [] { return std::chrono::system_clock::now(); };
  CodeSink codeSink;  // where sign-in codes go; required
  Lookups lookups;    // what /lookup/… answers from; empty answers without a file
};

class Server {
  struct Key {};

 public:
  // Opens the database and binds the port; `serve` then answers until `stop`.
  static std::variant<std::unique_ptr<Server>, OpenFailure> open(ServerOptions options);
  Server(Key, ServerOptions options, Database database, ServerSecret secret);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  int port() const { return port_; }
  void serve();
  // Safe from another thread; `serve` returns soon after.
  void stop();

 private:
  void route();

  ServerOptions options_;
  Database database_;
  ServerSecret secret_;
  std::unique_ptr<httplib::Server> http_;
  int port_ = 0;
};

}  // namespace varnel::online
