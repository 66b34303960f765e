#include "host/store/competition_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/store/sqlite_connection.h"
#include "tests/host/store/store_test_support.h"

namespace varnel::store {
namespace {

using facts::FactPair;
using facts::LogEntry;
using fixture::competitionId;
using fixture::countingRandom;
using fixture::fixedClock;
using fixture::must;
using varnel::testing::ScratchFolder;
using nlohmann::json;
using namespace std::string_literals;

constexpr std::uint64_t deviceA = 0x1a2b3c4d00000000;
constexpr std::uint64_t deviceB = 0x99aabbcc00000000;

CompetitionStore open(const ScratchFolder& directory, std::uint64_t random,
                      std::optional<std::string_view> account = std::nullopt) {
  return must(openCompetitionStore(directory.path(), competitionId, account, countingRandom(random), fixedClock()));
}

Connection rawFile(const ScratchFolder& directory) {
  return must(Connection::open(entryDatabaseFile(directory.path(), competitionId), Durability::Full));
}

std::string rawValue(Connection& connection, std::string_view id) {
  auto statement = must(connection.prepare("SELECT value FROM entries WHERE id = ?1"));
  statement.bind(1, id);
  EXPECT_EQ(must(statement.step()), StepState::Row) << id;
  return std::string(statement.text(0));
}

std::vector<std::string> idsOf(const std::vector<LogEntry>& entries) {
  std::vector<std::string> ids;
  for (const auto& entry : entries) ids.push_back(entry.id);
  return ids;
}

TEST(StoreCompetition, namesEachOpeningsDeviceAfterTheAccountOrLocal) {
  ScratchFolder directory;
  auto store = open(directory, deviceA);
  EXPECT_EQ(store.device(), "local.1a2b3c4d");
  EXPECT_TRUE(store.log().entries().empty());
  EXPECT_EQ(open(directory, deviceA, "7f3e9a10-acct").device(), "7f3e9a10-acct.1a2b3c4d");

  for (const auto* account : {"", "a/b", "a.b"}) {
    auto refused = openCompetitionStore(directory.path(), competitionId, account, countingRandom(1), fixedClock());
    EXPECT_EQ(std::get<Failure>(refused).text, "Not an account id") << account;
  }
  auto refused = openCompetitionStore(directory.path(), "../x", std::nullopt, countingRandom(1), fixedClock());
  EXPECT_EQ(std::get<Failure>(refused).text, "Not a competition id");
}

TEST(StoreCompetition, continuesTheSequenceOnlyOfItsOwnDeviceId) {
  ScratchFolder directory;
  const std::vector<FactPair> batch{{"event/E/present/f1", true}, {"event/E/present/f2", true}};
  const auto writtenIds = [&](std::uint64_t random, std::size_t pairs) {
    return idsOf(must(open(directory, random).write(std::span(batch).first(pairs))).entries);
  };
  EXPECT_EQ(writtenIds(deviceA, 2), (std::vector<std::string>{"local.1a2b3c4d/000001", "local.1a2b3c4d/000002"}));
  must(open(directory, 0x5).merge(std::vector{LogEntry{"local.99aabbcc/000050", "event/E/x", 1, {}, "t"}}));

  // A device id not in the log starts from 000001 whatever the others reached...
  EXPECT_EQ(writtenIds(0x0000000100000000, 1), std::vector<std::string>{"local.00000001/000001"});
  // ...and one drawn again continues after its own highest number.
  EXPECT_EQ(writtenIds(deviceA, 1), std::vector<std::string>{"local.1a2b3c4d/000003"});
  EXPECT_EQ(writtenIds(deviceB, 1), std::vector<std::string>{"local.99aabbcc/000051"});
}

TEST(StoreCompetition, writeAnswersTheUndoRecordAndStoresCleanCopies) {
  ScratchFolder directory;
  {
    auto store = open(directory, deviceA);
    must(store.write(std::vector<FactPair>{{"k1", 1}, {"gone", "x"}}));
    must(store.write(std::vector<FactPair>{{"gone", nullptr}}));
    const auto batch = must(store.write(std::vector<FactPair>{
        {"k1", 2},
        {"gone", 3},
        {"nan", std::numeric_limits<double>::quiet_NaN()},
        {"k\0ey"s, {{"name\0"s, "Zo\0ë"s}}},
        {"k1", 4},
    }));
    EXPECT_EQ(batch.undo, (std::vector<FactPair>{{"k1", 1}, {"gone", nullptr}, {"nan", nullptr}, {"key", nullptr},
                                                 {"k1", 1}}));
    EXPECT_EQ(batch.entries[2].value, nullptr);
    EXPECT_EQ(batch.entries[3].key, "key");
    EXPECT_EQ(batch.entries[3].value, json({{"name", "Zoë"}}));
    EXPECT_EQ(batch.entries[4].replaces, std::vector<std::string>{"local.1a2b3c4d/000004"});
    EXPECT_EQ(batch.entries[4].at, "2025-03-01T09:30:00.250Z");
  }
  auto reopened = open(directory, deviceB);
  const auto map = reopened.log().read();
  EXPECT_EQ(reopened.log().entries().size(), 8u);
  EXPECT_EQ(*map.current("k1"), 4);
  EXPECT_EQ(*map.current("key"), json({{"name", "Zoë"}}));
  EXPECT_EQ(map.heads("k1").size(), 1u);
}

TEST(StoreCompetition, openingCleansStoredRecordsAndRewritesOnlyThoseItChanged) {
  ScratchFolder directory;
  open(directory, deviceA);
  {
    auto raw = rawFile(directory);
    must(raw.execute(
        "INSERT INTO entries VALUES "
        "('a.1/000001', 'k1', '{ \"club\" : \"x\\u0000y\" }', '[]', 't'),"
        "('a.1/000002', 'k2', '{ \"club\" : \"xy\" }', '[]', 't'),"
        "('a.1/000003', 'k3', CAST(x'22636166e922' AS TEXT), '[]', 't'),"
        "('a.1/000004', 'k4', 'not json', '[]', 't')"));
  }
  auto store = open(directory, deviceB);
  const auto map = store.log().read();
  EXPECT_EQ(*map.current("k1"), json({{"club", "xy"}}));
  EXPECT_EQ(*map.current("k3"), "caf\xEF\xBF\xBD");
  EXPECT_FALSE(map.contains("k4"));  // unreadable, left out and left alone
  auto raw = rawFile(directory);
  EXPECT_EQ(rawValue(raw, "a.1/000001"), R"({"club":"xy"})");
  EXPECT_EQ(rawValue(raw, "a.1/000002"), R"({ "club" : "xy" })");
  EXPECT_EQ(rawValue(raw, "a.1/000004"), "not json");
}

// Opening reads each row once into the log: versions of one key share its text, rows with the
// same stored value text share one parsed value (a cleaned one too), and a time in the usual form
// and one that is not both read back as they were stored.
TEST(StoreCompetition, openingSharesKeysAndEqualStoredValues) {
  ScratchFolder directory;
  open(directory, deviceA);
  {
    auto raw = rawFile(directory);
    must(raw.execute(
        "INSERT INTO entries VALUES "
        "('a.1/000001', 'k1', '{\"hits\":[5,3]}', '[]', '2025-03-01T09:30:00.250Z'),"
        "('a.1/000002', 'k1', '{\"hits\":[5,3]}', '[\"a.1/000001\"]', 'yesterday'),"
        "('a.1/000003', 'k2', '{\"hits\":[5,3]}', '[]', ''),"
        "('a.1/000004', 'k3', '\"x\\u0000\"', '[]', ''),"
        "('a.1/000005', 'k4', '\"x\\u0000\"', '[]', ''),"
        "('a.1/000006', 'k5', '{\"hits\":[5, 3]}', '[]', '')"));
  }
  const auto store = open(directory, deviceB);
  const auto& entries = store.log().entries();
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_TRUE(entries[1].key.sharesWith(entries[0].key));
  EXPECT_TRUE(entries[1].value.sharesWith(entries[0].value));
  EXPECT_TRUE(entries[2].value.sharesWith(entries[0].value));
  EXPECT_TRUE(entries[4].value.sharesWith(entries[3].value));
  EXPECT_FALSE(entries[5].value.sharesWith(entries[0].value));  // another text, though equal JSON
  EXPECT_EQ(*entries[5].value, *entries[0].value);
  EXPECT_EQ(*entries[3].value, "x");
  EXPECT_EQ(entries[0].at.text(), "2025-03-01T09:30:00.250Z");
  EXPECT_EQ(entries[1].at.text(), "yesterday");
  EXPECT_EQ(entries[1].replaces, std::vector<std::string>{"a.1/000001"});
  EXPECT_EQ(store.log().map().heads("k1").size(), 1u);
  auto raw = rawFile(directory);
  EXPECT_EQ(rawValue(raw, "a.1/000004"), R"("x")");
  EXPECT_EQ(rawValue(raw, "a.1/000005"), R"("x")");
  EXPECT_EQ(rawValue(raw, "a.1/000006"), R"({"hits":[5, 3]})");
}

std::string nestedText(std::size_t depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

// The attack: a version from the service whose value nests 40 000 levels. It is left out, and the
// versions around it merge and are stored; so is a value just deeper than the store takes, which
// another tool might have written into the file.
TEST(StoreCompetition, leavesOutVersionsNestedTooDeeplyAndKeepsTheOthers) {
  ScratchFolder directory;
  {
    auto store = open(directory, deviceA);
    // Moved, never copied: a copy recurses once per level. The parser itself does not recurse.
    std::vector<LogEntry> entries;
    const std::pair<const char*, std::size_t> depths[] = {{"a", 0}, {"b", 40'000}, {"c", 57}, {"d", 56}};
    for (const auto& [name, depth] : depths) {
      entries.push_back({.id = "b.1/00000" + std::to_string(entries.size() + 1), .key = "event/E/note/"s + name,
                         .value = json::parse(nestedText(depth)), .replaces = {}, .at = ""});
    }
    EXPECT_EQ(idsOf(must(store.merge(entries))), (std::vector<std::string>{"b.1/000001", "b.1/000004"}));
  }
  {
    auto raw = rawFile(directory);
    must(raw.execute("INSERT INTO entries VALUES ('b.1/000005', 'event/E/note/e', '" + nestedText(40'000) +
                     "', '[]', ''), ('b.1/000006', 'event/E/note/f', '" + nestedText(57) + "', '[]', '')"));
  }
  const auto store = open(directory, deviceB);
  std::vector<std::string> kept;
  for (const auto& entry : store.log().entries()) kept.push_back(entry.id);
  EXPECT_EQ(kept, (std::vector<std::string>{"b.1/000001", "b.1/000004"}));
}

TEST(StoreCompetition, aKeyChangedTwiceKeepsOneHeadAfterTheMoveToAnAccount) {
  ScratchFolder directory;
  {
    auto store = open(directory, deviceA);
    must(store.write(std::vector<FactPair>{{"event/E/present/f1", true}}));
    must(store.write(std::vector<FactPair>{{"event/E/present/f1", false}}));
  }
  must(must(openEntryDatabase(directory.path(), competitionId)).rename("local.", "acct."));
  auto store = open(directory, deviceB, "acct");
  const auto map = store.log().read();
  ASSERT_EQ(map.heads("event/E/present/f1").size(), 1u);
  EXPECT_EQ(map.heads("event/E/present/f1")[0]->id, "acct.1a2b3c4d/000002");
  EXPECT_EQ(*map.current("event/E/present/f1"), false);
}

TEST(StoreCompetition, aFailedWriteKeepsTheVersionsInMemoryAndSaysWhy) {
  ScratchFolder directory;
  auto store = open(directory, deviceA);
  must(rawFile(directory).execute(
      "CREATE TRIGGER refuse_all BEFORE INSERT ON entries BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
  auto written = store.write(std::vector<FactPair>{{"k", 1}, {"j", 2}});
  EXPECT_EQ(std::get<Failure>(written).text, "database or disk is full");
  EXPECT_EQ(store.log().entries().size(), 2u);
  must(rawFile(directory).execute("DROP TRIGGER refuse_all"));
  EXPECT_TRUE(open(directory, deviceB).log().entries().empty());
}

}  // namespace
}  // namespace varnel::store
