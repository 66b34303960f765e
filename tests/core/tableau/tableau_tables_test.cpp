#include "core/engine/tableau/tableau_tables.h"

#include <gtest/gtest.h>

#include "tableau_fixture.h"

namespace varnel::engine {
namespace {

using testing::fencerId;
using testing::fencerIds;

// The lower seed (the earlier id) wins every bout with two fencers, table after table.
Winners strongerAlwaysWins(std::span<const std::string> seeds, int to) {
  Winners winners;
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& table : tableauTables(seeds, winners, to))
      for (const auto& bout : table)
        if (bout.full() && !bout.winner) {
          winners[bout.key] = std::min(*bout.fencers[0], *bout.fencers[1]);
          changed = true;
        }
  }
  return winners;
}

TEST(TableauTables, ByesOnlyInTheFirstTable) {
  const auto seeds = fencerIds(1, 10);
  const auto tables = tableauTables(seeds, {});
  ASSERT_EQ(tables.size(), 4u);  // 16, 8, 4, 2
  EXPECT_EQ(tables[0].size(), 8u);
  std::vector<std::string> byeWinners;
  for (const auto& bout : tables[0])
    if (bout.bye) byeWinners.push_back(*bout.winner);
  std::sort(byeWinners.begin(), byeWinners.end());
  EXPECT_EQ(byeWinners, fencerIds(1, 6));
  // Bout 16/2 is S9 v S8, the only bouts fenced are 9 v 8 and 10 v 7.
  EXPECT_EQ(tables[0][1].fencers, (std::array<std::optional<std::string>, 2>{fencerId(9), fencerId(8)}));
  EXPECT_FALSE(tables[0][1].winner);
  // S1's bye puts it in 8/1 against the winner still to come: that is a wait, not a bye.
  EXPECT_EQ(tables[1][0].fencers[0], fencerId(1));
  EXPECT_FALSE(tables[1][0].fencers[1]);
  EXPECT_FALSE(tables[1][0].bye);
  EXPECT_FALSE(tables[1][0].winner);
}

TEST(TableauTables, AWinnerWhoIsNotInTheBoutIsIgnored) {
  const auto seeds = fencerIds(1, 4);
  const auto tables = tableauTables(seeds, {{"4/1", fencerId(3)}, {"4/2", fencerId(3)}});
  EXPECT_FALSE(tables[0][0].winner);
  EXPECT_EQ(tables[0][1].winner, fencerId(3));
  EXPECT_EQ(tables[1][0].fencers, (std::array<std::optional<std::string>, 2>{std::nullopt, fencerId(3)}));
}

TEST(TableauPlaces, TenToTheFinal) {
  const auto seeds = fencerIds(1, 10);
  const auto places = tableauPlaces(seeds, strongerAlwaysWins(seeds, 1));
  const std::vector<int> expected{1, 2, 3, 3, 5, 6, 7, 8, 9, 10};
  for (int seed = 1; seed <= 10; ++seed) EXPECT_EQ(places.at(fencerId(seed)), expected[seed - 1]) << "S" << seed;
}

TEST(TableauPlaces, JointThirdAsSoonAsASemiFinalIsDecided) {
  const auto seeds = fencerIds(1, 4);
  const auto places = tableauPlaces(seeds, {{"4/2", fencerId(3)}});
  EXPECT_EQ(places, (Places{{fencerId(2), 3}}));
}

TEST(TableauPlaces, LosersOfATableArePlacedBySeedOnlyOnceItIsComplete) {
  const auto seeds = fencerIds(1, 8);
  // S8 beat S1 in 8/1: still unplaced while 8/2 to 8/4 are undecided.
  Winners winners{{"8/1", fencerId(8)}, {"8/2", fencerId(4)}, {"8/3", fencerId(6)}};
  EXPECT_TRUE(tableauPlaces(seeds, winners).empty());
  winners["8/4"] = fencerId(7);
  // Losers S1, S5, S3, S2 are placed by seed, not by who beat them.
  EXPECT_EQ(tableauPlaces(seeds, winners),
            (Places{{fencerId(1), 5}, {fencerId(2), 6}, {fencerId(3), 7}, {fencerId(5), 8}}));
}

TEST(TableauWinners, UntilSomeRemain) {
  const auto seeds = fencerIds(1, 10);
  const auto tables = tableauTables(seeds, {}, 4);
  ASSERT_EQ(tables.size(), 2u);  // 16 and 8 only
  const auto winners = strongerAlwaysWins(seeds, 4);
  EXPECT_EQ(tableauWinners(seeds, winners, 4), (TableauWinners{fencerIds(1, 4), true}));
  const auto places = tableauPlaces(seeds, winners, 4);
  for (int seed = 5; seed <= 10; ++seed) EXPECT_EQ(places.at(fencerId(seed)), seed);
  EXPECT_EQ(places.size(), 6u);

  // Part way: the winners known so far, in seed order, not finished.
  Winners some = winners;
  some.erase("8/2");
  const auto partial = tableauWinners(seeds, some, 4);
  EXPECT_FALSE(partial.finished);
  EXPECT_EQ(partial.winners, (std::vector<std::string>{fencerId(1), fencerId(2), fencerId(3)}));
}

TEST(TableauWinners, NoMoreSeedsThanAdvanceMeansNoBouts) {
  const auto seeds = fencerIds(1, 4);
  EXPECT_TRUE(tableauTables(seeds, {}, 4).empty());
  EXPECT_EQ(tableauWinners(seeds, {}, 8), (TableauWinners{seeds, true}));
  EXPECT_TRUE(tableauPlaces(seeds, {}, 4).empty());
}

TEST(TableauPlaces, ALoneFencerToTheFinalIsFirst) {
  const std::vector<std::string> seeds{fencerId(1)};
  EXPECT_EQ(tableauPlaces(seeds, {}), (Places{{fencerId(1), 1}}));
  EXPECT_EQ(tableauWinners(seeds, {}, 1), (TableauWinners{seeds, true}));
  EXPECT_TRUE(tableauPlaces({}, {}).empty());
}

}  // namespace
}  // namespace varnel::engine
