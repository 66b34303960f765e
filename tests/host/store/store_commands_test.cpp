/*
 * Drives the store commands through a CommandTable as a page would. store_open returns a handle
 * and a device name, and store_write answers with undo pairs. store_facts lists current values,
 * and store_close drops a handle. Each fixture gets a fresh folder, a fixed clock and a stepping
 * random source, so handles, device names and ids repeat exactly between runs. Tests cover the
 * sharing of one store per competition and the registry's handle limit. They also cover conflicts
 * written by another device, device naming after the signed-in account, and the exact refusal
 * texts, including too-deep values and a failed disk write.
 */
#include "host/store/store_commands.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/store/entry_database.h"
#include "host/store/store_registry.h"
#include "host/store/local_records.h"
#include "tests/host/store/store_test_support.h"

namespace varnel::store {
namespace {

using bridge::Answer;
using bridge::CommandTable;
using bridge::Refusal;
using fixture::competitionId;
using fixture::steppingRandom;
using fixture::fixedClock;
using fixture::must;
using varnel::testing::ScratchFolder;
using nlohmann::json;

// Each test gets its own scratch folder, and the table is filled with the store commands bound to
// that folder.
class StoreCommandsTest : public ::testing::Test {
 protected:
  StoreCommandsTest() {
    addStoreCommands(table, {.dataDir = directory.path(), .clock = fixedClock(), .random = steppingRandom(0x1a2b3c4d)});
  }

  // Calls a command that must succeed. A refusal is recorded as a failure with its text, and the
  // std::get that follows then throws, which ends the test.
  Answer answer(std::string_view command, const json& args) {
    auto outcome = table.call(command, args);
    if (auto* refusal = std::get_if<Refusal>(&outcome)) ADD_FAILURE() << command << ": " << refusal->text;
    return std::get<Answer>(outcome);
  }

  // Returns the refusal text, or "answered" plus the answer's JSON when the command succeeded, so
  // a mismatch shows what came back instead.
  std::string refusal(std::string_view command, const json& args) {
    auto outcome = table.call(command, args);
    if (!bridge::refused(outcome)) return "answered " + std::get<Answer>(outcome).dump();
    return std::get<Refusal>(outcome).text;
  }

  // Opens the fixture competition and keeps only the handle.
  std::int64_t openStore() { return answer("store_open", {{"competition", competitionId}})["handle"]; }

