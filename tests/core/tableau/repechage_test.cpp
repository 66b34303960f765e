#include "core/engine/tableau/repechage.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>

#include "tableau_fixture.h"

namespace varnel::engine {
namespace {

using testing::Competition;
using testing::fencerId;
using testing::placeSeeds;
using testing::seedsText;

const std::vector<std::string> mainLosers{"m1", "m2", "m3", "m4"};
const std::vector<std::string> repechageWinners{"r1", "r2", "r3", "r4"};
const std::string roundName = "Rep\u00eachage round 4";

BoutPair pairOf(const char* top, const char* bottom) {
  auto side = [](const char* id) { return *id ? std::optional<std::string>(id) : std::nullopt; };
  return {side(top), side(bottom)};
}

TEST(RepechagePairs, BestMainLoserMeetsTheWeakestRepechageWinner) {
  const auto pairing = repechagePairs(8, mainLosers, repechageWinners, {}, roundName);
  EXPECT_EQ(pairing.pairs,
            (std::vector<BoutPair>{pairOf("m1", "r4"), pairOf("r1", "m4"), pairOf("m3", "r2"), pairOf("r3", "m2")}));
  EXPECT_TRUE(pairing.swaps.empty());

  // Missing repechage winners leave the last slots empty.
  const std::vector<std::string> three{"r1", "r2", "r3"};
  EXPECT_EQ(repechagePairs(8, mainLosers, three, {}, roundName).pairs.front(), pairOf("m1", ""));
}

TEST(RepechagePairs, ARepeatIsSwappedAwayOtherHalfFirstThenNearestSlot) {
  struct Case {
    std::string what;
    FencedPairs fenced;
    std::vector<BoutPair> pairs;
    std::vector<RepechageSwap> swaps;
  };
  const std::vector<Case> cases{
      {"the other half's nearest slot (7) before slot 6",
       {fencedPair("m1", "r4")},
       {pairOf("m1", "r3"), pairOf("r1", "m4"), pairOf("m3", "r2"), pairOf("r4", "m2")},
       {{roundName, "r4", "r3"}}},
      {"a candidate that makes a repeat of its own is passed over",
       {fencedPair("m1", "r4"), fencedPair("m2", "r4")},
       {pairOf("m1", "r2"), pairOf("r1", "m4"), pairOf("m3", "r4"), pairOf("r3", "m2")},
       {{roundName, "r4", "r2"}}},
      {"the same half once the other half cannot help",
       {fencedPair("m1", "r4"), fencedPair("m1", "r3"), fencedPair("m1", "r2")},
       {pairOf("m1", "r1"), pairOf("r4", "m4"), pairOf("m3", "r2"), pairOf("r3", "m2")},
       {{roundName, "r4", "r1"}}},
      {"no swap helps: the repeat stays",
       {fencedPair("m1", "r4"), fencedPair("m1", "r3"), fencedPair("m1", "r2"), fencedPair("m1", "r1")},
       {pairOf("m1", "r4"), pairOf("r1", "m4"), pairOf("m3", "r2"), pairOf("r3", "m2")},
       {}},
  };
  for (const auto& c : cases) {
    const auto pairing = repechagePairs(8, mainLosers, repechageWinners, c.fenced, roundName);
    EXPECT_EQ(pairing.pairs, c.pairs) << c.what;
    EXPECT_EQ(pairing.swaps, c.swaps) << c.what;
  }
}

std::vector<std::string> sectionIds(const Tableau& tableau) {
  std::vector<std::string> ids;
  for (const auto& section : tableauSections(tableau))
    ids.push_back(section.id + (section.waiting.value_or(false) ? " waiting" : ""));
  return ids;
}

// Every repechage bout that sets two fencers who met before in this tableau.
std::vector<std::string> repeatedPairs(const Tableau& tableau) {
  FencedPairs fenced;
  std::vector<std::string> repeats;
  auto walk = [&](const std::vector<TableauBout>& bouts, bool check) {
    for (const auto& bout : bouts) {
      if (!bout.top || !bout.bottom) continue;
      const auto pair = fencedPair(bout.top->id, bout.bottom->id);
      if (check && fenced.contains(pair)) repeats.push_back(bout.key);
      fenced.insert(pair);
    }
  };
  for (const auto& table : tableau.tables) walk(table.bouts, false);
  for (const auto& round : tableau.repechage) walk(round.bouts, true);
  return repeats;
}

TEST(RepechageTableau, ThirtyTwoFencersFromTheTableOfThirtyTwo) {
  Competition c;
  c.draw(32, {{"repechage", 32}});
  auto tableau = c.fenceAll([](const TableauBout& bout) -> std::optional<testing::Decision> {
    if (bout.key.starts_with("32/")) return testing::strongerWins(bout);
    return std::nullopt;
  });
  // Round 1 fills as the table of 32 is decided; the later rounds and the final wait.
  EXPECT_EQ(tableau.repechageFrom, 32);
  EXPECT_EQ(sectionIds(tableau),
            (std::vector<std::string>{"main-32", "main-16", "main-8", "r-1", "r-2 waiting", "r-3 waiting",
                                      "r-4 waiting", "final-8 waiting", "final-4 waiting", "final-2 waiting"}));
  EXPECT_EQ(seedsText(tableau.repechage[0].bouts[0]), "S32 v S17");
  EXPECT_EQ(tableau.repechage[0].bouts.size(), 8u);
  EXPECT_EQ(tableau.repechage[1].bouts.size(), 8u);
  EXPECT_EQ(tableau.repechage[2].bouts.size(), 4u);
  EXPECT_EQ(tableau.repechage[3].bouts.size(), 4u);
  EXPECT_EQ(tableau.repechage[1].name, "Rep\u00eachage round 2");
  EXPECT_EQ(tableau.final[0].name, "Quarter-finals");
  EXPECT_EQ(tableau.tables[2].name, "Table of 8");
  EXPECT_TRUE(tableau.finalWaiting);
  EXPECT_EQ(tableau.remaining, 8 + 4 + 8 + 8 + 4 + 4 + 4 + 2 + 1);

  tableau = c.fenceAll();
  ASSERT_TRUE(tableau.finished);
  EXPECT_FALSE(tableau.finalWaiting);
  // Round 1's losers are 25th to 32nd, round 2's 17th to 24th, round 3's 13th to 16th, round 4's
  // 9th to 12th; the final of 8 gives the rest with a joint third.
  std::vector<std::pair<int, int>> expected{{1, 1}, {2, 2}, {3, 3}, {3, 4}};
  for (int seed = 5; seed <= 32; ++seed) expected.emplace_back(seed, seed);
  EXPECT_EQ(placeSeeds(tableau), expected);

  // With the stronger seed always winning, every bout of rounds 2 and 4 would meet again
  // the pair of the tables of 32 and 16; the swaps leave none.
  EXPECT_TRUE(repeatedPairs(tableau).empty());
  ASSERT_FALSE(tableau.swaps.empty());
  EXPECT_EQ(tableau.swaps.front().round, "Rep\u00eachage round 2");
  EXPECT_EQ(tableau.swaps.front().moved.id, fencerId(24));  // had lost to S9 in the table of 32
  EXPECT_EQ(tableau.swaps.front().swappedWith.id, fencerId(23));
  EXPECT_EQ(seedsText(tableau.repechage[1].bouts[0]), "S9 v S23");
  EXPECT_EQ(seedsText(tableau.final[0].bouts[0]), "S1 v S8");
}

TEST(RepechageTableau, SixtyFencersToThirtyTwoWithRepechageFromSixtyFour) {
  Competition c;
  c.draw(60, {{"to", 32}, {"repechage", 64}});
  const auto tableau = c.fenceAll();
  ASSERT_TRUE(tableau.finished);
  EXPECT_EQ(tableau.repechageFrom, 64);
  ASSERT_EQ(tableau.repechage.size(), 2u);
  EXPECT_TRUE(tableau.final.empty());

  // Round 1 has a bye wherever the table of 64 had one (S1 to S4 were unopposed).
  int byes = 0;
  for (const auto& bout : tableau.repechage[0].bouts) {
    if (!bout.bye) continue;
    ++byes;
    EXPECT_TRUE(bout.top.has_value() != bout.bottom.has_value()) << bout.key;
    EXPECT_EQ(bout.winner, bout.top ? BoutSide::Top : BoutSide::Bottom) << bout.key;
  }
  EXPECT_EQ(byes, 4);

  // The 16 main and 16 repechage survivors advance, main ones first; round 2's losers are
  // 33rd to 48th and round 1's from 49th on.
  std::vector<int> advancing = testing::seedsOf(tableau.advancing);
  std::vector<int> expectedAdvancing(32);
  std::iota(expectedAdvancing.begin(), expectedAdvancing.end(), 1);
  EXPECT_EQ(advancing, expectedAdvancing);
  std::vector<int> placesInOrder;
  for (const auto& place : tableau.places) placesInOrder.push_back(place.place);
  std::vector<int> oneToSixty(60);
  std::iota(oneToSixty.begin(), oneToSixty.end(), 1);
  EXPECT_EQ(placesInOrder, oneToSixty);
  std::set<int> roundOne;
  for (const auto& bout : tableau.repechage[0].bouts)
    if (!bout.bye) roundOne.insert(*bout.winner == BoutSide::Top ? bout.bottom->seed : bout.top->seed);
  ASSERT_EQ(roundOne.size(), 12u);
  for (const auto& place : tableau.places) {
    const bool lostRoundOne = roundOne.contains(place.fencer.seed);
    EXPECT_EQ(lostRoundOne, place.place >= 49) << "S" << place.fencer.seed << " placed " << place.place;
  }
}

TEST(RepechageTableau, SmallBracketsAndUnsuitableSizesAreOrdinaryTableaux) {
  const auto eight = testing::fencerIds(1, 8);
  const auto twenty = testing::fencerIds(1, 20);
  EXPECT_EQ(repechageTableau(eight, {}, 32).repechageFrom, 0);  // the bracket is no bigger than the final of 8
  EXPECT_EQ(repechageTableau(twenty, {}, 8).repechageFrom, 0);
  EXPECT_EQ(repechageTableau(twenty, {}, 24).repechageFrom, 0);
  const auto small = repechageTableau(twenty, {}, 16);
  EXPECT_EQ(small.repechageFrom, 16);
  EXPECT_EQ(small.mainTables.size(), 3u);  // 32 fenced as an ordinary table, then 16 and 8
  const auto large = repechageTableau(twenty, {}, 64);
  EXPECT_EQ(large.repechageFrom, 32);  // the table of 32 is the largest there is
}

}  // namespace
}  // namespace varnel::engine
