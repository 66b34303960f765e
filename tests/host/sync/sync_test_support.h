#pragma once
// What the exchange tests share: a small log service on 127.0.0.1, a laptop with its own data
// folder and domain thread, and a clock the test moves by hand.

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/bridge/dispatcher.h"
#include "host/store/local_records.h"
#include "host/sync/sync_commands.h"
#include "tests/support/scratch_folder.h"

namespace varnel::sync::testing {

using nlohmann::json;
using namespace std::chrono_literals;

inline constexpr const char* competition = "0b6c4c57-9d6e-4c35-8f3e-2a4f5b6c7d8e";

using varnel::testing::ScratchFolder;

class ManualClock {
 public:
  Instant now() const { return Instant{} + std::chrono::milliseconds(milliseconds_.load()); }
  void advance(std::chrono::milliseconds by) { milliseconds_ += by.count(); }
  SteadyClock function() {
    return [this] { return now(); };
  }

 private:
  std::atomic<std::int64_t> milliseconds_ = 3'600'000;
};

// The service's side of the exchange, as little as the tests need: one append-only log per
// competition; a version whose id it holds already counts as taken and is not stored twice;
// `next` is the length of the log; versions whose key begins with a refused prefix are refused.
class LogServer {
 public:
  ~LogServer() { stop(); }

  // The first start picks a free port; later starts listen on the same one again.
  void start() {
    server_ = std::make_unique<httplib::Server>();
    server_->Post(R"(/competitions/([^/]+)/log)",
                  [this](const httplib::Request& request, httplib::Response& response) { answer(request, response); });
    if (port_ == 0) {
      port_ = server_->bind_to_any_port("127.0.0.1");
    } else {
      ASSERT_TRUE(server_->bind_to_port("127.0.0.1", port_));
    }
    ASSERT_GT(port_, 0);
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // A stop() before the accept loop runs would be lost, and the thread never end.
    for (int wait = 0; wait < 5000 && !server_->is_running(); ++wait) std::this_thread::sleep_for(1ms);
  }

  void stop() {
    releaseAnswers();
    if (!server_) return;
    server_->stop();
    thread_.join();
    server_.reset();
  }

  int port() const { return port_; }

  void refuseKeysStartingWith(std::string prefix) {
    std::lock_guard lock(mutex_);
    refusedPrefix_ = std::move(prefix);
  }
  void setEvents(json events) {
    std::lock_guard lock(mutex_);
    events_ = std::move(events);
  }
  // Requests wait, unanswered, until releaseAnswers().
  void holdAnswers() {
    std::lock_guard lock(mutex_);
    holding_ = true;
  }
  void releaseAnswers() {
    {
      std::lock_guard lock(mutex_);
      holding_ = false;
    }
    released_.notify_all();
  }

  std::size_t requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // Every id sent to the service, repeats included.
  std::vector<std::string> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  std::size_t logSize(const std::string& id) const {
    std::lock_guard lock(mutex_);
    const auto found = logs_.find(id);
    return found == logs_.end() ? 0 : found->second.size();
  }

  // A transport that posts to this server, for every competition.
  TransportFactory transports() const {
    return [port = port_](const std::string& id, const std::optional<std::string>&) -> LogTransport {
      return [port, path = "/competitions/" + id + "/log"](const nlohmann::ordered_json& request) -> LogResult {
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(2);
        client.set_read_timeout(20);
        auto response = client.Post(path.c_str(), request.dump(), "application/json");
        if (!response) return NetworkFailure{httplib::to_string(response.error())};
        return LogResponse{response->status, json::parse(response->body, nullptr, false)};
      };
    };
  }

 private:
  void answer(const httplib::Request& request, httplib::Response& response) {
    std::unique_lock lock(mutex_);
    ++requests_;
    released_.wait_for(lock, 20s, [this] { return !holding_; });
    const auto body = json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body["entries"].is_array() || !body["after"].is_number_unsigned()) {
      response.status = 400;
      return;
    }
    auto& log = logs_[request.matches[1]];
    auto& held = ids_[request.matches[1]];
    json refused = json::array();
    for (const auto& entry : body["entries"]) {
      const auto id = entry.value("id", std::string());
      received_.push_back(id);
      if (!refusedPrefix_.empty() && entry.value("key", std::string()).starts_with(refusedPrefix_)) {
        refused.push_back(id);
      } else if (held.insert(id).second) {
        log.push_back(entry);
      }
    }
    const auto after = std::min<std::size_t>(body["after"].get<std::size_t>(), log.size());
    json answer{{"entries", json(std::vector<json>(log.begin() + static_cast<std::ptrdiff_t>(after), log.end()))},
                {"next", log.size()},
                {"refused", refused}};
    if (!events_.is_null()) answer["events"] = events_;
    response.set_content(answer.dump(), "application/json");
  }

  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::map<std::string, std::vector<json>> logs_;
  std::map<std::string, std::set<std::string>> ids_;
  std::vector<std::string> received_;
  std::size_t requests_ = 0;
  std::string refusedPrefix_;
  json events_;
  bool holding_ = false;
  int port_ = 0;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
};

