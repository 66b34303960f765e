// Arbitrary bytes as the body of a request to varnel-service, running for real on loopback over a
// data folder of its own: the first byte picks the route and how the body is sent (JSON or a
// form), the rest is the body. The service answers every one with a JSON object, and stays up.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "service/server.h"

namespace {

using namespace varnel;

void require(bool condition) {
  if (!condition) std::abort();
}

constexpr std::string_view competition = "0b6c4c57-9d6e-4c35-8f3e-2a4f5b6c7d8e";

struct Running {
  Running() {
    folder = std::filesystem::temp_directory_path() / ("varnel-service-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    online::ServerOptions options;
    options.dataDirectory = folder;
    options.codeSink = [this](const std::string&, const std::string& sent) {
      std::scoped_lock lock(mutex);
      code = sent;
    };
    auto opened = online::Server::open(options);
    require(std::holds_alternative<std::unique_ptr<online::Server>>(opened));
    server = std::move(std::get<std::unique_ptr<online::Server>>(opened));
    thread = std::thread([this] { server->serve(); });
    client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    for (int wait = 0; wait < 500 && !client->Get("/api/lookup/x"); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));

    require(client->Post("/api/sign-in", R"({"email":"fuzz@club.fr"})", "application/json")->status == 200);
    std::string sent;
    {
      std::scoped_lock lock(mutex);
      sent = code;
    }
    const auto confirmed = client->Post("/api/sign-in/code", nlohmann::json{{"email", "fuzz@club.fr"}, {"code", sent}}.dump(),
                                        "application/json");
    token = nlohmann::json::parse(confirmed->body)["token"].get<std::string>();
    // The competition the log and machines routes reach.
    client->Post(("/api/competitions/" + std::string(competition) + "/log").c_str(), bearer(), R"({"after":0})",
                 "application/json");
  }
  ~Running() {
    server->stop();
    thread.join();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  httplib::Headers bearer() const { return {{"authorization", "Bearer " + token}}; }

  std::filesystem::path folder;
  std::mutex mutex;
  std::string code;
  std::string token;
  std::unique_ptr<online::Server> server;
  std::thread thread;
  std::unique_ptr<httplib::Client> client;
};

Running& running() {
  static Running shared;
  return shared;
}

struct Route {
  const char* method;
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string id(competition);
  const Route routes[] = {
      {"POST", "/api/competitions/" + id + "/log"}, {"POST", "/api/competitions/" + id + "/machines"},
      {"POST", "/api/competitions"},                {"POST", "/api/competitions/" + id},
      {"POST", "/api/venues"},                      {"PATCH", "/api/me"},
      {"POST", "/api/sign-in/code"},                {"POST", "/api/payouts"},
  };
  const auto& route = routes[data[0] % std::size(routes)];
  const bool asForm = (data[0] / std::size(routes)) % 2 == 1;
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  const char* type = asForm ? "application/x-www-form-urlencoded" : "application/json";

  auto& service = running();
  const auto answer = std::string_view(route.method) == "PATCH"
                          ? service.client->Patch(route.path.c_str(), service.bearer(), body, type)
                          : service.client->Post(route.path.c_str(), service.bearer(), body, type);
  require(static_cast<bool>(answer));
  require(nlohmann::json::parse(answer->body, nullptr, false).is_object());
  return 0;
}
