// The seed number beside each fencer: from the first stage once it is drawn, before that from
// the rankings and the order of the event the fencers came from.

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tests/core/stages/stages_fixture.h"

namespace varnel::engine::testing {
namespace {

const std::string eventId = "a41c7e02-93d5-4f6b-8e1a-5b2c0d9f7e34";
const std::string parentId = "b52d8f13-04e6-4a7c-9f2b-6c3d1e0a8f45";

using Seeds = std::map<std::string, int>;

// Enters and checks in a fencer of this event with the given rank; a null rank leaves the fencer
// unranked, as f005 is below.
void enterRanked(Competition& competition, const std::string& id, json rank) {
  competition.put(facts::factKeys::fencer(eventId, id), {{"given", "Ann"}, {"family", "Fam" + id}, {"rank", rank}});
  competition.put(facts::factKeys::present(eventId, id), true);
}

Seeds seedsNow(const Competition& competition) {
  const auto map = competition.read();
  return shownSeeds(map, eventId);
}

TEST(ShownSeeds, BeforeADrawFromTheSourceOrderThenTheRankings) {
  Competition competition;
  EventRun run(competition, eventId);
  run.format("standard");
  enterRanked(competition, "f001", 1);
  enterRanked(competition, "f002", 2);
  enterRanked(competition, "f003", 2);
  enterRanked(competition, "f004", 5);
  enterRanked(competition, "f005", nullptr);
  // Before any source exists, only ranked fencers get a seed. Ties share a number and the next one
  // skips, so ranks 1, 2, 2, 5 give seeds 1, 2, 2, 4, and unranked f005 gets none.
  EXPECT_EQ(seedsNow(competition), (Seeds{{"f001", 1}, {"f002", 2}, {"f003", 2}, {"f004", 4}}));

  // Once the event names a source, that source's order comes first, so f004 and f005 take 1 and 2.
  // The rest follow by rank from 3, still sharing ties, so f002 and f003 are both 4.
  const json source{{"event", parentId}, {"stage", 1}, {"draw", "d0a00001"}, {"slice", "all"}, {"order", {"f004", "f005"}}};
  competition.put(facts::factKeys::source(eventId), source);
  const Seeds fromSource{{"f004", 1}, {"f005", 2}, {"f001", 3}, {"f002", 4}, {"f003", 4}};
  EXPECT_EQ(seedsNow(competition), fromSource);

  // A source that leads back to the event is no source.
  competition.put(facts::factKeys::source(parentId), {{"event", eventId}, {"stage", 1}, {"draw", "d0a00002"},
                                                      {"slice", "all"}, {"order", json::array()}});
  EXPECT_EQ(seedsNow(competition), (Seeds{{"f001", 1}, {"f002", 2}, {"f003", 2}, {"f004", 4}}));
  // Clearing the parent's source breaks the loop, and the source order applies again.
  competition.put(facts::factKeys::source(parentId), nullptr);
  EXPECT_EQ(seedsNow(competition), fromSource);
  // Pointing the event's source at the event itself also loops back, so the seeds fall back to the
  // rankings.
  auto own = source;
  own["event"] = eventId;
  competition.put(facts::factKeys::source(eventId), own);
  EXPECT_EQ(seedsNow(competition), (Seeds{{"f001", 1}, {"f002", 2}, {"f003", 2}, {"f004", 4}}));
}

TEST(ShownSeeds, ADrawnPoolRoundNumbersItsExemptThenItsOrderThenLateEntries) {
  Competition competition;
  EventRun run(competition, eventId);
  // The second pool round exempts two, so drawing the first pools sets the two best-ranked fencers
  // aside.
  run.rounds({PoolRoundSpec{}, PoolRoundSpec{.exempt = 2}, TableauRoundSpec{}});
  // f010 is ranked first and f001 tenth.
  for (int number = 1; number <= 10; ++number) enterRanked(competition, fencerId(number), 11 - number);
  const auto drawn = run.draw(1);
  ASSERT_EQ(drawn.exempt, (std::vector<std::string>{"f010", "f009"}));

  // f011 is entered after the draw and placed late into pool 0, so it is numbered after everyone
  // in the draw.
  enterRanked(competition, "f011", nullptr);
  const auto draw = run.stage(1).drawn->draw;
  competition.put(facts::factKeys::late(eventId, draw, "f011"), {{"pool", 0}});
  Seeds expected;
  // Exempt f010 and f009 take 1 and 2, then the drawn order follows. Because that order follows
  // rank here, each seed comes out as 11 minus the fencer's number.
  for (int number = 1; number <= 10; ++number) expected[fencerId(number)] = 11 - number;
  expected["f011"] = 11;
  EXPECT_EQ(seedsNow(competition), expected);
}

TEST(ShownSeeds, ADrawnTableauNumbersItsExemptThenItsSeeds) {
  Competition competition;
  EventRun run(competition, eventId);
  run.format("de_only");
  for (int number = 1; number <= 4; ++number) enterRanked(competition, fencerId(number), number);
  // The tableau fact is written directly. Its exempt f004 comes first, then its seeds in the
  // listed order, which overrides the ranks 1 to 4 given at entry.
  competition.put(facts::factKeys::tableau(eventId), {{"id", "d0a00009"},
                                                      {"pools", ""},
                                                      {"seeds", {"f003", "f001", "f002"}},
                                                      {"third", false},
                                                      {"exempt", {"f004"}}});
  EXPECT_EQ(seedsNow(competition), (Seeds{{"f004", 1}, {"f003", 2}, {"f001", 3}, {"f002", 4}}));
}

}  // namespace
}  // namespace varnel::engine::testing
