#include "core/engine/pools/pool_draw.h"

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/engine/pools/pool_sizes.h"

namespace varnel::engine {

void PrintTo(const DrawMove& move, std::ostream* out) { *out << move.id << " " << move.from << "->" << move.to; }
void PrintTo(const DrawClash& clash, std::ostream* out) {
  *out << "pool " << clash.pool << " " << clash.criterion << " " << clash.value << " " << ::testing::PrintToString(clash.ids);
}

namespace {

using Sizes = std::vector<int>;

TEST(PoolSizes, OptionsSplitEvenlyBetweenThreeAndTwelve) {
  EXPECT_EQ(poolSizeOptions(9), (std::vector<Sizes>{{9}, {5, 4}, {3, 3, 3}}));
  EXPECT_EQ(poolSizeOptions(13), (std::vector<Sizes>{{7, 6}, {5, 4, 4}, {4, 3, 3, 3}}));
  EXPECT_EQ(poolSizeOptions(3), (std::vector<Sizes>{{3}}));
  EXPECT_TRUE(poolSizeOptions(2).empty());
  EXPECT_TRUE(poolSizeOptions(0).empty());
}

TEST(PoolSizes, ProposedSplitsPreferPoolsOfSevenThenAtMostSeven) {
  const std::vector<std::pair<int, Sizes>> cases{
      {6, {6}},          {7, {7}},           {8, {4, 4}},          {11, {6, 5}},
      {13, {7, 6}},      {15, {5, 5, 5}},    {20, {7, 7, 6}},      {22, {6, 6, 5, 5}},
      {29, {6, 6, 6, 6, 5}}, {35, {7, 7, 7, 7, 7}}, {40, {7, 7, 7, 7, 6, 6}},
      {3, {3}},          {5, {5}},
  };
  for (const auto& [count, sizes] : cases) EXPECT_EQ(chosenPoolSizes(count, std::nullopt), sizes) << count;
  EXPECT_EQ(defaultPoolSizes(8), std::nullopt);
  EXPECT_EQ(defaultPoolSizes(20), (Sizes{7, 7, 6}));
  EXPECT_EQ(defaultPoolSizes(2), std::nullopt);
}

TEST(PoolSizes, OrganisersChoiceHoldsOnlyWhenAllowed) {
  EXPECT_EQ(chosenPoolSizes(20, Sizes{5, 5, 5, 5}), (Sizes{5, 5, 5, 5}));
  EXPECT_EQ(chosenPoolSizes(20, Sizes{10, 10}), (Sizes{10, 10}));
  EXPECT_EQ(chosenPoolSizes(20, Sizes{8, 6, 6}), (Sizes{7, 7, 6}));  // not an even split
  EXPECT_EQ(chosenPoolSizes(20, Sizes{20}), (Sizes{7, 7, 6}));       // above 12
  EXPECT_EQ(chosenPoolSizes(2, Sizes{2}), std::nullopt);
}

TEST(PoolSnakeOrder, DealsRowsAlternatelyUpAndDown) {
  EXPECT_EQ(snakeOrder({7, 7, 6}),
            (std::vector<int>{0, 1, 2, 2, 1, 0, 0, 1, 2, 2, 1, 0, 0, 1, 2, 2, 1, 0, 0, 1}));
  EXPECT_EQ(snakeOrder({5, 5, 4, 4}), (std::vector<int>{0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 2, 3, 3, 2, 1, 0, 0, 1}));
  const auto seats = snakeSeats({4, 3});
  EXPECT_EQ(seats.back(), (SnakeSeat{0, 3}));  // the fourth row holds only the larger pool
}

DrawEntrant entrant(int seed, std::string club = "", std::optional<double> rank = std::nullopt) {
  DrawEntrant fencer{"s" + std::to_string(seed), rank, {}};
  fencer.groups["club"] = club.empty() ? std::vector<std::string>{} : std::vector<std::string>{club};
  return fencer;
}

std::vector<std::string> seeds(std::initializer_list<int> numbers) {
  std::vector<std::string> ids;
  for (int n : numbers) ids.push_back("s" + std::to_string(n));
  return ids;
}

TEST(DrawPools, WithoutClubsThePoolsFollowTheSerpentine) {
  std::vector<DrawEntrant> fencers;
  for (int seed = 1; seed <= 20; ++seed) fencers.push_back(entrant(seed));
  const auto result = drawPools(fencers, {7, 7, 6});
  EXPECT_EQ(result.pools[0], seeds({1, 6, 7, 12, 13, 18, 19}));
  EXPECT_EQ(result.pools[2], seeds({3, 4, 9, 10, 15, 16}));
  EXPECT_TRUE(result.moves.empty());
  EXPECT_TRUE(result.clashes.empty());
}

TEST(DrawPools, AClubmateIsSkippedForTheNextFencerOfTheWindow) {
  // Seeds 1 and 6 share a club and the serpentine would put both in pool 1: seed 7 takes that
  // seat, seed 8 the next one there, and seed 6 the first seat of another pool.
  std::vector<DrawEntrant> fencers;
  for (int seed = 1; seed <= 9; ++seed) fencers.push_back(entrant(seed, seed == 1 || seed == 6 ? "a" : ""));
  const auto result = drawPools(fencers, {3, 3, 3});
  EXPECT_EQ(result.pools, (std::vector<std::vector<std::string>>{seeds({1, 7, 8}), seeds({2, 5, 6}), seeds({3, 4, 9})}));
  EXPECT_EQ(result.moves, (std::vector<DrawMove>{{"s6", 0, 1}, {"s8", 1, 0}}));
  EXPECT_TRUE(result.clashes.empty());
}

TEST(DrawPools, AClubLargerThanThePoolCountClashesOnlyAboveItsFairShare) {
  // Five of club a in two pools: three in one pool is the fair share, not a clash.
  std::vector<DrawEntrant> fencers;
  for (int seed = 1; seed <= 8; ++seed) fencers.push_back(entrant(seed, seed <= 5 ? "a" : ""));
  EXPECT_TRUE(drawPools(fencers, {4, 4}).clashes.empty());
  EXPECT_EQ(fairShare(5, 2), 3);
}

// Club a has four of seven fencers in pools of 4 and 3. Dealing leaves three in pool 1. With
// seeds as ranks (a later round) every swap that would help crosses rows it may not; with
// nobody ranked (a first round) seed 4 trades places with seed 2, the nearest that helps.
std::vector<DrawEntrant> crowdedClub(bool ranked) {
  const std::vector<std::string> clubs{"b", "", "a", "a", "a", "b", "a"};
  std::vector<DrawEntrant> fencers;
  for (int seed = 1; seed <= 7; ++seed)
    fencers.push_back(entrant(seed, clubs[static_cast<std::size_t>(seed - 1)],
                              ranked ? std::optional<double>(seed) : std::nullopt));
  return fencers;
}

TEST(DrawPools, AClashNoPermittedSwapCanLowerStays) {
  const auto result = drawPools(crowdedClub(true), {4, 3});
  EXPECT_EQ(result.pools[0], seeds({1, 4, 5, 7}));
  EXPECT_EQ(result.clashes, (std::vector<DrawClash>{{0, "club", "a", seeds({4, 5, 7})}}));
}

TEST(DrawPools, EqualRanksMaySwapAcrossRows) {
  const auto result = drawPools(crowdedClub(false), {4, 3});
  EXPECT_EQ(result.pools, (std::vector<std::vector<std::string>>{seeds({1, 2, 5, 7}), seeds({3, 4, 6})}));
  EXPECT_EQ(result.moves, (std::vector<DrawMove>{{"s2", 1, 0}, {"s4", 0, 1}}));
  EXPECT_TRUE(result.clashes.empty());
}

TEST(DrawPools, EarlierCriteriaWeighMoreThanLaterOnes) {
  // Seed 4 would put a second fencer of club A in pool 1, seed 5 a second of nation X: the
  // dealing prefers breaking the later criterion. The swaps then clear the nation clash too.
  auto fencer = [](int seed, std::string club, std::string nation) {
    DrawEntrant result = entrant(seed, club);
    result.groups["nation"] = nation.empty() ? std::vector<std::string>{} : std::vector<std::string>{nation};
    return result;
  };
  const std::vector<DrawEntrant> fencers{fencer(1, "A", "X"), fencer(2, "", ""), fencer(3, "", ""),
                                         fencer(4, "A", ""),  fencer(5, "", "X"), fencer(6, "", "")};
  const std::vector<std::string> criteria{"club", "nation"};
  const auto dealt = drawPools(fencers, {3, 3}, criteria, SwapPass::Skip);
  EXPECT_EQ(dealt.pools, (std::vector<std::vector<std::string>>{seeds({1, 5, 6}), seeds({2, 3, 4})}));
  EXPECT_EQ(dealt.clashes, (std::vector<DrawClash>{{0, "nation", "X", seeds({1, 5})}}));

  const auto swapped = drawPools(fencers, {3, 3}, criteria);
  EXPECT_EQ(swapped.pools, (std::vector<std::vector<std::string>>{seeds({4, 5, 6}), seeds({1, 2, 3})}));
  EXPECT_EQ(swapped.moves, (std::vector<DrawMove>{{"s1", 0, 1}, {"s6", 1, 0}}));
  EXPECT_TRUE(swapped.clashes.empty());
}

TEST(DrawPools, FencerCountMustMatchTheSizes) {
  std::vector<DrawEntrant> fencers{entrant(1), entrant(2), entrant(3)};
  EXPECT_THROW(drawPools(fencers, {4}), std::out_of_range);
  EXPECT_THROW(drawPools(fencers, {}), std::out_of_range);
}

int clashCount(const DrawResult& result, const std::vector<DrawEntrant>& fencers) {
  std::map<std::string, std::string> clubOf;
  std::map<std::string, int> members;
  for (const auto& fencer : fencers) {
    const auto& values = fencer.groups.at("club");
    if (values.empty()) continue;
    clubOf[fencer.id] = values[0];
    ++members[values[0]];
  }
  const int pools = static_cast<int>(result.pools.size());
  int clashes = 0;
  for (const auto& pool : result.pools) {
    std::map<std::string, int> here;
    for (const auto& id : pool)
      if (clubOf.contains(id)) ++here[clubOf[id]];
    for (const auto& [club, count] : here)
      if (count > (members[club] + pools - 1) / pools) ++clashes;
  }
  return clashes;
}

struct RandomEntry {
  std::vector<DrawEntrant> fencers;
  Sizes sizes;
};

// Entries as a club competition has them: a few big clubs, many small ones, some without a
// club; rankings for some fencers, with ties, the rest unranked.
RandomEntry randomEntry(std::mt19937& random, bool later) {
  const int count = std::uniform_int_distribution(3, 150)(random);
  const int clubs = std::uniform_int_distribution(1, std::max(1, count / 3))(random);
  std::geometric_distribution<int> clubOf(3.0 / clubs);
  RandomEntry entry;
  for (int seed = 1; seed <= count; ++seed) {
    const int club = clubOf(random);
    std::optional<double> rank;
    if (later) rank = seed;
    else if (random() % 3 != 0) rank = std::uniform_int_distribution(1, count)(random);
    entry.fencers.push_back(entrant(seed, club < clubs ? "club" + std::to_string(club) : "", rank));
  }
  if (!later)
    std::stable_sort(entry.fencers.begin(), entry.fencers.end(), [](const auto& a, const auto& b) {
      return a.rank.value_or(1e9) < b.rank.value_or(1e9);
    });
  entry.sizes = *chosenPoolSizes(count, std::nullopt);
  return entry;
}

TEST(DrawPools, PropertiesOverRandomEntries) {
  std::mt19937 random(20240601);
  for (int trial = 0; trial < 300; ++trial) {
    const bool later = trial % 2 == 1;
    const auto entry = randomEntry(random, later);
    SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(entry.fencers.size()) + " fencers");
    const auto result = drawPools(entry.fencers, entry.sizes);

    ASSERT_EQ(result.pools.size(), entry.sizes.size());
    std::set<std::string> seen;
    for (std::size_t p = 0; p < result.pools.size(); ++p) {
      const auto& pool = result.pools[p];
      EXPECT_EQ(static_cast<int>(pool.size()), entry.sizes[p]);
      EXPECT_TRUE(pool.size() >= 3 && pool.size() <= 12);
      for (const auto& id : pool) EXPECT_TRUE(seen.insert(id).second) << id << " twice";
    }
    EXPECT_EQ(seen.size(), entry.fencers.size());
    const auto [smallest, largest] = std::minmax_element(entry.sizes.begin(), entry.sizes.end());
    EXPECT_LE(*largest - *smallest, 1);

    // The swaps never leave more clashes than dealing did, and every clash left is reported.
    const auto dealt = drawPools(entry.fencers, entry.sizes, clubCriterion(), SwapPass::Skip);
    EXPECT_LE(clashCount(result, entry.fencers), clashCount(dealt, entry.fencers));
    EXPECT_EQ(static_cast<int>(result.clashes.size()), clashCount(result, entry.fencers));

    // In a later round the heads of the pools are the top seeds, in serpentine order.
    if (later) {
      for (std::size_t p = 0; p < result.pools.size(); ++p) EXPECT_EQ(result.pools[p].front(), entry.fencers[p].id);
    }

    // Clashes come by club in order of first appearance, then by pool.
    std::map<std::string, std::size_t> firstSeen;
    for (std::size_t i = 0; i < entry.fencers.size(); ++i)
      for (const auto& club : entry.fencers[i].groups.at("club")) firstSeen.try_emplace(club, i);
    EXPECT_TRUE(std::is_sorted(result.clashes.begin(), result.clashes.end(), [&](const auto& a, const auto& b) {
      return std::pair(firstSeen[a.value], a.pool) < std::pair(firstSeen[b.value], b.pool);
    }));

    EXPECT_EQ(drawPools(entry.fencers, entry.sizes), result);
  }
}

}  // namespace
}  // namespace varnel::engine