  ScratchFolder directory;
  CommandTable table;
};

TEST_F(StoreCommandsTest, writesReadsAndClosesAStore) {
  const auto opened = answer("store_open", {{"competition", competitionId}});
  // Handles start at 1. With no account signed in the device name starts with "local.", and the
  // characters after it match the seed given to steppingRandom.
  EXPECT_EQ(opened.dump(), R"({"handle":1,"device":"local.1a2b3c4d"})");
  const auto handle = opened["handle"];

  const json batch = {{{"key", "event/E/present/f1"}, {"value", true}},
                      {{"key", "event/E/fencer/f1"}, {"value", {{"family", "Ng"}}}},
                      {{"key", "event/F/present/f2"}, {"value", true}}};
  // The undo holds, for each key in batch order, the value it had before the write; null means the
  // key had no value.
  EXPECT_EQ(answer("store_write", {{"handle", handle}, {"batch", batch}}).dump(),
            R"({"undo":[{"key":"event/E/present/f1","value":null},{"key":"event/E/fencer/f1","value":null},)"
            R"({"key":"event/F/present/f2","value":null}]})");
  // Writing null removes a key, and its undo restores the earlier true.
  EXPECT_EQ(answer("store_write", {{"handle", handle},
                                   {"batch", {{{"key", "event/E/present/f1"}, {"value", nullptr}}}}})
                .dump(),
            R"({"undo":[{"key":"event/E/present/f1","value":true}]})");

  // The removed key no longer appears, and the prefix filters keys by their leading text.
  EXPECT_EQ(answer("store_facts", {{"handle", handle}}).dump(),
            R"({"event/E/fencer/f1":{"family":"Ng"},"event/F/present/f2":true})");
  EXPECT_EQ(answer("store_facts", {{"handle", handle}, {"prefix", "event/F/"}}).dump(), R"({"event/F/present/f2":true})");

  EXPECT_EQ(answer("store_close", {{"handle", handle}}), Answer::object());
  // After close the handle is unknown, yet the data stays on disk for the next opening.
  EXPECT_EQ(refusal("store_facts", {{"handle", handle}}), "Unknown store");
  // What was written is on disk for the next opening.
  EXPECT_EQ(answer("store_facts", {{"handle", openStore()}}).size(), 2u);
}

// A whole log comes back in the map's order, the order of each key's first head in the log, and
// every key once: members are appended without looking them up.
TEST_F(StoreCommandsTest, factsWithoutAPrefixComeInMapOrderOncePerKey) {
  const auto handle = openStore();
  json batch = json::array();
  // Values alternate by n, so f0 starts true and f2999 is false.
  for (int n = 0; n < 3000; ++n) batch.push_back({{"key", "event/E/present/f" + std::to_string(n)}, {"value", n % 2 == 0}});
  answer("store_write", {{"handle", handle}, {"batch", batch}});
  // Rewriting a key moves it behind the others; a removed key is left out.
  answer("store_write", {{"handle", handle},
                         {"batch", {{{"key", "event/E/present/f0"}, {"value", false}},
                                    {{"key", "event/E/present/f1"}, {"value", nullptr}}}}});
  // One of 3000 keys was removed, leaving 2999. f1 is gone and f0 was rewritten and moved to the
  // end, so f2 leads and f2999 sits at index 2997.
  const auto facts = answer("store_facts", {{"handle", handle}});
  ASSERT_EQ(facts.size(), 2999u);
  std::vector<std::string> keys;
  for (const auto& [key, value] : facts.items()) keys.push_back(key);
  EXPECT_EQ(keys.front(), "event/E/present/f2");
  EXPECT_EQ(keys[2997], "event/E/present/f2999");
  EXPECT_EQ(keys.back(), "event/E/present/f0");
  EXPECT_EQ(facts["event/E/present/f0"], false);
  // The prefix matches text, not numbers: f299 selects f299 and f2990 to f2999, eleven keys in
  // all.
  EXPECT_EQ(answer("store_facts", {{"handle", handle}, {"prefix", "event/E/present/f299"}}).dump(),
            R"({"event/E/present/f299":false,"event/E/present/f2990":true,"event/E/present/f2991":false,)"
            R"("event/E/present/f2992":true,"event/E/present/f2993":false,"event/E/present/f2994":true,)"
            R"("event/E/present/f2995":false,"event/E/present/f2996":true,"event/E/present/f2997":false,)"
            R"("event/E/present/f2998":true,"event/E/present/f2999":false})");
}

// Handles of one competition share one open store: what one writes the other reads at once, and
// the store stays open until its last handle closes.
TEST_F(StoreCommandsTest, handlesOfOneCompetitionShareOneStore) {
  const auto first = answer("store_open", {{"competition", competitionId}});
  const auto second = answer("store_open", {{"competition", competitionId}});
  // Two opens of one competition get distinct handles but the same device name, because both use
  // one store.
  EXPECT_NE(first["handle"], second["handle"]);
  EXPECT_EQ(first["device"], second["device"]) << "one store, one device";
  answer("store_write", {{"handle", first["handle"]}, {"batch", {{{"key", "event/E/present/f1"}, {"value", true}}}}});
  // The second handle sees the first handle's write at once.
  EXPECT_EQ(answer("store_facts", {{"handle", second["handle"]}}).dump(), R"({"event/E/present/f1":true})");

  answer("store_close", {{"handle", first["handle"]}});
  // Closing one handle leaves the store open for the other.
  EXPECT_EQ(refusal("store_facts", {{"handle", first["handle"]}}), "Unknown store");
  answer("store_write", {{"handle", second["handle"]}, {"batch", {{{"key", "event/E/present/f2"}, {"value", true}}}}});
  answer("store_close", {{"handle", second["handle"]}});
  // With the last handle gone the store closed; the next opening is a new device that reads both.
  const auto third = answer("store_open", {{"competition", competitionId}});
  // With no handle left the store was closed, so this opening has a different device name and
  // reads both earlier writes from disk.
  EXPECT_NE(third["device"], first["device"]);
  EXPECT_EQ(answer("store_facts", {{"handle", third["handle"]}}).size(), 2u);
}

// A page that opens without closing cannot make the program hold handles without end.
TEST(StoreRegistry, refusesHandlesBeyondItsLimitAndOpensEachCompetitionOnce) {
  ScratchFolder directory;
  StoreRegistry registry;
  int openings = 0;
  // Counts how often the registry really opens a store, to show that repeated opens of one
  // competition reuse the store.
  const auto open = [&]() -> Result<CompetitionStore> {
    ++openings;
    return openCompetitionStore(directory.path(), competitionId, std::nullopt, steppingRandom(1), fixedClock());
  };
  std::vector<StoreHandle> handles;
  // handleLimit handles, all on one competition, open the store only once.
  for (std::size_t n = 0; n < StoreRegistry::handleLimit; ++n) handles.push_back(std::get<StoreHandle>(registry.open(competitionId, std::nullopt, open)));
  EXPECT_EQ(openings, 1);
  EXPECT_EQ(registry.stores(), 1u);
  // One handle more is refused even though it needs no new store, so the limit counts handles, not
  // stores.
  const auto refused = registry.open(competitionId, std::nullopt, open);
  ASSERT_TRUE(std::holds_alternative<Failure>(refused));
  EXPECT_EQ(std::get<Failure>(refused).text, "Too many open stores");
  // Closing one handle frees room. An opening with an account is kept apart from the one without,
  // so it opens a second store.
  EXPECT_TRUE(registry.close(handles.front()));
  EXPECT_TRUE(std::holds_alternative<StoreHandle>(registry.open(competitionId, "acct", open)));
  EXPECT_EQ(openings, 2) << "another account's opening is another store";
  EXPECT_EQ(registry.stores(), 2u);
}

TEST_F(StoreCommandsTest, aConflictFromAnotherDeviceIsAskedAboutInItsEventOnly) {
  const auto first = openStore();
  const json onFirst = {{{"key", "event/E/present/f1"}, {"value", true}}, {{"key", "event/G/present/f1"}, {"value", 1}}};
  answer("store_write", {{"handle", first}, {"batch", onFirst}});
  answer("store_close", {{"handle", first}});
  // Another device wrote the same keys without seeing those versions (handles of one program share
  // one store, so the conflict comes from outside).
  {
    // Entries go straight into the database file, as a second device's would, with ids under
    // another device name and empty replaces. Neither entry replaces the first device's versions,
    // so each key ends up with two heads.
    auto database = std::get<EntryDatabase>(openEntryDatabase(directory.path(), competitionId));
    const std::vector<facts::LogEntry> elsewhere{
        {"local.1a2b3c4f/000001", "event/E/present/f1", false, {}, "2025-03-01T09:30:00.250Z"},
        {"local.1a2b3c4f/000002", "event/G/present/f1", 2, {}, "2025-03-01T09:30:00.250Z"}};
    EXPECT_FALSE(failed(database.add(elsewhere)));
  }

  const auto third = openStore();
  // Only the view of event E is asked for, and the clash list holds just E's key, although G's key
  // conflicts as well.
  const auto clashes =
      answer("event_view", {{"handle", third}, {"event", "E"}})["parts"]["clashes"]["value"]["clashes"];
  ASSERT_EQ(clashes.size(), 1u);
  EXPECT_EQ(clashes[0]["key"], "event/E/present/f1");
  std::vector<std::pair<std::string, json>> heads;
  for (const auto& head : clashes[0]["heads"]) heads.emplace_back(head["id"].get<std::string>(), json(head["value"]));
  // Both heads are listed with their ids and values, while store_facts still gives one value for
  // the key, the first device's true.
  EXPECT_EQ(heads, (std::vector<std::pair<std::string, json>>{{"local.1a2b3c4d/000001", true},
                                                               {"local.1a2b3c4f/000001", false}}));
  EXPECT_EQ(answer("store_facts", {{"handle", third}, {"prefix", "event/E/"}}).dump(), R"({"event/E/present/f1":true})");
}

TEST_F(StoreCommandsTest, namesTheDeviceAfterTheSignedInAccount) {
  auto records = must(LocalRecords::open(directory.path()));
  must(records.write(localKeys::account, R"({"id": "acct-42", "name": "Ana"})"));
  // The device name takes the account record's id field in place of "local".
  EXPECT_EQ(answer("store_open", {{"competition", competitionId}})["device"], "acct-42.1a2b3c4d");
}

TEST_F(StoreCommandsTest, refusesWithOnePlainText) {
  const auto handle = openStore();
  const json goodBatch = json::array({{{"key", "k"}, {"value", 1}}});
  struct Case {
    std::string_view command;
    json args;
    std::string_view refusal;
  };
  // Refused inputs: bad competition ids, missing or mistyped arguments, extra members, handles
  // that are not integers or name no store, and batch pairs without a value or with an extra
  // member. It also covers command names the table does not hold.
  const Case cases[] = {
      {"store_open", {{"competition", "../x"}}, "Not a competition id"},
      {"store_open", {{"competition", "0B5E8F2C-1D2A-4C3B-9E4F-5A6B7C8D9E0F"}}, "Not a competition id"},
      {"store_open", {{"competition", ""}}, "Not a competition id"},
      {"store_open", json::object(), "Malformed arguments for store_open"},
      {"store_open", {{"competition", 7}}, "Malformed arguments for store_open"},
      {"store_open", json::array(), "Malformed arguments for store_open"},
      {"store_open", {{"competition", competitionId}, {"account", "x"}}, "Malformed arguments for store_open"},
      {"store_write", {{"handle", 99}, {"batch", goodBatch}}, "Unknown store"},
      {"store_write", {{"handle", "1"}, {"batch", goodBatch}}, "Malformed arguments for store_write"},
      {"store_write", {{"handle", 1.5}, {"batch", goodBatch}}, "Malformed arguments for store_write"},
      {"store_write", {{"handle", handle}}, "Malformed arguments for store_write"},
      {"store_write", {{"handle", handle}, {"batch", {{{"key", "k"}}}}}, "Malformed arguments for store_write"},
      {"store_write", {{"handle", handle}, {"batch", {{{"key", 1}, {"value", 1}}}}}, "Malformed arguments for store_write"},
      {"store_write", {{"handle", handle}, {"batch", {{{"key", "k"}, {"value", 1}, {"at", "x"}}}}},
       "Malformed arguments for store_write"},
      {"store_write", {{"handle", handle}, {"batch", {"k", 1}}}, "Malformed arguments for store_write"},
      {"store_facts", {{"handle", handle}, {"prefix", 3}}, "Malformed arguments for store_facts"},
      {"store_conflicts", {{"handle", handle}, {"event", "E"}}, "Unknown command: store_conflicts"},
      {"store_view", {{"handle", handle}, {"event", "E"}}, "Unknown command: store_view"},
      {"store_close", {{"handle", 99}}, "Unknown store"},
      {"store_close", nullptr, "Malformed arguments for store_close"},
  };
  // Each refusal must match its text exactly. The check that follows finds the log empty, so no
  // refused write stored any part of its batch.
  for (const auto& test : cases) {
    EXPECT_EQ(refusal(test.command, test.args), test.refusal) << test.command << " " << test.args.dump();
  }
  // None of the refused writes reached the log.
  EXPECT_EQ(answer("store_facts", {{"handle", handle}}), Answer::object());
}

// The attack: a page's store_write with a value nested 28 000 levels (built here without the
// bridge, which refuses such a message before any value exists) is refused with the plain text,
// and so is one just past what a stored value may have; one at that depth is stored.
TEST_F(StoreCommandsTest, refusesAValueNestedTooDeeply) {
  const auto handle = openStore();
  // Wraps a string in the given number of single-item arrays.
  const auto nested = [](std::size_t depth) {
    json value = "x";
    for (std::size_t level = 0; level < depth; ++level) value = json::array({std::move(value)});
    return value;
  };
  // Both 28000 levels and 57 levels are refused, while 56 levels, written below, is stored; the
  // limit therefore lies between 56 and 57.
  for (const std::size_t depth : {28'000, 57}) {
    // Moved into place, never copied: a copy recurses once per level.
    json deepPair = {{"key", "event/E/note/b"}};
    deepPair["value"] = nested(depth);
    // The batch's first pair is valid, so the refusal must cover the whole batch; the facts check
    // after the loop finds even that pair absent.
    json args = {{"handle", handle}, {"batch", json::array({{{"key", "event/E/note/a"}, {"value", 1}}})}};
    args["batch"].push_back(std::move(deepPair));
    EXPECT_EQ(refusal("store_write", args), "The data is nested too deeply") << depth;
  }
  EXPECT_EQ(answer("store_facts", {{"handle", handle}}), Answer::object());
  answer("store_write", {{"handle", handle}, {"batch", {{{"key", "event/E/note/b"}, {"value", nested(56)}}}}});
  EXPECT_EQ(answer("store_facts", {{"handle", handle}})["event/E/note/b"], Answer(nested(56)));
}

TEST_F(StoreCommandsTest, refusesAWriteTheDiskDidNotTakeWithSqlitesMessage) {
  const auto handle = openStore();
  // A second connection to the same file adds a trigger that aborts every insert into entries, so
  // the next write fails inside SQLite.
  auto connection = must(Connection::open(entryDatabaseFile(directory.path(), competitionId), Durability::Full));
  must(connection.execute(
      "CREATE TRIGGER refuse_all BEFORE INSERT ON entries BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
  // The refusal text is the message SQLite raised, passed on unchanged.
  EXPECT_EQ(refusal("store_write", {{"handle", handle}, {"batch", {{{"key", "k"}, {"value", 1}}}}}), "disk I/O error");
}

}  // namespace
}  // namespace varnel::store
