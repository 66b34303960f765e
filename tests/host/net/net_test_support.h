/*
 * Gives the service client tests a loopback HTTP server built on cpp-httplib that records every
 * request and answers from a table of canned answers, plus helpers that sign a data folder in,
 * open a ServiceClient and unwrap store results. StandInService starts listening on its own thread
 * in its constructor and stops in stop or its destructor. Tests call answer and seen from their
 * own thread while the server thread runs the handler, so one mutex guards both the answer table
 * and the request log. signIn writes the same token and account records that the client later
 * reads.
 */
#pragma once
// What the service client tests share: a data folder of their own and a stand-in for the online
// service on 127.0.0.1 that records every request it gets.

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/net/service_client.h"
#include "host/store/local_records.h"
#include "tests/support/scratch_folder.h"

namespace varnel::net::testing {

using varnel::testing::ScratchFolder;

// One recorded request, copied under the lock so tests can read it after the server thread has
// moved on.
struct SeenRequest {
  std::string method;
  std::string path;
  std::string authorization;
  std::string contentType;
  std::string body;
  // Filled from httplib's params, so it holds query-string parameters of a GET as well as the
  // fields of a form body.
  std::multimap<std::string, std::string> fields;  // a form body, decoded
};

// Defaults to a 200 with an empty JSON object, so a test only spells out what differs.
struct CannedAnswer {
  int status = 200;
  std::string body = "{}";
  std::string contentType = "application/json";
};

// Answers every request under /api from `answers` by method and path ("GET /me"); anything else
// is a 404. Answers can be changed while it runs.
class StandInService {
 public:
  StandInService() {
    server_.set_tcp_nodelay(true);
    auto handle = [this](const httplib::Request& request, httplib::Response& response) {
      // The whole handler runs under the lock, so a request is recorded and answered against one
      // consistent answer table even if a test swaps an answer mid-run.
      std::lock_guard lock(mutex_);
      SeenRequest seen{request.method, request.path, request.get_header_value("authorization"),
                       request.get_header_value("content-type"), request.body, {}};
      for (const auto& [name, value] : request.params) seen.fields.emplace(name, value);
      seen_.push_back(seen);
      // The client puts its requests under /api while answers are keyed without it, so "GET /me"
      // matches a request for /api/me; a path without the prefix is looked up as it came.
      const auto path = request.path.starts_with("/api") ? request.path.substr(4) : request.path;
      const auto found = answers_.find(request.method + " " + path);
      // An unmatched request still gets a JSON body, a 404 with gone set, so client code that
      // parses the body is exercised too.
      const auto answer = found == answers_.end() ? CannedAnswer{404, R"({"gone":true})"} : found->second;
      response.status = answer.status;
      response.set_content(answer.body, answer.contentType.c_str());
    };
    // One catch-all pattern for GET, POST and PATCH sends every path of those methods to the same
    // handler; only these three methods reach it.
    for (const auto* pattern : {R"(/.*)"}) {
      server_.Get(pattern, handle);
      server_.Post(pattern, handle);
      server_.Patch(pattern, handle);
    }
    // Binds to a free port on loopback so parallel tests do not collide; port_ feeds base().
    port_ = server_.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks, so it runs on its own thread; the constructor then spins until the
    // server runs, so a request made right after construction is served.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  // The destructor shares stop with the tests, which call it early to make the service vanish; a
  // second call stops the server again and skips the join because the thread is no longer
  // joinable.
  ~StandInService() { stop(); }

  void stop() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  // Has no /api suffix; the client adds that, as the recorded paths show.
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Replaces any earlier answer for the same method and path, which is how tests change a route's
  // behaviour between calls.
  void answer(const std::string& methodAndPath, CannedAnswer answer) {
    std::lock_guard lock(mutex_);
    answers_[methodAndPath] = std::move(answer);
  }

  // Returns a copy taken under the lock, so the caller's vector does not change as later requests
  // arrive.
  std::vector<SeenRequest> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, CannedAnswer> answers_;
  std::vector<SeenRequest> seen_;
};

// The account record signIn stores; its id is what the client's per-account cache keys use in the
// tests.
inline constexpr const char* accountJson = R"({"id":"acc-1","name":"Ana Núñez","email":"ana@example.org"})";
// Tests search every page-visible output for this token to show it never leaves the device's
// records.
inline constexpr const char* secretToken = "tok-5ecret-71d2";

// Stores an account and its token as a completed sign-in would.
inline void signIn(const std::filesystem::path& dataDir) {
  // std::get throws if the records cannot be opened; the ASSERT_FALSE lines only return from
  // signIn, not from the calling test.
  auto records = std::get<store::LocalRecords>(store::LocalRecords::open(dataDir));
  ASSERT_FALSE(store::failed(records.write(store::localKeys::token, secretToken)));
  ASSERT_FALSE(store::failed(records.write(store::localKeys::account, accountJson)));
}

// Throws bad_variant_access if the client fails to open, which ends the calling test.
inline ServiceClient openClient(const std::filesystem::path& dataDir, std::optional<std::string> base) {
  return std::get<ServiceClient>(ServiceClient::open(ServiceContext{.dataDir = dataDir, .base = std::move(base)}));
}

// On a failure it records the failure text and then std::get throws, ending the test. It returns a
// reference into the result, so callers passing a temporary copy it with auto before the full
// expression ends.
template <typename Value>
const Value& valueOf(const store::Result<Value>& result) {
  if (const auto* failure = std::get_if<store::Failure>(&result)) ADD_FAILURE() << "failed: " << failure->text;
  return std::get<Value>(result);
}

// Gives "(no failure)" when the result holds a value, so an EXPECT_EQ against a failure text
// prints a readable mismatch.
inline std::string failureOf(const auto& result) {
  const auto* failure = std::get_if<store::Failure>(&result);
  return failure ? failure->text : "(no failure)";
}

}  // namespace varnel::net::testing
