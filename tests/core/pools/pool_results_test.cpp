/*
 * Tests the pool score sheet logic: reading a typed score box, combining a pair of boxes into
 * hits, winner and an error text, and the order in which score rules are checked. It also covers
 * the stored form of a bout and the pool ranking. Each bout is stored once, keyed by the sorted
 * pair of ids and read back in either orientation. Ranking goes by victory ratio, indicator, hits
 * scored and then input order, with shared places and withdrawn fencers' bouts annulled. Cuts take
 * ties, order level qualifiers by lot and detect a stale stage.
 */
#include "core/engine/pools/pool_results.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/engine/pools/pool_results_ranking.h"

namespace varnel::engine {

// Prints a V or D prefix before the hits so a failing comparison reads like the sheet; a victory
// with 3 hits prints "V3" and an unmarked 12 prints "12".
void PrintTo(const TypedBox& box, std::ostream* out) {
  *out << (box.mark == BoxMark::Victory ? "V" : box.mark == BoxMark::Defeat ? "D" : "") << box.hits;
}
// Prints "(empty)" so a blank box never looks like an unmarked TypedBox.
void PrintTo(const EmptyBox&, std::ostream* out) { *out << "(empty)"; }

namespace {

// Bout length in hits passed to every read and combine; it is why a bare "V" reads as 5 hits.
constexpr int target = 5;

// A bare victory mark takes the target, but a bare defeat mark is rejected. Also rejected: three
// digits, two numbers, two marks, a mark after the digits, a sign, another letter, or a lone lead
// byte of a multibyte character. Blank text is an empty box, and a leading zero is allowed.
TEST(PoolScoreBox, ReadsAMarkAndUpToTwoDigits) {
  const std::vector<std::pair<std::string, std::optional<ScoreBox>>> cases{
      {"", EmptyBox{}},
      {"   ", EmptyBox{}},
      {"V", TypedBox{5, BoxMark::Victory}},
      {"v3", TypedBox{3, BoxMark::Victory}},
      {" D 3 ", TypedBox{3, BoxMark::Defeat}},
      {"d0", TypedBox{0, BoxMark::Defeat}},
      {"12", TypedBox{12, BoxMark::None}},
      {"07", TypedBox{7, BoxMark::None}},
      {"V\xC2\xA0" "4", TypedBox{4, BoxMark::Victory}},  // a no-break space
      {"D", std::nullopt},
      {"V123", std::nullopt},
      {"123", std::nullopt},
      {"5 5", std::nullopt},
      {"VD", std::nullopt},
      {"3V", std::nullopt},
      {"-1", std::nullopt},
      {"x", std::nullopt},
      {"\xC2", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(readScoreBox(text, target), expected) << "\"" << text << "\"";
}

TEST(PoolScoreBox, CombiningTwoBoxes) {
  struct Case {
    std::string right;
    std::string left;
    std::array<int, 2> hits;
    std::optional<Side> winner;
    std::optional<std::string> problem;
  };
  // Hits come back in the order the boxes are passed. Unmarked boxes let the higher score win,
  // equal unmarked scores below the target leave the winner open without a problem, and a mark
  // decides the winner even when the hits contradict it.
  const std::vector<Case> cases{
      {"V", "3", {5, 3}, Side::Right, std::nullopt},
      {"V4", "D4", {4, 4}, Side::Right, std::nullopt},
      {"4", "V4", {4, 4}, Side::Left, std::nullopt},
      {"D2", "1", {2, 1}, Side::Left, "The winner has fewer hits than the loser."},
      {"3", "D1", {3, 1}, Side::Right, std::nullopt},
      {"2", "5", {2, 5}, Side::Left, std::nullopt},
      {"4", "4", {4, 4}, std::nullopt, std::nullopt},
      {"5", "5", {5, 5}, std::nullopt, "A bout to 5 hits can\u2019t end 5\u20135."},
      {"6", "2", {6, 2}, std::nullopt, "This bout is to 5 hits."},
      {"V2", "3", {2, 3}, std::nullopt, "The winner has fewer hits than the loser."},
      {"V", "V", {5, 5}, std::nullopt, "Only one fencer can win a bout."},
      {"D1", "D2", {1, 2}, std::nullopt, "One fencer must win the bout."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.right + " / " + c.left);
    const auto right = std::get<TypedBox>(*readScoreBox(c.right, target));
    const auto left = std::get<TypedBox>(*readScoreBox(c.left, target));
    const auto combined = combineScoreBoxes(right, left, target);
    EXPECT_EQ(combined.hits, c.hits);
    EXPECT_EQ(combined.problem, c.problem);
    // The expected winner is compared only for valid scores; any problem must leave the combined
    // winner empty.
    if (!c.problem) EXPECT_EQ(combined.winner, c.winner);
    else EXPECT_EQ(combined.winner, std::nullopt);
  }
}

// The cases fix the checking order: a negative hit first, then a score above the target, then a
// target-to-target tie, then a winner with fewer hits.
TEST(PoolScoreBox, CheckScoreRulesInOrder) {
  EXPECT_EQ(checkScore({-1, 3}, Side::Right, 5), "A score is a whole number of hits.");
  EXPECT_EQ(checkScore({3, 16}, Side::Right, 15), "This bout is to 15 hits.");
  EXPECT_EQ(checkScore({17, 16}, Side::Right, 15), "This bout is to 15 hits.");  // before fewer hits than the loser
  EXPECT_EQ(checkScore({15, 15}, Side::Left, 15), "A bout to 15 hits can\u2019t end 15\u201315.");
  EXPECT_EQ(checkScore({2, 2}, Side::Left, 5), std::nullopt);  // level on time, decided by priority
  EXPECT_EQ(checkScore({1, 3}, Side::Right, 5), std::nullopt);  // ended on time
  EXPECT_EQ(checkScore({3, 1}, Side::Right, 5), "The winner has fewer hits than the loser.");
}

TEST(StoredBout, OneOrientationWhicheverFencerIsOnTheRight) {
  // "b" on the right sorts after "a": the value belongs to a:b, so hits and winner are swapped.
  const auto pair = writePoolBout("E", "d1", "b", "a", {5, 3}, Side::Right);
  EXPECT_EQ(pair.key, "event/E/bout/d1/a:b");
  EXPECT_EQ(pair.value, (nlohmann::json{{"hits", {3, 5}}, {"winner", 1}}));
  // Reading with the same right and left ids returns exactly what was written; the reversed call
  // below gets hits swapped and the winner on the left.
  EXPECT_EQ(readPoolBout(pair.value, "b", "a"), (BoutResult{{5, 3}, Side::Right}));
  EXPECT_EQ(readPoolBout(pair.value, "a", "b"), (BoutResult{{3, 5}, Side::Left}));

  const auto sorted = writePoolBout("E", "d1", "a", "b", {2, 5}, Side::Left);
  EXPECT_EQ(sorted.value, (nlohmann::json{{"hits", {2, 5}}, {"winner", 1}}));
}

TEST(StoredBout, UnusableValuesReadAsNoResult) {
  // Rejected values include null, an empty object, a single hit, a winner index of 2, a negative
  // hit, a hit of 2^40 (beyond int range) and a hit given as a string.
  for (const auto& value : {nlohmann::json(nullptr), nlohmann::json::object(), nlohmann::json{{"hits", {5}}, {"winner", 0}},
                            nlohmann::json{{"hits", {5, 3}}, {"winner", 2}},
                            nlohmann::json{{"hits", {5, -3}}, {"winner", 0}},
                            nlohmann::json{{"hits", {5, 1ull << 40}}, {"winner", 0}},
                            nlohmann::json{{"hits", {"5", 3}}, {"winner", 0}}})
    EXPECT_EQ(readPoolBout(value, "a", "b"), std::nullopt) << value.dump();
}

ScoredBout won(std::string winner, std::string loser, int winnerHits, int loserHits) {
  // The winner on the right: score is left's hits, then right's.
  return {winner, loser, {loserHits, winnerHits}, Side::Right};
}

// Joins each id with its place so one vector check covers both order and shared places.
std::vector<std::string> idsOf(const std::vector<RankingLine>& lines) {
  std::vector<std::string> ids;
  for (const auto& line : lines) ids.push_back(line.id + "@" + std::to_string(line.place));
  return ids;
}

TEST(PoolRanking, VictoryRatioIsComparedExactly) {
  // x wins 3 of 5, y wins 4 of 6 (a larger pool): 0.667 beats 0.6 despite x's better indicator.
  std::vector<ScoredBout> bouts;
  for (int i = 0; i < 3; ++i) bouts.push_back(won("x", "o" + std::to_string(i), 5, 0));
  for (int i = 3; i < 5; ++i) bouts.push_back(won("o" + std::to_string(i), "x", 5, 4));
  for (int i = 0; i < 4; ++i) bouts.push_back(won("y", "p" + std::to_string(i), 5, 4));
  for (int i = 4; i < 6; ++i) bouts.push_back(won("p" + std::to_string(i), "y", 5, 0));
  const std::vector<std::string> ids{"x", "y"};
  const auto lines = rankPoolFencers(ids, bouts);
  EXPECT_EQ(idsOf(lines), (std::vector<std::string>{"y@1", "x@2"}));
  // x scored 15 in wins plus 4+4 in defeats and received 0 + 10, so the indicator is 23 - 10 = 13.
  EXPECT_EQ(lines[1].indicator, 15 + 8 - 10);
  EXPECT_EQ(lines[0].victories, 4);
  EXPECT_EQ(lines[0].bouts, 6);
}

TEST(PoolRanking, IndicatorThenHitsThenInputOrderAndSharedPlaces) {
  // a beats everyone; b, c and d each win one bout in a ring with equal scores; e loses all.
  const std::vector<ScoredBout> bouts{
      won("a", "b", 5, 1), won("a", "c", 5, 1), won("a", "d", 5, 1), won("a", "e", 5, 1),
      won("b", "c", 5, 3), won("c", "d", 5, 3), won("d", "b", 5, 3),
      won("b", "e", 5, 2), won("c", "e", 5, 2), won("d", "e", 5, 2),
  };
  const std::vector<std::string> ids{"e", "d", "c", "b", "a"};
  // b, c and d each win 2 of 4, each with indicator -4+2-2+3 = -1 and 14 hits scored. They are
  // fully level, so they share place 2 in input order (d, c, b), and e drops to place 5.
  EXPECT_EQ(idsOf(rankPoolFencers(ids, bouts)), (std::vector<std::string>{"a@1", "d@2", "c@2", "b@2", "e@5"}));

  // Same ratio and indicator: more hits scored ranks higher (bouts ended on time).
  const std::vector<ScoredBout> hits{won("g", "x", 4, 0), won("f", "y", 5, 1)};
  const std::vector<std::string> pair{"g", "f"};
  EXPECT_EQ(idsOf(rankPoolFencers(pair, hits)), (std::vector<std::string>{"f@1", "g@2"}));
}

TEST(PoolRanking, OutFencersAnnulTheirBoutsForEveryone) {
  const std::vector<ScoredBout> bouts{won("w", "a", 5, 0), won("w", "b", 5, 0), won("a", "b", 5, 1)};
  const std::vector<std::string> ids{"w", "a", "b", "nobouts"};
  const std::vector<std::string> out{"w"};
  // With w out, a keeps only the 5-1 win over b, and w itself is left out of the lines.
  const auto lines = rankPoolFencers(ids, bouts, out);
  // Without bouts a fencer counts as one bout lost, with indicator 0: above b's -4.
  EXPECT_EQ(idsOf(lines), (std::vector<std::string>{"a@1", "nobouts@2", "b@3"}));
  EXPECT_EQ(lines[2].bouts, 1);  // b's defeat by w no longer counts
  EXPECT_EQ(lines[1].bouts, 0);
  // Taking the withdrawal back makes w's bouts count again.
  EXPECT_EQ(idsOf(rankPoolFencers(ids, bouts)).front(), "w@1");
}

TEST(PoolRanking, BoutsAgainstFencersOutsideTheRankingCountForTheOtherSide) {
  const std::vector<ScoredBout> bouts{won("a", "gone", 5, 2)};
  const std::vector<std::string> ids{"a"};
  // Only listed ids are ranked, yet a's win over the unlisted fencer still counts: 1 victory,
  // indicator 5 - 2 = 3.
  const auto lines = rankPoolFencers(ids, bouts);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].victories, 1);
  EXPECT_EQ(lines[0].indicator, 3);
}

// Builds lines r1, r2, … with the given places and every other field left at its default.
std::vector<RankingLine> placed(std::vector<int> places) {
  std::vector<RankingLine> lines;
  for (std::size_t i = 0; i < places.size(); ++i) {
    RankingLine line;
    line.id = "r" + std::to_string(i + 1);
    line.place = places[i];
    lines.push_back(line);
  }
  return lines;
}

TEST(PoolCuts, WithTiesTakesEveryoneLevelWithTheLastPlace) {
  std::vector<int> places;
  for (int i = 1; i <= 14; ++i) places.push_back(i);
  for (int i = 0; i < 4; ++i) places.push_back(15);
  places.push_back(19);
  places.push_back(20);
  const auto ranking = placed(places);
  const std::span<const RankingLine> all(ranking);
  // A cut of 16 lands inside the four fencers at place 15, so it extends to 18. A cut of 19 stops
  // at the lone place 19, and a cut past the end returns all 20.
  EXPECT_EQ(withTies(all, 16).size(), 18u);
  EXPECT_EQ(withTies(all, 14).size(), 14u);
  EXPECT_EQ(withTies(all, 19).size(), 19u);
  EXPECT_EQ(withTies(all, 40).size(), 20u);
  EXPECT_TRUE(withTies(all, 0).empty());
}

TEST(PoolCuts, QualifiersOrderLevelFencersByLot) {
  const auto ranking = placed({1, 2, 2, 2, 5});
  const std::span<const RankingLine> all(ranking);
  std::vector<double> lots{0.5, 0.9, 0.1, 0.4};
  std::size_t next = 0;
  const RandomSource random = [&] { return lots[next++]; };
  // The cut of 3 reaches the three fencers at place 2, so r1 to r4 qualify. Level fencers go by
  // ascending lot: r3 0.1, r4 0.4, r2 0.9. r1 also draws 0.5 but stays first.
  EXPECT_EQ(qualifiers(all, 3, random), (std::vector<std::string>{"r1", "r3", "r4", "r2"}));
  EXPECT_EQ(next, 4u);  // one number per fencer through
  // With every lot equal, level fencers keep their ranking order.
  EXPECT_EQ(qualifiers(all, 5, [] { return 0.0; }), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5"}));
}

TEST(PoolCuts, StalenessComparesPlacesNotIds) {
  const auto before = placed({1, 2, 2, 4, 5});
  const std::span<const RankingLine> ranking(before);
  // The stored ids are stale when they are not what a tied cut of their count would take from the
  // ranking, or when the places along their order change.
  auto stale = [&](std::vector<std::string> ids) { return stageStale(ranking, std::span<const std::string>(ids)); };
  EXPECT_FALSE(stale({"r1", "r2", "r3", "r4"}));
  EXPECT_FALSE(stale({"r1", "r3", "r2", "r4"}));  // a different lot between r2 and r3
  EXPECT_TRUE(stale({"r1", "r2", "r3", "r5"}));   // r5 crossed the cut
  EXPECT_TRUE(stale({"r2", "r1", "r3", "r4"}));   // a place in the drawn order changed
  // A cut of 3 takes r1, r2 and r3 exactly, since the next place is 4.
  EXPECT_FALSE(stale({"r1", "r2", "r3"}));
  EXPECT_TRUE(stale({"r1", "r2"}));               // r2 and r3 are level: a cut of 2 takes 3
  EXPECT_TRUE(stale({"r1", "r2", "r3", "x"}));    // someone not in the ranking before
}

}  // namespace
}  // namespace varnel::engine
