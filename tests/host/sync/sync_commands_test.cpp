#include <algorithm>
#include <set>

#include "host/store/local_lists.h"
#include "tests/host/sync/sync_test_support.h"

namespace varnel::sync::testing {
namespace {

// A store_write batch of one pair: onePair("k", true) gives [{"key":"k","value":true}].
json onePair(const std::string& key, json value) { return json::array({{{"key", key}, {"value", std::move(value)}}}); }

TEST(SyncCommands, callersDuringARunningExchangeShareIt) {
  LogServer server;
  server.start();
  ManualClock clock;
  Laptop laptop("shared", "u1", server.transports(), clock);
  const auto handle = laptop.open();
  // open() settles the exchange that opening starts, so it is the only request so far.
  ASSERT_EQ(server.requests(), 1u);

  server.holdAnswers();
  std::vector<std::future<bridge::Outcome>> callers;
  // With answers held, the first caller starts an exchange that stays running; the other two must
  // join it rather than start their own.
  for (int caller = 0; caller < 3; ++caller) callers.push_back(laptop.callLater("store_sync", {{"handle", handle}}));
  // Commands run in order, so once this answers all three callers have asked.
  EXPECT_TRUE(laptop.answer("store_status", {{"handle", handle}})["running"].get<bool>());
  server.releaseAnswers();

  for (auto& caller : callers) {
    ASSERT_EQ(caller.wait_for(30s), std::future_status::ready);
    EXPECT_FALSE(bridge::refused(caller.get()));
  }
  // Opening made the first request and all three callers were answered by one more; a second
  // exchange for them would make it 3.
  EXPECT_EQ(server.requests(), 2u);
}

// Two handles on one competition share its store and its exchange: one request per exchange, a
// `store_synced` event for each handle, and the exchange lives on until the last handle closes.
TEST(SyncCommands, handlesOnOneStoreShareItsExchange) {
  LogServer server;
  server.start();
  ManualClock clock;
  Laptop laptop("two-handles", "u1", server.transports(), clock);
  const auto first = laptop.open();
  const auto second = laptop.open();
  const auto before = server.requests();
  laptop.write(first, onePair("event/E/present/f1", true));
  EXPECT_EQ(server.requests(), before + 1);
  // The write went through the first handle, yet the second sees nothing waiting, so both read one
  // store.
  EXPECT_EQ(laptop.answer("store_status", {{"handle", second}})["waiting"], 0);

  std::set<std::int64_t> told;
  for (const auto& [name, payload] : laptop.events()) {
    if (name == "store_synced") told.insert(payload["handle"].get<std::int64_t>());
  }
  EXPECT_EQ(told, (std::set<std::int64_t>{first, second}));

  laptop.answer("store_close", {{"handle", first}});
  EXPECT_FALSE(bridge::refused(laptop.call("store_sync", {{"handle", second}})));
  // The closed handle is forgotten while the store and its exchange live on for the second.
  EXPECT_EQ(laptop.call("store_sync", {{"handle", first}}), bridge::Outcome(bridge::Refusal{"Unknown store"}));
}

TEST(SyncCommands, aRefusedVersionIsCountedWhileCurrentAndNeverSentAgain) {
  LogServer server;
  server.start();
  server.refuseKeysStartingWith("event/LOCKED/");
  ManualClock clock;
  Laptop laptop("refused", "u1", server.transports(), clock);
  const auto handle = laptop.open();

  laptop.write(handle, onePair("event/LOCKED/present/f1", true));
  laptop.write(handle, onePair("event/E/present/f1", true));
  auto status = laptop.answer("store_sync", {{"handle", handle}});
  // The refused version counts as refused, not waiting, so it is not queued for another try.
  EXPECT_EQ(status["refused"], 1);
  EXPECT_EQ(status["waiting"], 0);
  laptop.answer("store_sync", {{"handle", handle}});

  const auto received = server.received();
  ASSERT_FALSE(received.empty());
  // Opening sent nothing, so the first id the service saw is the refused version's; seen once, it
  // was not resent by the later exchanges.
  EXPECT_EQ(std::count(received.begin(), received.end(), received.front()), 1);

  // Typed again, the old version is no longer current; the new one is refused in its turn.
  laptop.write(handle, onePair("event/LOCKED/present/f1", false));
  EXPECT_EQ(laptop.answer("store_status", {{"handle", handle}})["refused"], 1);
}

TEST(SyncCommands, anOpenStoreExchangesByItselfOnceTheServiceIsBack) {
  LogServer server;
  server.start();
  // Starting then stopping fixes the port, so the later start listens where the transport already
  // points.
  server.stop();
  ManualClock clock;
  Laptop laptop("timer", "u1", server.transports(), clock, 20ms);
  const auto handle = laptop.open();
  laptop.write(handle, onePair("event/E/present/f1", true));
  // With the service down the exchange failed, and the version stays waiting.
  EXPECT_EQ(laptop.answer("store_status", {{"handle", handle}})["waiting"], 1);

  server.start();
  // Only the manual clock moves; the loop then waits up to about 10 s of real time for the version
  // to reach the service.
  clock.advance(61s);
  for (int wait = 0; wait < 1000 && server.logSize(competition) == 0; ++wait) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(server.logSize(competition), 1u);
  const auto status = laptop.settle(handle);
  EXPECT_EQ(status["waiting"], 0);
  EXPECT_TRUE(status["problem"].is_null());
}

TEST(SyncCommands, withNobodySignedInTheDeviceAnswersTheLogItself) {
  ManualClock clock;
  Laptop laptop("device", std::nullopt, std::nullopt, clock);
  {
    auto records = std::get<store::LocalRecords>(store::LocalRecords::open(laptop.folder()));
    const auto competitions = nlohmann::ordered_json::parse(std::string(R"([{"id": ")") + competition +
                                                           R"(", "name": "Open", "events": [{"id": "e1"}, {"id": "e2"}]}])");
    // The device's own competition list, with events e1 and e2; with nobody signed in the status's
    // events match it.
    ASSERT_FALSE(store::failed(store::writeCompetitions(records, competitions)));
  }
  const auto handle = laptop.open();
  laptop.write(handle, onePair("event/e1/present/f1", true));
  const auto status = laptop.answer("store_sync", {{"handle", handle}});
  EXPECT_EQ(status["waiting"], 0);
  EXPECT_EQ(status["events"], json({"e1", "e2"}));
  EXPECT_TRUE(status["problem"].is_null());

