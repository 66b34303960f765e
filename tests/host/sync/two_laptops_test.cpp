// Two laptops of one organiser work apart on the same competition, then meet through the log
// service: they end up with the same facts and the same disagreement, which a choice on either
// side settles on both.

#include <cstdint>
#include <set>

#include "tests/host/sync/sync_test_support.h"

namespace varnel::sync::testing {
namespace {

json batchOf(std::initializer_list<std::pair<std::string, json>> pairs) {
  json batch = json::array();
  for (const auto& [key, value] : pairs) batch.push_back({{"key", key}, {"value", value}});
  return batch;
}

// The questions the event page asks about event E's disagreements on that laptop.
json clashesOf(Laptop& laptop, std::int64_t handle) {
  return laptop.answer("event_view", {{"handle", handle}, {"event", "E"}})["parts"]["clashes"]["value"]["clashes"];
}

TEST(SyncTwoDevices, editsMadeApartMeetAsOneClashThatAChoiceOnEitherSideSettlesForBoth) {
  LogServer server;
  server.start();
  server.stop();  // the service is out of reach while the laptops work
  ManualClock clock;
  Laptop first("first", "u1", server.transports(), clock);
  Laptop second("second", "u1", server.transports(), clock);
  const auto a = first.open();
  const auto b = second.open();

  const std::string bout = "event/E/bout/D1/f1:f2";
  const json firstScore{{"hits", {5, 3}}, {"winner", 0}};
  const json secondScore{{"hits", {3, 5}}, {"winner", 1}};
  first.write(a, batchOf({{"event/E/fencer/f1", {{"name", "Jean DUPONT"}}},
                          {"event/E/fencer/f2", {{"name", "Anna ROSSI"}}}}));
  first.write(a, batchOf({{bout, firstScore}}));
  second.write(b, batchOf({{bout, secondScore}, {"event/E/present/f1", true}}));

  // Offline: everything waits to be sent, and an attempt inside the wait sends nothing.
  const auto offline = first.answer("store_status", {{"handle", a}});
  EXPECT_EQ(offline["waiting"], 3);
  EXPECT_TRUE(offline["problem"].is_string());
  EXPECT_EQ(first.refusal("store_sync", {{"handle", a}}), "Waiting to retry the log");
  EXPECT_EQ(server.requests(), 0u);

  server.start();
  clock.advance(61s);
  for (auto* laptop : {&first, &second, &first}) {
    const auto handle = laptop == &first ? a : b;
    const auto status = laptop->answer("store_sync", {{"handle", handle}});
    EXPECT_EQ(status["waiting"], 0);
    EXPECT_TRUE(status["problem"].is_null());
  }
  EXPECT_EQ(first.answer("store_facts", {{"handle", a}}), second.answer("store_facts", {{"handle", b}}));
  const auto clash = clashesOf(first, a);
  ASSERT_EQ(clash.size(), 1u);
  EXPECT_EQ(clash[0]["key"], bout);
  EXPECT_EQ(clash[0]["heads"].size(), 2u);
  EXPECT_EQ(clash, clashesOf(second, b));

  // The organiser picks the first laptop's score on the second laptop.
  second.write(b, batchOf({{bout, firstScore}}));
  second.answer("store_sync", {{"handle", b}});
  first.answer("store_sync", {{"handle", a}});
  for (auto* laptop : {&first, &second}) {
    const auto handle = laptop == &first ? a : b;
    EXPECT_EQ(clashesOf(*laptop, handle), json::array());
    EXPECT_EQ(laptop->answer("store_facts", {{"handle", handle}, {"prefix", bout}})[bout], firstScore);
  }

  // Each version reached the service once: what came back from it was never sent to it again.
  const auto received = server.received();
  EXPECT_EQ(std::set<std::string>(received.begin(), received.end()).size(), received.size());
  EXPECT_EQ(server.logSize(competition), 6u);

  bool broughtIn = false;
  for (const auto& [event, payload] : first.events()) {
    if (event == "store_synced" && payload["merged"].get<int>() > 0) broughtIn = true;
  }
  EXPECT_TRUE(broughtIn) << "the first laptop's pages were never told of the second laptop's versions";
}

}  // namespace
}  // namespace varnel::sync::testing