// One laptop: its data folder (with an account signed in, or nobody), its page commands on a
// domain thread of their own, and the host events it sent to its pages.
class Laptop {
 public:
  // Without transports, the laptop's log goes where the program's own goes: to the device itself
  // while nobody is signed in.
  Laptop(const std::string& name, std::optional<std::string> account, std::optional<TransportFactory> transports,
         ManualClock& clock, std::chrono::milliseconds period = 1h)
      : folder_(name) {
    if (!transports) transports = deviceOrOnline(folder_.path());
    if (account) {
      auto records = std::get<store::LocalRecords>(store::LocalRecords::open(folder_.path()));
      EXPECT_FALSE(store::failed(
          records.write(store::localKeys::account, json{{"id", *account}, {"name", "Organiser"}}.dump())));
    }
    bridge::CommandTable table;
    addSyncCommands(table, store::StoreSettings{folder_.path()}, SyncSettings{std::move(*transports), clock.function(), period},
                    link_);
    dispatcher_ = std::make_unique<bridge::Dispatcher>(std::move(table));
    onDomain_.emplace(link_->attach(*dispatcher_));
    toPages_.emplace(link_->attach([this](std::string_view event, const nlohmann::ordered_json& payload) {
      std::lock_guard lock(eventsMutex_);
      events_.push_back({std::string(event), json::parse(payload.dump())});
    }));
  }

  const std::filesystem::path& folder() const { return folder_.path(); }

  std::future<bridge::Outcome> callLater(const std::string& command, json args) {
    auto promise = std::make_shared<std::promise<bridge::Outcome>>();
    auto future = promise->get_future();
    dispatcher_->post(command, std::move(args), [promise](bridge::Outcome outcome) { promise->set_value(outcome); });
    return future;
  }
  bridge::Outcome call(const std::string& command, json args) {
    auto future = callLater(command, std::move(args));
    EXPECT_EQ(future.wait_for(30s), std::future_status::ready) << command;
    return future.get();
  }
  json answer(const std::string& command, json args) {
    auto outcome = call(command, std::move(args));
    if (const auto* refusal = std::get_if<bridge::Refusal>(&outcome)) {
      ADD_FAILURE() << command << " refused: " << refusal->text;
      return nullptr;
    }
    return json::parse(std::get<bridge::Answer>(outcome).dump());
  }
  std::string refusal(const std::string& command, json args) {
    auto outcome = call(command, std::move(args));
    if (!std::holds_alternative<bridge::Refusal>(outcome)) {
      ADD_FAILURE() << command << " answered " << std::get<bridge::Answer>(outcome).dump();
      return {};
    }
    return std::get<bridge::Refusal>(outcome).text;
  }

  // Opens the competition and lets the exchange that opening starts finish.
  std::int64_t open() {
    const auto handle = answer("store_open", {{"competition", competition}})["handle"].get<std::int64_t>();
    settle(handle);
    return handle;
  }
  // Stores a batch, then waits for the exchange that it starts.
  void write(std::int64_t handle, json batch) {
    answer("store_write", {{"handle", handle}, {"batch", std::move(batch)}});
    settle(handle);
  }
  // Waits until no exchange of the store is running.
  json settle(std::int64_t handle) {
    for (int attempt = 0; attempt < 3000; ++attempt) {
      auto status = answer("store_status", {{"handle", handle}});
      if (!status.is_object() || !status["running"].get<bool>()) return status;
      std::this_thread::sleep_for(10ms);
    }
    ADD_FAILURE() << "the exchange never finished";
    return nullptr;
  }

  std::vector<std::pair<std::string, json>> events() {
    std::lock_guard lock(eventsMutex_);
    return events_;
  }

 private:
  // In this order so that the pages and the domain thread are let go of first, and the folder last.
  ScratchFolder folder_;
  std::mutex eventsMutex_;
  std::vector<std::pair<std::string, json>> events_;
  std::shared_ptr<DomainLink> link_ = std::make_shared<DomainLink>();
  std::unique_ptr<bridge::Dispatcher> dispatcher_;
  std::optional<DomainLink::Attachment> onDomain_;
  std::optional<DomainLink::Attachment> toPages_;
};

}  // namespace varnel::sync::testing
