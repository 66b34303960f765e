// A version nested tens of thousands of levels deep, posted to the real varnel-service for a
// competition, once crashed every signed-in device that opened the competition, at every start.
// Now the service refuses it; what an earlier service took is passed over when answering, or left
// out by the device; either way the other versions merge and the exchange moves past it.
#include <sqlite3.h>

#include "host/net/service_transports.h"
#include "tests/host/sync/sync_test_support.h"
#include "tests/service/service_fixture.h"

namespace varnel::sync::testing {
namespace {

using NestedEntry = online::testing::ServiceFixture;

std::string nested(std::size_t depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

std::string entryText(const std::string& id, const std::string& key, const std::string& valueText) {
  return R"({"id":")" + id + R"(","key":")" + key + R"(","value":)" + valueText + R"(,"replaces":[],"at":""})";
}

// Rows as an earlier service, which took any nesting, would have kept them.
void storeDirectly(const std::filesystem::path& serviceFolder, const std::vector<std::pair<std::string, std::string>>& rows) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open((serviceFolder / "service.sqlite").c_str(), &raw), SQLITE_OK);
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> database(raw, sqlite3_close);
  sqlite3_busy_timeout(raw, 5000);
  for (const auto& [id, text] : rows) {
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "INSERT INTO log (competition, id, key, entry) VALUES (?1, ?2, 'event/e/deep', ?3)", -1,
                                 &statement, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(statement, 1, competition, -1, SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 3, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(raw);
    sqlite3_finalize(statement);
  }
}

TEST_F(NestedEntry, isRefusedOrLeftOutWhileTheOtherVersionsMergeAndTheExchangeMovesPast) {
  const auto token = signIn("owner@club.fr");
  const auto account = get("/me", token).body["id"].get<std::string>();
  const std::string logPath = std::string("/api/competitions/") + competition + "/log";
  const auto post = [&](const std::string& entries) {
    return answerOf(client_->Post(logPath.c_str(), bearer(token), R"({"after":0,"entries":[)" + entries + "]}",
                                  "application/json"));
  };
  ASSERT_EQ(post(entryText("other.d/000001", "event/e/note/a", "1")).status, 200);

  // The attack as it was made: one version nested 40 000 levels among good ones.
  const auto attack = post(entryText("other.d/000002", "event/e/note/b", "2") + "," +
                           entryText("other.d/000003", "event/e/note/x", nested(40'000)));
  EXPECT_EQ(attack.status, 400);
  EXPECT_EQ(attack.body["problem"], "The data is nested too deeply");

  // Taken by an earlier service: one nested past any JSON it now reads, and one that it still
  // reads but whose place in the answer nests past what the device reads.
  storeDirectly(directory_, {{"other.d/000004", entryText("other.d/000004", "event/e/deep", nested(40'000))},
                             {"other.d/000005", entryText("other.d/000005", "event/e/deep", nested(62))}});
  ASSERT_EQ(post(entryText("other.d/000006", "event/e/note/c", "3")).status, 200);

  ManualClock clock;
  auto deviceFolder = std::make_shared<std::filesystem::path>();
  auto cursors = std::make_shared<std::vector<json>>();  // each request's `after`, on the worker thread
  TransportFactory online = [deviceFolder, cursors, base = base()](const std::string& id,
                                                                   const std::optional<std::string>& signedIn) {
    auto transport = net::logTransports(net::ServiceContext{.dataDir = *deviceFolder, .base = base})(id, signedIn);
    return LogTransport([transport, cursors](const nlohmann::ordered_json& request) {
      cursors->push_back(json::parse(request["after"].dump()));
      return transport(request);
    });
  };
  Laptop laptop("nested", account, online, clock);
  *deviceFolder = laptop.folder();
  {
    auto records = std::get<store::LocalRecords>(store::LocalRecords::open(laptop.folder()));
    ASSERT_FALSE(store::failed(records.write(store::localKeys::token, token)));
  }

  const auto handle = laptop.open();
  const auto status = laptop.settle(handle);
  EXPECT_TRUE(status["problem"].is_null()) << status.dump();
  EXPECT_EQ(laptop.answer("store_facts", {{"handle", handle}}), json({{"event/e/note/a", 1}, {"event/e/note/c", 3}}));

  // The next exchange starts after the last version the service holds: none is fetched again.
  laptop.answer("store_sync", {{"handle", handle}});
  ASSERT_EQ(cursors->size(), 2u);
  EXPECT_EQ(cursors->at(0), 0);
  EXPECT_EQ(cursors->at(1), 4) << "the service holds four versions, numbered from 1";
}

}  // namespace
}  // namespace varnel::sync::testing
