// Whole events of every ready-made format, fenced from the entries to the final results through
// the facts the pages write.

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/core/stages/stages_fixture.h"

namespace varnel::engine::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAreArray;

const std::string eventId = "7c0e5a4d-2b1f-4c3e-8d9a-6f5e4d3c2b1a";

// Places 1, 2, 3, 3, 5, 6, ..., last: a tableau to the final with no third-place bout.
std::vector<int> jointThirdTo(int last) {
  // Index 3 holds the fourth place, so setting it to 3 makes the two beaten semi-finalists share
  // third; last must be at least 4.
  auto places = countTo(last);
  places[3] = 3;
  return places;
}

std::vector<std::string> everyone(int last) {
  std::vector<std::string> ids;
  for (int n = 1; n <= last; ++n) ids.push_back(fencerId(n));
  return ids;
}

// The results of a finished event: final, and every fencer placed or unplaced exactly once.
EventResults finished(const EventRun& run, int entered) {
  const auto results = run.results();
  // Records a failure without ending the test and returns empty results, so the caller's later
  // checks still run.
  if (!results) {
    ADD_FAILURE() << "no results";
    return {};
  }
  EXPECT_TRUE(results->final);
  // Gathers placed and then unplaced ids. Comparing them unordered against f001 to fN catches
  // anyone missing or listed twice.
  auto ids = idsOf(results->places);
  for (const auto& fencer : results->unplaced) ids.push_back(fencer.fencer.id);
  EXPECT_THAT(ids, UnorderedElementsAreArray(everyone(entered)));
  return *results;
}

std::vector<std::string> seededIds(const std::vector<SeededFencer>& fencers) {
  std::vector<std::string> ids;
  for (const auto& fencer : fencers) ids.push_back(fencer.id);
  return ids;
}

TEST(WholeEvent, Standard) {
  Competition competition;
  EventRun run(competition, eventId);
  // Fourteen fencers, the first eight ranked, spread over four clubs.
  run.enter(1, 14, 8, 4);
  run.format("standard");
  run.run();

  const auto pools = run.stage(1);
  const auto tableau = run.stage(2);
  ASSERT_TRUE(pools.drawn && tableau.table);
  // All 14 fencers are seeded into the tableau.
  EXPECT_EQ(tableau.table->seeds.size(), 14u);
  EXPECT_FALSE(tableau.table->stale);
  const auto results = finished(run, 14);
  EXPECT_THAT(placesOf(results.places), ElementsAreArray(jointThirdTo(14)));
  // f001 is the strongest and wins every bout, so finishes first.
  EXPECT_EQ(results.places[0].fencer.id, "f001");
}

TEST(WholeEvent, FieCutTakesEveryoneLevelAtTheCut) {
  Competition competition;
  EventRun run(competition, eventId);
  run.enter(1, 20, 20);
  run.format("fie_cut");
  run.draw(1);
  run.fence(1, strongerWinsToNil);

  // Pools of 7, 7 and 6 won 5-0 by the stronger: the two sixth-placed fencers of the pools of 7
  // are level in 16th place, where the 80% cut falls, so both go through.
  const auto ranking = run.stage(1).drawn->ranking;
  ASSERT_EQ(ranking.size(), 20u);
  EXPECT_EQ(ranking[15].place, 16);
  EXPECT_EQ(ranking[16].place, 16);
  const auto entrants = run.draw(2);
  EXPECT_EQ(entrants.throughCount, 17);
  std::vector<std::string> first17;
  // The entrants are exactly the first 17 of the ranking, compared in any order.
  for (int i = 0; i < 17; ++i) first17.push_back(ranking[static_cast<std::size_t>(i)].id);
  EXPECT_THAT(entrants.order, UnorderedElementsAreArray(first17));
  run.fence(2);

  // The three cut take the places after the tableau's seeds, in ranking order.
  const auto results = finished(run, 20);
  EXPECT_THAT(placesOf(results.places), ElementsAreArray(jointThirdTo(20)));
  const auto placed = idsOf(results.places);
  EXPECT_THAT(std::vector(placed.end() - 3, placed.end()),
              ElementsAreArray({ranking[17].id, ranking[18].id, ranking[19].id}));
}

