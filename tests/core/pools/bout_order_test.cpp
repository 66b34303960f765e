#include "core/engine/pools/bout_order.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace varnel::engine {
namespace {

std::string text(const BoutOrder& order) {
  std::string result;
  for (const auto& bout : order)
    result += (result.empty() ? "" : " ") + std::to_string(bout.first) + "-" + std::to_string(bout.second);
  return result;
}

bool shareFencer(const BoutNumbers& a, const BoutNumbers& b) {
  return a.first == b.first || a.first == b.second || a.second == b.first || a.second == b.second;
}

// Every pair of positions 1..size exactly once, no fencer against itself.
void expectRoundRobin(const BoutOrder& order, int size) {
  std::set<std::pair<int, int>> pairs;
  for (const auto& bout : order) {
    EXPECT_NE(bout.first, bout.second);
    EXPECT_TRUE(bout.first >= 1 && bout.first <= size && bout.second >= 1 && bout.second <= size) << text(order);
    EXPECT_TRUE(pairs.insert(std::minmax(bout.first, bout.second)).second) << "twice: " << text({bout});
  }
  EXPECT_EQ(pairs.size(), static_cast<std::size_t>(size * (size - 1) / 2));
}

void expectNoFencerTwiceRunning(const BoutOrder& order) {
  for (std::size_t i = 1; i < order.size(); ++i)
    EXPECT_FALSE(shareFencer(order[i - 1], order[i])) << "bouts " << i << " and " << i + 1 << " of " << text(order);
}

std::vector<PoolEntrant> pool(std::vector<std::string> teams) {
  std::vector<PoolEntrant> fencers;
  for (std::size_t i = 0; i < teams.size(); ++i) fencers.push_back({"f" + std::to_string(i + 1), teams[i]});
  return fencers;
}

PoolBoutOrder ordered(const std::vector<PoolEntrant>& fencers, Pistes pistes = Pistes::One) {
  auto outcome = orderPoolBouts(fencers, pistes);
  if (auto* failure = std::get_if<BoutOrderFailure>(&outcome)) ADD_FAILURE() << failure->text;
  return std::get<PoolBoutOrder>(outcome);
}

std::vector<std::string> ids(std::initializer_list<int> numbers) {
  std::vector<std::string> result;
  for (int n : numbers) result.push_back("f" + std::to_string(n));
  return result;
}

// The position numbers of the fencers of one club.
std::set<int> positionsOf(const PoolBoutOrder& result, const std::vector<PoolEntrant>& fencers, const std::string& team) {
  std::set<int> positions;
  for (std::size_t k = 0; k < result.order.size(); ++k)
    for (const auto& fencer : fencers)
      if (fencer.id == result.order[k] && fencer.team == team) positions.insert(static_cast<int>(k) + 1);
  return positions;
}

// Each member of `positions` fences all its bouts against the others before any other bout.
void expectClubmatesFirst(const BoutOrder& bouts, const std::set<int>& positions) {
  for (int member : positions) {
    bool metOutsider = false;
    for (const auto& bout : bouts) {
      if (bout.first != member && bout.second != member) continue;
      const int other = bout.first == member ? bout.second : bout.first;
      if (positions.contains(other))
        EXPECT_FALSE(metOutsider) << member << " meets clubmate in " << text({bout}) << " too late: " << text(bouts);
      else
        metOutsider = true;
    }
  }
}

TEST(BoutOrderTables, SinglePisteTablesAreRoundRobinsWithTheirOpeningBouts) {
  const std::vector<std::pair<int, std::string>> opening{
      {3, "2-3"},          {4, "1-4 2-3"},           {5, "1-2 3-4"},
      {6, "1-2 4-3 6-5"},  {7, "1-4 2-5 3-6"},       {8, "2-3 1-5 7-4 6-8"},
      {9, "1-9 2-8 3-7 4-6"}, {10, "1-4 6-9 2-5 7-10"}, {11, "1-2 7-8 4-5 10-11"},
      {12, "1-2 3-4 5-6 7-8 9-10 11-12"},
  };
  for (const auto& [size, expected] : opening) {
    SCOPED_TRACE(size);
    const auto* table = singlePisteBoutOrder(size);
    ASSERT_NE(table, nullptr);
    expectRoundRobin(*table, size);
    EXPECT_EQ(text(openingBouts(*table)), expected);
    // From five fencers on, a table never makes anyone fence twice running.
    if (size >= 5) expectNoFencerTwiceRunning(*table);
  }
  EXPECT_EQ(singlePisteBoutOrder(2), nullptr);
  EXPECT_EQ(singlePisteBoutOrder(13), nullptr);
}

TEST(BoutOrderTables, TwoPisteTablesCoverTheRoundRobinWithoutAFencerOnBothPistes) {
  for (int size = 4; size <= 12; ++size) {
    SCOPED_TRACE(size);
    const auto* table = twoPisteBoutOrder(size);
    ASSERT_NE(table, nullptr);
    BoutOrder both = table->first;
    both.insert(both.end(), table->second.begin(), table->second.end());
    expectRoundRobin(both, size);
    for (std::size_t k = 0; k < std::min(table->first.size(), table->second.size()); ++k)
      EXPECT_FALSE(shareFencer(table->first[k], table->second[k])) << "round " << k + 1;
  }
  EXPECT_EQ(twoPisteBoutOrder(3), nullptr);
  EXPECT_EQ(twoPisteBoutOrder(13), nullptr);
}

TEST(BoutOrderTables, ClubmateOrdersAreRoundRobins) {
  expectRoundRobin(clubmateBoutOrder(ClubmateOrder::SixWithThree), 6);
  expectRoundRobin(clubmateBoutOrder(ClubmateOrder::SixWithFour), 6);
  expectRoundRobin(clubmateBoutOrder(ClubmateOrder::SevenWithThree), 7);
  expectNoFencerTwiceRunning(clubmateBoutOrder(ClubmateOrder::SixWithThree));
  expectNoFencerTwiceRunning(clubmateBoutOrder(ClubmateOrder::SevenWithThree));
}

TEST(BoutOrderTables, InterleavingTakesTheBoutsOfEachPisteInTurn) {
  const auto interleaved = interleaveTwoPistes(*twoPisteBoutOrder(6));
  ASSERT_EQ(interleaved.bouts.size(), 15u);
  EXPECT_EQ(text(BoutOrder(interleaved.bouts.begin(), interleaved.bouts.begin() + 4)), "1-2 3-4 5-2 3-6");
  EXPECT_EQ(std::vector<int>(interleaved.pistes.begin(), interleaved.pistes.begin() + 4), (std::vector<int>{1, 2, 1, 2}));
  // Piste 1 has one bout more, which comes last once piste 2 is used up.
  EXPECT_EQ(text({interleaved.bouts.back()}), "2-3");
  EXPECT_EQ(interleaved.pistes.back(), 1);
}

TEST(BoutOrderParsing, SplitsOnAnyWhiteSpaceAndReadsMissingNumbersAsZero) {
  EXPECT_EQ(text(parseBoutOrder("  1-2\t3-4\n\n 10-11  ")), "1-2 3-4 10-11");
  EXPECT_EQ(text(parseBoutOrder("5- -6 7")), "5-0 0-6 7-0");
  EXPECT_TRUE(parseBoutOrder(" \n ").empty());
}

TEST(OrderPoolBouts, PoolWithoutClubmatesKeepsPoolOrderAndTheTable) {
  const auto fencers = pool({"", "", "", "", ""});
  const auto result = ordered(fencers);
  EXPECT_EQ(result.order, ids({1, 2, 3, 4, 5}));
  EXPECT_EQ(result.bouts, *singlePisteBoutOrder(5));
  EXPECT_EQ(result.rule, BoutOrderRule::Standard);
  EXPECT_TRUE(result.pistes.empty());
}

TEST(OrderPoolBouts, ClubmatePairsTakeTheOpeningBouts) {
  // Club b's first member takes number 4: the second opening bout of a pool of 6 is 4-3.
  const auto result = ordered(pool({"", "a", "b", "", "a", "b"}));
  EXPECT_EQ(result.rule, BoutOrderRule::Standard);
  EXPECT_EQ(result.order, ids({2, 5, 6, 3, 1, 4}));
  EXPECT_EQ(text(BoutOrder(result.bouts.begin(), result.bouts.begin() + 2)), "1-2 4-3");
}

TEST(OrderPoolBouts, PairsBeyondTheOpeningBoutsFallBack) {
  const std::vector<std::pair<std::vector<std::string>, BoutOrderRule>> cases{
      {{"a", "b", "", "a", "b"}, BoutOrderRule::Standard},                    // 2 pairs, 2 openings
      {{"a", "b", "c", "a", "b", "c", "d"}, BoutOrderRule::Standard},         // 3 pairs, 3 openings
      {{"a", "b", "c", "a", "b", "c", "d", "d"}, BoutOrderRule::Standard},    // 4 pairs, 4 openings
      {{"a", "b", "c", "a", "b", "c"}, BoutOrderRule::Standard},              // 3 pairs, 3 openings
      {{"a", "b", "c", "d", "e", "a", "b", "c", "d", "e"}, BoutOrderRule::Fallback},  // 5 pairs, 4 openings
      {{"a", "b", "a", "b"}, BoutOrderRule::Standard},
      {{"a", "b", "a", "b", "c", "c"}, BoutOrderRule::Standard},
  };
  for (const auto& [teams, rule] : cases) {
    const auto fencers = pool(teams);
    const auto result = ordered(fencers);
    EXPECT_EQ(result.rule, rule);
    for (const auto& team : teams)
      if (!team.empty()) expectClubmatesFirst(result.bouts, positionsOf(result, fencers, team));
  }
}

TEST(OrderPoolBouts, ClubmateOrdersForPoolsOfSixAndSeven) {
  struct Case {
    std::vector<std::string> teams;
    ClubmateOrder table;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases{
      {{"", "a", "", "a", "", "a"}, ClubmateOrder::SixWithThree, ids({2, 4, 6, 1, 3, 5})},
      {{"b", "a", "b", "a", "", "a"}, ClubmateOrder::SixWithThree, ids({2, 4, 6, 1, 3, 5})},
      // Groups of equal size go in the order their first member appears.
      {{"a", "b", "b", "a", "b", "a"}, ClubmateOrder::SixWithThree, ids({1, 4, 6, 2, 3, 5})},
      {{"a", "", "a", "a", "", "a"}, ClubmateOrder::SixWithFour, ids({1, 3, 4, 6, 2, 5})},
      {{"", "", "a", "a", "b", "a", "b"}, ClubmateOrder::SevenWithThree, ids({3, 4, 6, 5, 7, 1, 2})},
  };
  for (const auto& c : cases) {
    const auto result = ordered(pool(c.teams));
    EXPECT_EQ(result.rule, BoutOrderRule::Team);
    EXPECT_EQ(result.order, c.order);
    EXPECT_EQ(result.bouts, clubmateBoutOrder(c.table));
  }
  // The three clubmates of a pool of 6 fence bouts 1, 3 and 5.
  const auto three = ordered(pool({"a", "a", "a", "", "", ""}));
  for (std::size_t i : {0u, 2u, 4u})
    EXPECT_TRUE(three.bouts[i].first <= 3 && three.bouts[i].second <= 3) << text({three.bouts[i]});
}

TEST(OrderPoolBouts, FallbackPutsEveryClubmateBoutFirstAndRestsFencers) {
  struct Case {
    std::vector<std::string> teams;
    std::vector<std::string> clubs;
  };
  const std::vector<Case> cases{
      {{"a", "", "a", "", "a"}, {"a"}},                      // three clubmates in a pool of 5
      {{"a", "b", "a", "b", "a", "b", ""}, {"a", "b"}},      // two groups of three in a pool of 7
      {{"a", "a", "a", "a", "a", "", "", ""}, {"a"}},        // five of one club in a pool of 8
      {{"a", "a", "a", "a", "a", "a", "a", "a", "a"}, {"a"}},  // a whole pool of one club
  };
  for (const auto& c : cases) {
    const auto fencers = pool(c.teams);
    const auto result = ordered(fencers);
    EXPECT_EQ(result.rule, BoutOrderRule::Fallback);
    std::vector<std::string> poolOrder;
    for (const auto& fencer : fencers) poolOrder.push_back(fencer.id);
    EXPECT_EQ(result.order, poolOrder);
    expectRoundRobin(result.bouts, static_cast<int>(fencers.size()));
    for (const auto& club : c.clubs) expectClubmatesFirst(result.bouts, positionsOf(result, fencers, club));
  }
}

TEST(OrderPoolBouts, FallbackOrderIsPinned) {
  // Clubmates at 1, 3 and 5 of a pool of 5. Worked by hand: 4-2 is the only other bout open
  // at first; 1-2 may precede 3-5 because fencer 1 has then met both clubmates; from there
  // on the longest-rested pair goes next, ties to the table's order.
  const auto result = ordered(pool({"a", "", "a", "", "a"}));
  EXPECT_EQ(text(result.bouts), "5-1 4-2 1-3 1-2 3-5 4-1 2-3 5-4 3-4 2-5");
}

TEST(OrderPoolBouts, TwoPistePositions) {
  struct Case {
    std::vector<std::string> teams;
    std::vector<std::string> order;
    BoutOrderRule rule;
  };
  const std::vector<Case> cases{
      // Clubs of 3 and 3 in a pool of 6: positions 1, 2, 5 and 3, 4, 6.
      {{"a", "b", "a", "b", "a", "b"}, ids({1, 3, 2, 4, 5, 6}), BoutOrderRule::Standard},
      // Two pairs: the first bouts on piste 1 and piste 2 (size 5: 1-2 and 4-5).
      {{"a", "", "b", "a", "b"}, ids({1, 4, 2, 3, 5}), BoutOrderRule::Standard},
      // Three of a pool of 4 take 1, 2 and 4.
      {{"", "a", "a", "a"}, ids({2, 3, 1, 4}), BoutOrderRule::Standard},
      // Three pairs in a pool of 8: first pair at 1-2, second at 5-6, the third by pool order.
      {{"a", "b", "c", "a", "b", "c", "", ""}, ids({1, 4, 3, 6, 2, 5, 7, 8}), BoutOrderRule::Fallback},
      // Four of one club: two on each piste's first bout.
      {{"a", "a", "a", "a"}, ids({1, 2, 3, 4}), BoutOrderRule::Fallback},
  };
  for (const auto& c : cases) {
    const auto result = ordered(pool(c.teams), Pistes::Two);
    EXPECT_EQ(result.order, c.order);
    EXPECT_EQ(result.rule, c.rule);
    const auto interleaved = interleaveTwoPistes(*twoPisteBoutOrder(static_cast<int>(c.teams.size())));
    EXPECT_EQ(result.bouts, interleaved.bouts);
    EXPECT_EQ(result.pistes, interleaved.pistes);
  }
  const auto sixes = ordered(pool({"a", "b", "a", "b", "a", "b"}), Pistes::Two);
  EXPECT_EQ(text(BoutOrder(sixes.bouts.begin(), sixes.bouts.begin() + 6)), "1-2 3-4 5-2 3-6 5-1 4-6");
}

TEST(OrderPoolBouts, PoolOfThreeOnTwoPistesUsesTheSinglePisteTable) {
  const auto result = ordered(pool({"", "", ""}), Pistes::Two);
  EXPECT_EQ(result.bouts, *singlePisteBoutOrder(3));
  EXPECT_TRUE(result.pistes.empty());
}

TEST(OrderPoolBouts, SizesWithoutATableFailWithTheirText) {
  const std::vector<std::pair<std::size_t, Pistes>> sizes{{13, Pistes::One}, {2, Pistes::One}, {13, Pistes::Two}, {0, Pistes::One}};
  const std::vector<std::string> texts{"No bout order for a pool of 13", "No bout order for a pool of 2",
                                       "No two-piste bout order for a pool of 13", "No bout order for a pool of 0"};
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const auto outcome = orderPoolBouts(pool(std::vector<std::string>(sizes[i].first)), sizes[i].second);
    ASSERT_TRUE(std::holds_alternative<BoutOrderFailure>(outcome));
    EXPECT_EQ(std::get<BoutOrderFailure>(outcome).text, texts[i]);
  }
}

}  // namespace
}  // namespace varnel::engine
