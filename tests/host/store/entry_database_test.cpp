/*
 * Exercises the per-competition entry database. Opening checks the competition id before any file
 * is made. add and addMissing write log entries that all() returns sorted by id, and rename
 * rewrites id prefixes both in ids and inside replaces lists. eventHasFacts answers from an
 * existing file without ever creating one, and readStoredReplaces parses the stored replaces text.
 * Each test works in its own ScratchFolder and reopens the database where it must show that
 * records reached the file rather than staying in memory.
 */
#include "host/store/entry_database.h"

#include <gtest/gtest.h>

#include "host/store/competition_id.h"
#include "host/store/competition_store.h"
#include "tests/host/store/store_test_support.h"

namespace varnel::store {
namespace {

using facts::LogEntry;
using nlohmann::json;
using fixture::must;
using varnel::testing::ScratchFolder;


// Builds a log entry with one fixed timestamp, so entries compared with EXPECT_EQ can differ only
// in id, key, value and replaces; replaces defaults to an empty list.
LogEntry entry(std::string id, std::string key, json value, std::vector<std::string> replaces = {}) {
  return {std::move(id), std::move(key), std::move(value), std::move(replaces), "2025-03-01T09:30:00.000Z"};
}

TEST(StoreEntryDatabase, acceptsOnlyALowerCaseUuidAsCompetitionId) {
  struct Case {
    std::string_view id;
    bool accepted;
  };
  // Each refused id is wrong in one way: empty, a relative path, upper case, one character short,
  // one character long, a slash in place of a dash, a non-hex letter, or a path padded to the
  // accepted length.
  const Case cases[] = {
      {fixture::competitionId, true},
      {"", false},
      {"../x", false},
      {"0B5E8F2C-1D2A-4C3B-9E4F-5A6B7C8D9E0F", false},
      {"0b5e8f2c-1d2a-4c3b-9e4f-5a6b7c8d9e0", false},
      {"0b5e8f2c-1d2a-4c3b-9e4f-5a6b7c8d9e0f0", false},
      {"0b5e8f2c/1d2a-4c3b-9e4f-5a6b7c8d9e0f", false},
      {"0b5e8f2c-1d2a-4c3b-9e4f-5a6b7c8d9e0g", false},
      {"../../../../../../etc/passwd-0000000", false},
  };
  ScratchFolder directory;
  for (const auto& test : cases) {
    EXPECT_EQ(isCompetitionId(test.id), test.accepted) << test.id;
    // Opening is tried for every case, accepted or not, so the file count below proves a refused
    // id never reached the file system; the id becomes part of the file name, so a path-like id
    // would otherwise name a file elsewhere.
    auto opened = openEntryDatabase(directory.path(), test.id);
    if (!test.accepted) {
      EXPECT_EQ(std::get<Failure>(opened).text, "Not a competition id") << test.id;
    }
  }
  // Only the one accepted id made a file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1);
  EXPECT_TRUE(std::filesystem::exists(directory.path() / ("competition-" + std::string(fixture::competitionId) + ".sqlite")));
}

TEST(StoreEntryDatabase, keepsRecordsExactlyInIdOrderAndOverwritesAnExistingId) {
  ScratchFolder directory;
  {
    auto database = must(openEntryDatabase(directory.path(), fixture::competitionId));
    // A newly created file holds no entries.
    EXPECT_TRUE(must(database.all()).empty());
    // Given out of id order on purpose: all() sorts by id text, so local.aaaaaaaa/000001 comes
    // before local.aaaaaaaa/000002, and both come before local.bbbbbbbb/000001.
    const std::vector<LogEntry> first{
        entry("local.bbbbbbbb/000001", "event/E/fencer/f1", {{"given", "Zoë"}, {"rank", nullptr}, {"second", 2.5}}),
        entry("local.aaaaaaaa/000002", "event/E/present/f1", true, {"local.aaaaaaaa/000001"}),
        entry("local.aaaaaaaa/000001", "event/E/present/f1", nullptr),
    };
    must(database.add(first));
    // Adding an id already held replaces that whole entry, value included, instead of failing or
    // keeping the first version.
    must(database.add(std::vector{entry("local.bbbbbbbb/000001", "event/E/fencer/f1", "overwritten")}));
  }
  // Reopened after the first handle's scope ended, so both the overwrite and the order are read
  // back from the file.
  auto database = must(openEntryDatabase(directory.path(), fixture::competitionId));
  const std::vector<LogEntry> expected{
      entry("local.aaaaaaaa/000001", "event/E/present/f1", nullptr),
      entry("local.aaaaaaaa/000002", "event/E/present/f1", true, {"local.aaaaaaaa/000001"}),
      entry("local.bbbbbbbb/000001", "event/E/fencer/f1", "overwritten"),
  };
  EXPECT_EQ(must(database.all()), expected);
}

TEST(StoreEntryDatabase, addMissingMergesWithoutAlteringWhatIsHeld) {
  ScratchFolder directory;
  auto database = must(openEntryDatabase(directory.path(), fixture::competitionId));
  must(database.add(std::vector{entry("a.1/000001", "k", 1)}));
  // addMissing returns how many entries it inserted. The held a.1/000001 keeps value 1 rather than
  // 99. Of the two b.2/000001 entries in one batch only the first is kept, so the count is 1.
  EXPECT_EQ(must(database.addMissing(std::vector{entry("a.1/000001", "k", 99), entry("b.2/000001", "k", 2),
                                                  entry("b.2/000001", "k", 3)})),
            1u);
  EXPECT_EQ(must(database.all()), (std::vector{entry("a.1/000001", "k", 1), entry("b.2/000001", "k", 2)}));
}

TEST(StoreEntryDatabase, renameMovesIdsAndEveryReplacedIdWithThePrefix) {
  ScratchFolder directory;
  auto database = must(openEntryDatabase(directory.path(), fixture::competitionId));
  must(database.add(std::vector{
      entry("local.aaaaaaaa/000001", "k", 1),
      entry("local.aaaaaaaa/000002", "k", 2, {"local.aaaaaaaa/000001"}),
      // Another device's version that replaced a local one keeps pointing at it after the move.
      entry("acct.cccccccc/000001", "k", 3, {"local.aaaaaaaa/000002", "other.dddddddd/000001"}),
      entry("localx.eeeeeeee/000001", "j", 4, {"localx.eeeeeeee/000000"}),
  }));
  // Only ids starting with exactly "local." move. "localx." shares the letters but not the dot, so
  // its id and its replaces stay as they are. Ids inside replaces lists move too, while an
  // "other." id in the same list is left alone.
  must(database.rename("local.", "acct."));
  EXPECT_EQ(must(database.all()), (std::vector{
                                      entry("acct.aaaaaaaa/000001", "k", 1),
                                      entry("acct.aaaaaaaa/000002", "k", 2, {"acct.aaaaaaaa/000001"}),
                                      entry("acct.cccccccc/000001", "k", 3, {"acct.aaaaaaaa/000002", "other.dddddddd/000001"}),
                                      entry("localx.eeeeeeee/000001", "j", 4, {"localx.eeeeeeee/000000"}),
                                  }));
}

TEST(StoreEntryDatabase, eventHasFactsCountsRemovedFactsAndCreatesNoFile) {
  ScratchFolder directory;
  // With no database file for the competition the answer is false and the folder stays empty, so
  // asking never creates the file.
  EXPECT_FALSE(must(eventHasFacts(directory.path(), fixture::competitionId, "e1")));
  EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
  {
    auto database = must(openEntryDatabase(directory.path(), fixture::competitionId));
    // The e1 fact is later removed by a null entry that replaces it, yet e1 still counts. A key
    // under e10x must count neither for e1 nor for e, so the event id is matched as a whole key
    // segment, not as leading text.
    must(database.add(std::vector{entry("a.1/000001", "event/e1/present/f", true),
                                  entry("a.1/000002", "event/e1/present/f", nullptr, {"a.1/000001"}),
                                  entry("a.1/000003", "event/e10x/fencer/f", json::object())}));
  }
  EXPECT_TRUE(must(eventHasFacts(directory.path(), fixture::competitionId, "e1")));
  EXPECT_FALSE(must(eventHasFacts(directory.path(), fixture::competitionId, "e")));
  EXPECT_FALSE(must(eventHasFacts(directory.path(), fixture::competitionId, "e2")));
  // The competition id is checked here too, before any file is looked up.
  EXPECT_EQ(std::get<Failure>(eventHasFacts(directory.path(), "x", "e1")).text, "Not a competition id");

  // Once the file is deleted the folder is empty again, and the question falls back to false.
  must(deleteEntryDatabase(directory.path(), fixture::competitionId));
  EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
  EXPECT_FALSE(must(eventHasFacts(directory.path(), fixture::competitionId, "e1")));
}

// The store's own form is read without the JSON parser; every other text must still read as JSON
// says, and an unreadable one as no ids.
TEST(StoreEntryDatabase, readsStoredReplacesInTheStoresFormAndAnyOther) {
  // Pairs each stored text with the ids it must yield. Any malformed text gives no ids at all: a
  // trailing comma, an unclosed list, trailing characters, an object or an empty text. A
  // well-formed list only skips members that are not strings.
  const struct {
    std::string_view text;
    std::vector<std::string> ids;
  } cases[] = {
      {"[]", {}},
      {R"(["local.1a2b3c4d/000001"])", {"local.1a2b3c4d/000001"}},
      {R"(["a/000001","b/000002"])", {"a/000001", "b/000002"}},
      {R"([ "a/000001" , "b/000002" ])", {"a/000001", "b/000002"}},
      {R"(["a\"b/000001"])", {"a\"b/000001"}},
      {R"(["a\u00e9/000001"])", {"a\xC3\xA9/000001"}},
      {"[\"\xC3\xA9/000001\"]", {"\xC3\xA9/000001"}},
      {R"(["",""])", {"", ""}},
      {R"(["a/000001",5,null])", {"a/000001"}},
      {R"(["a/000001",])", {}},
      {R"(["a/000001")", {}},
      {R"(["a/000001"]x)", {}},
      {R"({"a":1})", {}},
      {"", {}},
  };
  for (const auto& [text, ids] : cases) EXPECT_EQ(readStoredReplaces(text), ids) << text;
}

}  // namespace
}  // namespace varnel::store