TEST(WholeEvent, TwoRoundsOfPoolsCarryTheFirstRoundsBouts) {
  Competition competition;
  EventRun run(competition, eventId);
  // Fifteen unranked fencers in three clubs.
  run.enter(1, 15, 0, 3);
  run.format("two_pools");
  run.run();

  const auto first = run.stage(1);
  const auto second = run.stage(2);
  ASSERT_TRUE(first.drawn && second.drawn);
  EXPECT_NE(first.drawn->draw, second.drawn->draw);
  // Round 2 counts round 1's counted bouts plus those fenced in round 2, so first-round results
  // carry into the second ranking.
  EXPECT_EQ(second.drawn->counted.size(), first.drawn->counted.size() + static_cast<std::size_t>(second.drawn->fenced));
  // Round 2 is seeded by the ranking of round 1.
  std::string topSeed;
  // Finds who is seed 1 in round 2, to check that this fencer topped round 1.
  for (const auto& pool : second.drawn->pools)
    for (const auto& fencer : pool.fencers)
      if (fencer.seed == 1) topSeed = fencer.id;
  const auto& ranking = first.drawn->ranking;
  EXPECT_TRUE(std::any_of(ranking.begin(), ranking.end(),
                          [&](const RoundRankingLine& line) { return line.id == topSeed && line.place == 1; }));
  EXPECT_FALSE(second.drawn->stale);
  const auto results = finished(run, 15);
  EXPECT_THAT(placesOf(results.places), ElementsAreArray(jointThirdTo(15)));
}

TEST(WholeEvent, RepechageFrom32) {
  Competition competition;
  EventRun run(competition, eventId);
  // 32 fencers, all ranked, spread over six clubs.
  run.enter(1, 32, 32, 6);
  run.format("repechage_32");
  run.run();

  const auto tableau = run.stage(2).table;
  ASSERT_TRUE(tableau);
  // The repechage starts from the table of 32 and holds four entries.
  EXPECT_EQ(tableau->repechageFrom, 32);
  EXPECT_EQ(tableau->repechage.size(), 4u);
  // The final of 8, then the losers of the repechage rounds: 9-12, 13-16, 17-24, 25-32.
  const auto results = finished(run, 32);
  EXPECT_THAT(placesOf(results.places), ElementsAreArray(jointThirdTo(32)));
  EXPECT_EQ(results.places[0].fencer.id, "f001");
}

TEST(WholeEvent, BfFormat5AdvancesThirtyTwoThroughARepechageThenPlacesEveryone) {
  Competition competition;
  EventRun run(competition, eventId);
  // Sixty entered, forty of them ranked, spread over eight clubs.
  run.enter(1, 60, 40, 8);
  run.format("bf_format_5");
  run.draw(1);
  run.fence(1);
  run.draw(2);
  run.fence(2);

  const auto qualifying = run.stage(2).table;
  ASSERT_TRUE(qualifying);
  EXPECT_EQ(qualifying->repechageFrom, 64);
  ASSERT_TRUE(qualifying->finished);
  // Exactly 32 advance from the qualifying tableau.
  ASSERT_EQ(qualifying->advancing.size(), 32u);

  // The last tableau is seeded in the order they advanced: main survivors, then repechage ones.
  const auto entrants = run.draw(3);
  EXPECT_THAT(entrants.order, ElementsAreArray(seededIds(qualifying->advancing)));
  run.fence(3);
  const auto last = run.stage(3).table;
  ASSERT_TRUE(last);
  // The last tableau places down to 32, and every fencer gets a distinct place from 1 to 60.
  EXPECT_EQ(last->placement, 32);
  const auto results = finished(run, 60);
  EXPECT_THAT(placesOf(results.places), ElementsAreArray(countTo(60)));
  EXPECT_EQ(results.places[0].fencer.id, "f001");
}

TEST(WholeEvent, AllPlacesFromTheLast8) {
  Competition competition;
  EventRun run(competition, eventId);
  run.enter(1, 12, 12);
  run.format("all_places_8");
  run.run();
  const auto results = finished(run, 12);
  // all_places_8 fences off every place, so there is no joint third and places run 1 to 12.
  EXPECT_THAT(placesOf(results.places), ElementsAreArray(countTo(12)));
}

