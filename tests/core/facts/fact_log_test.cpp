#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/facts/fact_log.h"
#include "core/facts/read_fact.h"

namespace varnel::facts {
namespace {

using nlohmann::json;

const std::string event = "e1";
const std::string key = "event/e1/present/f1";
const std::string at = "2025-03-01T09:30:00.000Z";

LogEntry entry(std::string id, std::string entryKey, json value, std::vector<std::string> replaces = {}) {
  return {std::move(id), std::move(entryKey), std::move(value), std::move(replaces), at};
}

std::vector<std::string> headIdsOf(const FactMap& map, std::string_view of) {
  std::vector<std::string> ids;
  for (const auto* head : map.heads(of)) ids.push_back(head->id);
  return ids;
}

std::vector<std::string_view> keysOf(const FactMap& map) {
  std::vector<std::string_view> keys;
  for (const auto& heads : map) keys.push_back(heads.key);
  return keys;
}

TEST(FactLog, WritesNumberTheDeviceSequenceAndReplaceTheCurrentHead) {
  FactLog log("local.aaaa0001");
  const auto first = log.write(key, true, at);
  const auto second = log.write(key, false, at);
  const auto other = log.write("event/e1/present/f2", true, at);

  EXPECT_EQ(first, entry("local.aaaa0001/000001", key, true));
  EXPECT_EQ(second, entry("local.aaaa0001/000002", key, false, {"local.aaaa0001/000001"}));
  EXPECT_TRUE(other.replaces.empty()) << "a version of another key replaces nothing";
  const auto map = log.read();
  EXPECT_EQ(headIdsOf(map, key), std::vector<std::string>{"local.aaaa0001/000002"});
  EXPECT_EQ(readFact(map, FactKind::Present, event, "f1"), json(false));
}

TEST(FactLog, SequenceContinuesAfterTheHighestOfThisDeviceOnly) {
  FactLog log("acct.dev00001");
  const std::vector<LogEntry> stored{
      entry("acct.dev00001/000007", key, true),
      entry("acct.dev00001/000003", "event/e1/present/f2", true),
      entry("acct.other001/000050", "event/e1/present/f3", true),
      entry("acct.dev00001x/000090", "event/e1/present/f4", true),  // a device whose id merely starts alike
  };
  log.merge(stored);
  EXPECT_EQ(log.counter(), 7u);
  EXPECT_EQ(log.write(key, false, at).id, "acct.dev00001/000008");
}

TEST(FactLog, SequencesPastSixDigitsKeepGrowing) {
  FactLog log("d");
  log.merge(std::vector{entry("d/999999", key, true)});
  EXPECT_EQ(log.write(key, false, at).id, "d/1000000");
}

TEST(FactLog, MergeAddsOnlyNewEntriesAndIsIdempotent) {
  FactLog source("a");
  source.write(key, true, at);
  source.write("event/e1/present/f2", true, at);
  const std::vector<LogEntry> sent(source.entries().begin(), source.entries().end());

  FactLog log("b");
  EXPECT_EQ(log.merge(sent), sent);
  EXPECT_TRUE(log.merge(sent).empty());
  std::vector<LogEntry> repeated{sent[1], entry("a/000003", key, false, {"a/000001"}), sent[0]};
  repeated.push_back(repeated[1]);  // a duplicate inside one answer is added once
  EXPECT_EQ(log.merge(repeated), std::vector<LogEntry>{repeated[1]});
  EXPECT_EQ(log.entries().size(), 3u);
  EXPECT_EQ(log.counter(), 0u) << "another device's numbers do not move this device's counter";
}

// Two devices change one key from the same starting point, and their versions reach a third
// device in either order: the same two heads, the lower id current, until one more write.
TEST(FactLog, ConcurrentVersionsAreAConflictWhateverTheOrderOfArrival) {
  const auto base = entry("a/000001", key, true);
  const auto fromA = entry("a/000002", key, false, {"a/000001"});
  const auto fromB = entry("b/000001", key, nullptr, {"a/000001"});
  const std::vector<std::vector<LogEntry>> arrivals{
      {base, fromA, fromB}, {fromB, fromA, base}, {fromA, base, fromB}};

  for (const auto& arrival : arrivals) {
    FactLog log("c");
    log.merge(arrival);
    const auto map = log.read();
    EXPECT_EQ(headIdsOf(map, key), (std::vector<std::string>{"a/000002", "b/000001"}));
    EXPECT_EQ(*map.current(key), json(false));
    const auto conflicts = conflictsOf(map, event);
    ASSERT_EQ(conflicts.size(), 1u) << "a removed head still counts towards the conflict";
    EXPECT_EQ(conflicts[0].key, key);
    EXPECT_TRUE(conflictsOf(map, "e2").empty());

    const auto settled = log.write(key, true, at);
    EXPECT_EQ(settled.replaces, (std::vector<std::string>{"a/000002", "b/000001"}));
    const auto after = log.read();
    EXPECT_EQ(headIdsOf(after, key), std::vector<std::string>{settled.id});
    EXPECT_TRUE(conflictsOf(after, event).empty());
  }
}

TEST(FactLog, CurrentValueAndFindAgreeWithTheMap) {
  FactLog log("c");
  std::vector<LogEntry> arrived{entry("b/000001", key, false, {"a/000001"}), entry("a/000001", key, true),
                                entry("a/000002", key, nullptr, {"a/000001"})};
  EXPECT_EQ(log.merge(std::move(arrived)).size(), 3u);
  const auto map = log.read();
  EXPECT_EQ(log.currentValue(key), map.current(key));
  EXPECT_TRUE(log.currentValue(key)->is_null());
  EXPECT_EQ(log.currentValue("event/e1/present/none"), nullptr);
  ASSERT_NE(log.find("b/000001"), nullptr);
  EXPECT_EQ(log.find("b/000001")->value, json(false));
  EXPECT_EQ(log.find("b/000002"), nullptr);
}

TEST(FactLog, RemovedFactReadsAsAbsentWhileItsKeyStaysInTheMap) {
  FactLog log("a");
  log.write(key, true, at);
  log.write(key, nullptr, at);
  const auto map = log.read();
  ASSERT_NE(map.current(key), nullptr);
  EXPECT_TRUE(map.current(key)->is_null());
  EXPECT_EQ(readFact(map, key), std::nullopt);
  EXPECT_EQ(readFact(map, "event/e1/present/nobody"), std::nullopt);
}

TEST(FactLog, NullHeadFirstInAConflictGivesNothingThoughTheOtherHeadHasAValue) {
  FactLog log("c");
  log.merge(std::vector{entry("a/000001", key, nullptr), entry("b/000001", key, true)});
  const auto map = log.read();
  EXPECT_EQ(map.heads(key).size(), 2u);
  EXPECT_EQ(readFact(map, key), std::nullopt);
}

TEST(FactLog, ReplacedIdsCountOnlyWithinTheirOwnKey) {
  FactLog log("c");
  log.merge(std::vector{
      entry("a/000001", key, true),
      entry("a/000002", "event/e1/present/f2", true, {"a/000001"}),  // names an id of another key
      entry("a/000003", "event/e1/present/f3", true, {"a/000003"}),  // names itself
  });
  const auto map = log.read();
  EXPECT_EQ(headIdsOf(map, key), std::vector<std::string>{"a/000001"});
  EXPECT_EQ(headIdsOf(map, "event/e1/present/f3"), std::vector<std::string>{"a/000003"});
}

TEST(FactLog, VersionNamingAnIdNotYetHeldHidesThatEntryWhenItArrives) {
  FactLog log("c");
  log.merge(std::vector{entry("b/000002", key, false, {"b/000001"})});
  log.merge(std::vector{entry("b/000001", key, true)});
  EXPECT_EQ(headIdsOf(log.read(), key), std::vector<std::string>{"b/000002"});
}

TEST(FactLog, KeysFollowTheirFirstHeadInLogOrder) {
  FactLog log("c");
  log.merge(std::vector{
      entry("a/000001", "event/e1/present/x", true),
      entry("a/000002", "event/e1/present/y", true),
      entry("a/000003", "event/e1/present/x", false, {"a/000001"}),  // x's first head is now after y
      entry("a/000004", "event/e1/fencer/z", json::object()),
  });
  const auto map = log.read();
  EXPECT_EQ(keysOf(map), (std::vector<std::string_view>{"event/e1/present/y", "event/e1/present/x",
                                                        "event/e1/fencer/z"}));
  const auto present = map.withPrefix("event/e1/present/");
  ASSERT_EQ(present.size(), 2u);
  EXPECT_EQ(present[0]->key, "event/e1/present/y");
}

TEST(FactLog, KeyWhoseVersionsAllReplaceEachOtherIsAbsent) {
  FactLog log("c");
  log.merge(std::vector{entry("a/000001", key, true, {"b/000001"}), entry("b/000001", key, false, {"a/000001"})});
  const auto map = log.read();
  EXPECT_FALSE(map.contains(key));
  EXPECT_TRUE(map.empty());
}

TEST(FactLog, MapTakenBeforeLaterWritesStaysReadable) {
  FactLog log("a");
  log.write(key, true, at);
  const auto before = log.read();
  for (int i = 0; i < 5000; ++i) log.write("event/e1/present/f" + std::to_string(i), true, at);
  EXPECT_EQ(*before.current(key), json(true));
  EXPECT_EQ(before.size(), 1u);
}

TEST(FactLog, CopyIsIndependentOfItsOriginal) {
  FactLog original("a");
  original.write(key, true, at);
  FactLog copy = original;
  copy.write(key, false, at);
  original.write("event/e1/present/f2", true, at);
  EXPECT_EQ(copy.entries().size(), 2u);
  EXPECT_EQ(headIdsOf(copy.read(), key), std::vector<std::string>{"a/000002"});
  EXPECT_EQ(headIdsOf(original.read(), key), std::vector<std::string>{"a/000001"});
}

// A key is held once, whichever way its versions came in; a value is shared by the copies of its
// version (a write's answer, a merge's list of what was added).
TEST(FactLog, VersionsOfAKeyShareItsTextAndCopiesShareTheValue) {
  FactLog log("d");
  const auto written = log.write(std::string(key), json{{"hits", {5, 3}}}, at);
  const auto added = log.merge(std::vector{entry("b/000001", std::string(key), false, {"d/000001"})});
  log.load(entry("c/000001", std::string(key), true));
  const auto& entries = log.entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(entries[1].key.sharesWith(entries[0].key));
  EXPECT_TRUE(entries[2].key.sharesWith(entries[0].key));
  EXPECT_TRUE(added[0].key.sharesWith(entries[0].key));
  EXPECT_TRUE(written.value.sharesWith(entries[0].value));
  EXPECT_EQ(written, entries[0]);
  EXPECT_EQ(log.map().heads(key).size(), 2u);  // c/000001 replaces nothing
}

// The id index grows as the log does: every id stays found, a merge of the same ids adds nothing.
// Thousands of versions name ids the log does not hold yet, arriving one by one while the log's
// record of named ids grows; each named version, arriving last, must stay hidden behind its own.
TEST(FactLog, VersionsArrivingAfterTheirReplacementStayHiddenAsTheLogGrows) {
  FactLog log("d");
  constexpr int keys = 2000;
  for (int n = 1; n <= keys; ++n) {
    log.merge(std::vector{entry("b/" + std::to_string(2 * n), "k" + std::to_string(n), n, {"b/" + std::to_string(2 * n - 1)})});
  }
  for (int n = 1; n <= keys; ++n) log.merge(std::vector{entry("b/" + std::to_string(2 * n - 1), "k" + std::to_string(n), -n)});
  for (int n = 1; n <= keys; ++n) {
    ASSERT_EQ(headIdsOf(log.map(), "k" + std::to_string(n)), std::vector<std::string>{"b/" + std::to_string(2 * n)});
  }
}

// A key's heads go from one to several and back, in sorted order at each step, the live map and a
// snapshot agreeing.
TEST(FactLog, HeadsOfAKeyGrowAndShrinkInIdOrder) {
  FactLog log("c");
  const auto step = [&](LogEntry version, std::vector<std::string> heads) {
    log.merge(std::vector{std::move(version)});
    EXPECT_EQ(headIdsOf(log.map(), key), heads);
    EXPECT_EQ(headIdsOf(log.read(), key), heads);
  };
  step(entry("x/000001", key, 1), {"x/000001"});
  step(entry("z/000001", key, 2), {"x/000001", "z/000001"});
  step(entry("y/000001", key, 3), {"x/000001", "y/000001", "z/000001"});
  step(entry("w/000001", key, 4, {"y/000001"}), {"w/000001", "x/000001", "z/000001"});
  step(entry("v/000001", key, 5, {"w/000001", "x/000001"}), {"v/000001", "z/000001"});
  step(entry("u/000001", key, 6, {"v/000001", "z/000001"}), {"u/000001"});
  step(entry("t/000001", key, 7, {"u/000001"}), {"t/000001"});
  step(entry("s/000001", key, 8, {"y/000001"}), {"s/000001", "t/000001"});
  EXPECT_EQ(*log.map().current(key), json(8));
}

TEST(FactLog, FindsEveryIdAsTheLogGrows) {
  FactLog log("d");
  std::vector<LogEntry> list;
  for (int n = 1; n <= 3000; ++n) list.push_back(entry("b/" + std::to_string(n), "k" + std::to_string(n), n));
  EXPECT_EQ(log.merge(list).size(), list.size());
  EXPECT_TRUE(log.merge(list).empty());
  for (const auto& each : list) ASSERT_EQ(log.find(each.id), &log.entries()[static_cast<std::size_t>(each.value->get<int>() - 1)]);
  EXPECT_FALSE(log.contains("b/0"));
  EXPECT_FALSE(log.contains("b/3001"));
  EXPECT_EQ(log.write("k1", true, at).id, "d/000001");
}

// Found by the facts fuzz target: the device's next id was already named by a held version, so the
// new version and that one replaced each other and the key was left without a current value.
TEST(FactLog, WriteSkipsIdsThatAHeldVersionAlreadyNames) {
  FactLog log("d");
  log.merge(std::vector{entry("b/000001", "event/e/present/f", true, {"d/000001", "d/000002"})});
  const auto written = log.write("event/e/present/f", false, at);
  EXPECT_EQ(written.id, "d/000003");
  EXPECT_EQ(written.replaces, std::vector<std::string>{"b/000001"});
  EXPECT_EQ(headIdsOf(log.map(), "event/e/present/f"), std::vector<std::string>{"d/000003"});
  EXPECT_EQ(log.write("event/e/present/g", true, at).id, "d/000004");
}

// The events of a map: on the live map found by skipping through its key index, so each must come
// once, sorted, whatever sorts between its keys, and only while one of its keys has a head.
TEST(FactLog, SegmentsAfterAPrefixComeOnceEachAndOnlyWithAHead) {
  FactLog log("d");
  log.merge(std::vector{
      entry("a/000001", "event/e1/present/x", true),
      entry("a/000002", "event/e1-b/present/x", true),  // sorts before every key of e1
      entry("a/000003", "event/e1/fencer/y", json::object()),
      entry("a/000004", "event/e0/present/w", true, {"a/000005"}),
      entry("a/000005", "event/e0/present/w", false, {"a/000004"}),  // e0 has no head left
      entry("a/000006", "event/e3/a", true, {"a/000007"}),
      entry("a/000007", "event/e3/a", false, {"a/000006"}),  // e3's first key has no head
      entry("a/000008", "event/e3/b", true),                 // but its second has
      entry("a/000009", "event/solo", true),                 // nothing after the segment
      entry("a/000010", "event//present/x", true),           // an empty segment
      entry("a/000011", "events/e9/present/x", true),
  });
  const auto snapshot = log.read();
  for (const auto* map : {&snapshot, &log.map()}) {
    EXPECT_EQ(map->segmentsAfter("event/"), (std::vector<std::string>{"e1", "e1-b", "e3"}));
    EXPECT_EQ(map->segmentsAfter("event/e1/"), (std::vector<std::string>{"fencer", "present"}));
    EXPECT_TRUE(map->segmentsAfter("event/e4/").empty());
  }
}

// The live map must answer exactly as a snapshot built from scratch would, after every arrival
// in any order: keys in the order of their first head, heads, prefixes, and keys that lose all
// their heads or get one back.
TEST(FactLog, LiveMapFollowsEveryArrivalAsASnapshotWould) {
  const std::vector<LogEntry> arrivals{
      entry("a/000001", "event/e1/present/x", true),
      entry("a/000002", "event/e1/present/y", true),
      entry("b/000001", "event/e2/fencer/z", json::object()),
      entry("a/000003", "event/e1/present/x", false, {"a/000001"}),
      entry("b/000002", "event/e1/present/y", false, {"a/000002"}),
      entry("c/000001", "event/e1/present/y", true, {"a/000002"}),  // a conflict with b/000002
      entry("c/000002", "event/e1/present/w", true, {"c/000003"}),
      entry("c/000003", "event/e1/present/w", false, {"c/000002"}),  // w has no head now
      entry("c/000004", "event/e1/present/w", true),                 // and has one again
      entry("a/000004", "event/e1/presentation", true),
      entry("b/000003", "event/e1/present/x", nullptr, {"a/000003"}),
  };
  // Each key with its heads and the first head as a lookup by key finds it.
  const auto describe = [](const FactMap& map, const std::vector<const KeyHeads*>& keys) {
    std::vector<std::string> lines;
    for (const auto* heads : keys) {
      std::string line(heads->key);
      for (const auto* head : heads->heads) line += " " + head->id;
      lines.push_back(line + " | " + headIdsOf(map, heads->key).front());
    }
    return lines;
  };
  const auto all = [](const FactMap& map) {
    std::vector<const KeyHeads*> keys;
    for (const auto& heads : map) keys.push_back(&heads);
    return keys;
  };
  FactLog log("d");
  for (const auto& arrival : arrivals) {
    log.merge(std::vector{arrival});
    const auto snapshot = log.read();
    const auto& live = log.map();
    ASSERT_EQ(describe(live, all(live)), describe(snapshot, all(snapshot))) << arrival.id;
    EXPECT_EQ(live.size(), snapshot.size());
    for (const auto* prefix : {"event/e1/present/", "event/e1/", "event/", "event/e3/", ""}) {
      EXPECT_EQ(describe(live, live.withPrefix(prefix)), describe(snapshot, snapshot.withPrefix(prefix)))
          << arrival.id << " " << prefix;
    }
    EXPECT_EQ(live.contains("event/e1/present/w"), snapshot.contains("event/e1/present/w"));
  }
  // A write moves its key behind the others, as its first head is now the newest entry.
  log.write("event/e2/fencer/z", json::object({{"given", "Zoe"}}), at);
  EXPECT_EQ(log.map().keys().back().key, "event/e2/fencer/z");
  const auto after = log.read();
  EXPECT_EQ(describe(log.map(), all(log.map())), describe(after, all(after)));
}

}  // namespace
}  // namespace varnel::facts
