/*
 * Gives each test its own running service and helpers that act as its client. SetUp makes a data
 * directory named from the process id and the test's name, opens the server with a clock read from
 * an atomic millisecond counter and a sink that files each sign-in code under its address, then
 * runs serve on a second thread. TearDown stops the server, joins that thread and deletes the
 * directory, in that order. The request helpers prefix /api, attach a bearer token when one is
 * given and turn any result into an Answer.
 */
#pragma once
// A service on an ephemeral loopback port over a fresh data directory, with a clock the test
// moves and the sign-in codes caught instead of printed.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "service/server.h"

namespace varnel::online::testing {

// Status 0 with a null body means the request got no answer at all; a body that is not JSON
// becomes a discarded value instead of throwing.
struct Answer {
  int status = 0;
  nlohmann::json body;
};

class ServiceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("varnel-service-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes anything left at that name so each test starts from an empty directory.
    std::filesystem::remove_all(directory_);
    ServerOptions options;
    options.dataDirectory = directory_;
    // The server is given this clock, so advance changes the time it sees on every later request.
    options.clock = [this] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(now_.load())); };
    // Called on the server's thread, hence the lock shared with lastCode and codesSent.
    options.codeSink = [this](const std::string& email, const std::string& code) {
      std::scoped_lock lock(codesMutex_);
      codes_[email].push_back(code);
    };
    auto opened = Server::open(options);
    // A failed open fails the test and returns from SetUp with server_ and thread_ empty, which
    // TearDown checks for.
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Server>>(opened));
    server_ = std::move(std::get<std::unique_ptr<Server>>(opened));
    // serve blocks until stop is called, so it runs on its own thread while the test makes
    // requests.
    thread_ = std::thread([this] { server_->serve(); });
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }

  // Stopping first lets the blocked serve return so the join can finish, and the server is
  // destroyed only after its thread has ended.
  void TearDown() override {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
    std::filesystem::remove_all(directory_);
  }

  void advance(std::chrono::milliseconds step) { now_ += step.count(); }

  // The address a client reaches the service at, as the program's --service takes it.
  std::string base() const { return "http://127.0.0.1:" + std::to_string(server_->port()); }

  std::string lastCode(const std::string& email) {
    std::scoped_lock lock(codesMutex_);
    // codes_[email] inserts an empty list for an address never asked for, which then gives the
    // empty string.
    const auto& sent = codes_[email];
    return sent.empty() ? std::string() : sent.back();
  }
  std::vector<std::string> codesSent(const std::string& email) {
    std::scoped_lock lock(codesMutex_);
    return codes_[email];
  }
  int port() const { return server_->port(); }

  static Answer answerOf(const httplib::Result& result) {
    if (!result) return {};
    // Parsing without exceptions turns a non-JSON body into a discarded value rather than ending
    // the test.
    return {result->status, nlohmann::json::parse(result->body, nullptr, false)};
  }

  static httplib::Headers bearer(const std::string& token) { return {{"authorization", "Bearer " + token}}; }

  Answer postJson(const std::string& path, const nlohmann::json& body, const std::string& token = {}) {
    return answerOf(client_->Post(("/api" + path).c_str(), token.empty() ? httplib::Headers{} : bearer(token),
                                  body.dump(), "application/json"));
  }
  Answer postForm(const std::string& path, const httplib::Params& form, const std::string& token) {
    return answerOf(client_->Post(("/api" + path).c_str(), bearer(token), form));
  }
  Answer get(const std::string& path, const std::string& token = {}) {
    return answerOf(client_->Get(("/api" + path).c_str(), token.empty() ? httplib::Headers{} : bearer(token)));
  }
  Answer patchJson(const std::string& path, const nlohmann::json& body, const std::string& token) {
    return answerOf(client_->Patch(("/api" + path).c_str(), bearer(token), body.dump(), "application/json"));
  }

  // Signs the address in and gives the token.
  std::string signIn(const std::string& email) {
    EXPECT_EQ(postJson("/sign-in", {{"email", email}}).status, 200);
    const auto confirmed = postJson("/sign-in/code", {{"email", email}, {"code", lastCode(email)}});
    EXPECT_EQ(confirmed.status, 200) << confirmed.body.dump();
    // If confirmation failed the token falls back to empty, so later calls answer 401 instead of
    // this throwing.
    return confirmed.body.value("token", "");
  }

  std::filesystem::path directory_;
  std::unique_ptr<httplib::Client> client_;

 private:
  // 2026-03-01T00:00:00Z
  std::atomic<std::int64_t> now_{1'772'323'200'000};
  std::mutex codesMutex_;
  std::map<std::string, std::vector<std::string>> codes_;
  std::unique_ptr<Server> server_;
  std::thread thread_;
};

}  // namespace varnel::online::testing