TEST(WholeEvent, MillerHallettExemptsTheTwentyBestRankedUntilTheSecondPools) {
  Competition competition;
  EventRun run(competition, eventId);
  // 100 fencers with the top 30 ranked; the 20 best-ranked are exempt.
  run.enter(1, 100, 30, 10);
  run.format("miller_hallett");
  const auto exempt = everyone(20);

  const auto first = run.draw(1);
  // The other 80 fence the first pools.
  EXPECT_EQ(first.order.size(), 80u);
  EXPECT_THAT(first.exempt, ElementsAreArray(exempt));
  for (const auto& id : exempt) EXPECT_EQ(std::count(first.order.begin(), first.order.end(), id), 0);
  run.fence(1);
  EXPECT_THAT(run.stage(1).drawn->exempt, ElementsAreArray(exempt));

  // The tableau to 64 passes the exempt fencers on without seeding them.
  const auto second = run.draw(2);
  // The first tableau takes the same 80 while the exempt 20 are passed along.
  EXPECT_EQ(second.order.size(), 80u);
  EXPECT_THAT(second.exempt, ElementsAreArray(exempt));
  run.fence(2);
  const auto toSixtyFour = run.stage(2).table;
  ASSERT_TRUE(toSixtyFour && toSixtyFour->finished);
  EXPECT_EQ(toSixtyFour->advancing.size(), 64u);
  EXPECT_THAT(toSixtyFour->exempt, ElementsAreArray(exempt));

  // They join the second pools as its first twenty seeds, in rank order.
  const auto third = run.draw(3);
  EXPECT_THAT(third.joining, ElementsAreArray(exempt));
  EXPECT_TRUE(third.exempt.empty());
  // 64 come through the tableau, and with the 20 joining that makes 84 in the second pools.
  EXPECT_EQ(third.throughCount, 64);
  ASSERT_EQ(third.order.size(), 84u);
  // The joining fencers lead the order, followed by the 64 in the order they advanced.
  EXPECT_THAT(std::vector(third.order.begin(), third.order.begin() + 20), ElementsAreArray(exempt));
  EXPECT_THAT(std::vector(third.order.begin() + 20, third.order.end()),
              ElementsAreArray(seededIds(toSixtyFour->advancing)));
  run.fence(3);
  const auto secondPools = run.stage(3).drawn;
  ASSERT_TRUE(secondPools);
  EXPECT_FALSE(secondPools->stale);
  EXPECT_TRUE(secondPools->exempt.empty());

  // 76% of 84 is 63.84: 64 go on to the last tableau.
  const auto fourth = run.draw(4);
  EXPECT_EQ(fourth.order.size(), 64u);
  run.fence(4);
  const auto results = finished(run, 100);
  EXPECT_EQ(results.places[0].fencer.id, "f001");
  EXPECT_THAT(placesOf(results.places), ElementsAreArray(jointThirdTo(100)));
}

TEST(WholeEvent, WheelchairPoolsUseTwoPistes) {
  Competition competition;
  EventRun run(competition, eventId);
  run.enter(1, 10, 10);
  run.format("wheelchair");
  run.run();

  const auto pools = run.stage(1).drawn;
  ASSERT_TRUE(pools);
  for (const auto& pool : pools->pools) {
    ASSERT_TRUE(pool.second);
    // Each pool's second place is its first place with "/2" appended, and at least one of its
    // bouts is fenced on piste 2.
    EXPECT_EQ(pool.second->place, pool.place.place + "/2");
    EXPECT_TRUE(std::any_of(pool.bouts.begin(), pool.bouts.end(), [](const PoolBout& bout) { return bout.piste == 2; }));
  }
  EXPECT_THAT(placesOf(finished(run, 10).places), ElementsAreArray(jointThirdTo(10)));
}

TEST(WholeEvent, PoolsOnlyRanksDirectlyOnceABoutIsScored) {
  Competition competition;
  EventRun run(competition, eventId);
  run.enter(1, 9, 9);
  run.format("pools_only");
  // No results exist before anything is drawn.
  EXPECT_FALSE(run.results());
  run.draw(1);
  EXPECT_FALSE(run.results());

  const auto round = run.stage(1).drawn;
  const auto& bout = round->pools[0].bouts[0];
  run.scorePool(round->draw, bout, *strongerWins(bout));
  const auto partial = run.results();
  ASSERT_TRUE(partial);
  EXPECT_FALSE(partial->final);
  // A single scored bout already ranks all nine, but only provisionally.
  EXPECT_EQ(partial->places.size(), 9u);

  run.fence(1);
  const auto results = finished(run, 9);
  const auto ranking = run.stage(1).drawn->ranking;
  ASSERT_EQ(results.places.size(), ranking.size());
  // The final places and their order match the pool ranking line by line, ties included.
  for (std::size_t i = 0; i < ranking.size(); ++i) {
    EXPECT_EQ(results.places[i].place, ranking[i].place);
    EXPECT_EQ(results.places[i].fencer.id, ranking[i].id);
  }
}

TEST(WholeEvent, DirectEliminationOnlyIsSeededByRanking) {
  Competition competition;
  EventRun run(competition, eventId);
  run.enter(1, 11, 11);
  run.format("de_only");
  const auto entrants = run.draw(1);
  // With no pools before it, the draw order is plain rank order, f001 to f011.
  EXPECT_THAT(entrants.order, ElementsAreArray(everyone(11)));
  run.fence(1);
  const auto results = finished(run, 11);
  EXPECT_THAT(placesOf(results.places), ElementsAreArray(jointThirdTo(11)));
  const auto placed = idsOf(results.places);
  // The two strongest fencers meet in the final.
  EXPECT_THAT(std::vector(placed.begin(), placed.begin() + 2), ElementsAreArray({"f001", "f002"}));
}

}  // namespace
}  // namespace varnel::engine::testing
