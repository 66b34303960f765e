/*
 * Tests the device's local records, a key-to-text store kept in local.sqlite that outlives
 * reopening, and the competition and venue lists kept through it. The list readers turn any text
 * that is not a stored list into an empty array. updateCompetition edits or drops one record by id
 * while keeping its place. readVenues converts the older venue form into the current list once and
 * then keeps to the current list.
 */
#include "host/store/local_lists.h"

#include <gtest/gtest.h>

#include "tests/host/store/store_test_support.h"

namespace varnel::store {
namespace {

using fixture::countingRandom;
using fixture::must;
using varnel::testing::ScratchFolder;
using nlohmann::ordered_json;

TEST(StoreLocalRecords, keepsTextsByKeyAcrossOpenings) {
  ScratchFolder directory;
  {
    auto records = must(LocalRecords::open(directory.path()));
    // A key never written reads as nullopt, not as an empty text.
    EXPECT_EQ(records.read(localKeys::token), std::nullopt);
    must(records.write(localKeys::token, "secret-token"));
    must(records.write(localKeys::serviceAnswer("acct", "/competitions?x=1"), R"({"competitions":[]})"));
    must(records.write(localKeys::account, "{}"));
    must(records.remove(localKeys::account));
  }
  auto records = must(LocalRecords::open(directory.path()));
  // Raw key texts are used here on purpose to pin down what the localKeys helpers produce;
  // changing them would strand records already stored under the old keys.
  EXPECT_EQ(records.read("varnel-token"), "secret-token");
  EXPECT_EQ(records.read("varnel-api:acct:/competitions?x=1"), R"({"competitions":[]})");
  // A removed key reads as absent again.
  EXPECT_EQ(records.read(localKeys::account), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(directory.path() / "local.sqlite"));
}

TEST(StoreLocalRecords, readsAnythingButAStoredListAsEmpty) {
  ScratchFolder directory;
  auto records = must(LocalRecords::open(directory.path()));
  EXPECT_EQ(readCompetitions(records), ordered_json::array());
  // Each text is either not JSON, not an array, or cut short; every one reads as an empty list.
  for (const auto* text : {"", "not json", "{\"id\": \"c1\"}", "\"text\"", "[1,"}) {
    must(records.write(localKeys::competitions, text));
    EXPECT_EQ(readCompetitions(records), ordered_json::array()) << text;
  }
  // Member order survives the round trip: answers built from these records keep it.
  const auto list = ordered_json::parse(R"([{"name": "Open", "id": "c1"}, {"name": "Cup", "id": "c2"}])");
  must(writeCompetitions(records, list));
  // Comparing the dumped text checks member order as well as content.
  EXPECT_EQ(readCompetitions(records).dump(), list.dump());
}

TEST(StoreLocalRecords, updatesOneRecordByIdInPlaceOrRemovesIt) {
  ScratchFolder directory;
  auto records = must(LocalRecords::open(directory.path()));
  // The non-object member "odd" sits among the records and keeps its place through every update
  // below.
  must(writeCompetitions(records, ordered_json::parse(R"([{"id": "a"}, {"id": "b", "n": 1}, "odd", {"id": "c"}])")));

  // The callback receives the matching record and returns its replacement, which stays at the same
  // position in the list.
  must(updateCompetition(records, "b", [](const ordered_json& record) {
    auto changed = record;
    changed["n"] = 2;
    return std::optional(changed);
  }));
  EXPECT_EQ(readCompetitions(records), ordered_json::parse(R"([{"id": "a"}, {"id": "b", "n": 2}, "odd", {"id": "c"}])"));
  // An empty optional removes the record. An id with no record, zzz, leaves the list unchanged and
  // does not fail.
  must(updateCompetition(records, "a", [](const ordered_json&) { return std::optional<ordered_json>(); }));
  must(updateCompetition(records, "zzz", [](const ordered_json&) { return std::optional<ordered_json>(); }));
  EXPECT_EQ(readCompetitions(records), ordered_json::parse(R"([{"id": "b", "n": 2}, "odd", {"id": "c"}])"));
}

TEST(StoreLocalRecords, migratesTheOlderVenueListOnceAndNeverReadsItAgain) {
  ScratchFolder directory;
  auto records = must(LocalRecords::open(directory.path()));
  // countingRandom makes the generated venue ids predictable, so the expected list can spell them
  // out.
  const auto random = countingRandom(0x1a2b3c4d5e6f7a8b);
  // In the older form each name maps to its pistes. Non-string pistes are dropped, accents are
  // folded in the slug, and a name with no letters for a slug gets the slug "venue".
  must(records.write(localKeys::olderVenues, R"({"Salle Omnisports, Île-de-France": ["1", 2, "3"], "!!": "x"})"));

  const auto venues = readVenues(records, random);
  const auto expected = ordered_json::parse(R"([
    {"id": "1a2b3c4d-5e6f-4a8b-9a2b-3c4d5e6f7a8c", "name": "Salle Omnisports, Île-de-France", "country": null,
     "slug": "salle-omnisports-ile-de-france", "pistes": ["1", "3"], "screens": []},
    {"id": "1a2b3c4d-5e6f-4a8d-9a2b-3c4d5e6f7a8e", "name": "!!", "country": null, "slug": "venue",
     "pistes": [], "screens": []}
  ])");
  EXPECT_EQ(venues.dump(), expected.dump());
  // A second read returns the same list, so the migration ran once and made no new ids.
  EXPECT_EQ(readVenues(records, random), venues);  // no second migration, no new ids

  must(writeVenues(records, ordered_json::array()));
  EXPECT_EQ(readVenues(records, random), ordered_json::array());
  // Writing the current list leaves the older record in place; it simply is not used while a
  // current list exists.
  EXPECT_TRUE(records.read(localKeys::olderVenues).has_value());

  must(records.remove(localKeys::venues));
  // With the current list removed, an older record that holds an array instead of the older object
  // form still yields an empty list.
  must(records.write(localKeys::olderVenues, R"(["a list is not the older form"])"));
  EXPECT_EQ(readVenues(records, random), ordered_json::array());
}

}  // namespace
}  // namespace varnel::store