  // A competition that is not one of the device's own is "gone" for the device.
  const auto elsewhere = laptop.answer("store_open", {{"competition", "1b6c4c57-9d6e-4c35-8f3e-2a4f5b6c7d8e"}});
  EXPECT_EQ(laptop.settle(elsewhere["handle"])["problem"], "The log answered 404");
}

TEST(SyncCommands, refusesWhatItCannotDoAndAnswersCallersOfAStoreClosedMidExchange) {
  LogServer server;
  server.start();
  ManualClock clock;
  Laptop laptop("refusals", "u1", server.transports(), clock);
  EXPECT_EQ(laptop.refusal("store_sync", {{"handle", "1"}}), "Malformed arguments for store_sync");
  // A handle given as a string, or an extra member, fails the argument check before any store is
  // looked up.
  EXPECT_EQ(laptop.refusal("store_status", {{"handle", 1}, {"more", 2}}), "Malformed arguments for store_status");
  EXPECT_EQ(laptop.refusal("store_sync", {{"handle", 99}}), "Unknown store");
  EXPECT_EQ(laptop.refusal("store_status", {{"handle", 99}}), "Unknown store");

  const auto handle = laptop.open();
  server.holdAnswers();
  auto caller = laptop.callLater("store_sync", {{"handle", handle}});
  // Closing while the held exchange runs must still answer the waiting caller, with the refusal a
  // closed handle gives.
  laptop.answer("store_close", {{"handle", handle}});
  ASSERT_EQ(caller.wait_for(30s), std::future_status::ready);
  const auto outcome = caller.get();
  ASSERT_TRUE(bridge::refused(outcome));
  EXPECT_EQ(std::get<bridge::Refusal>(outcome).text, "Unknown store");
  // Lets the held request finish; stop() in the destructor would release it too.
  server.releaseAnswers();
}

}  // namespace
}  // namespace varnel::sync::testing

namespace varnel::sync::testing {
namespace {

// An act is stored as store_write stores it: the exchange follows, and the answer's status is the
// one store_status gives at that moment.
TEST(SyncCommands, anEventActStartsTheExchangeAndAnswersItsStatus) {
  LogServer server;
  server.start();
  ManualClock clock;
  Laptop laptop("shared", "u1", server.transports(), clock);
  const auto handle = laptop.open();
  ASSERT_EQ(server.requests(), 1u);
  const std::string event = "3c9e7f1a-2b4d-4e6f-8a1c-5d7e9f0b2c4a";
  laptop.answer("store_write", {{"handle", handle}, {"batch", onePair("event/" + event + "/fencer/f1", {{"family", "Ng"}})}});
  // Settles the write's exchange so the count below is taken between exchanges.
  laptop.answer("store_sync", {{"handle", handle}});
  const auto requests = server.requests();

  server.holdAnswers();
  // Answers are held, so the act's exchange is still running when its status is read, and that
  // status matches a store_status asked right after.
  const auto acted = laptop.answer("event_act", {{"handle", handle}, {"event", event}, {"act", {{"act", "everyone_here"}}}});
  EXPECT_TRUE(acted["status"]["running"].get<bool>());
  EXPECT_EQ(acted["status"], laptop.answer("store_status", {{"handle", handle}}));
  server.releaseAnswers();
  // store_sync waits for that exchange, which must have posted at least once more.
  EXPECT_FALSE(bridge::refused(laptop.call("store_sync", {{"handle", handle}})));
  EXPECT_GT(server.requests(), requests);
}

}  // namespace
}  // namespace varnel::sync::testing
