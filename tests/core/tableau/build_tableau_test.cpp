#include "core/engine/tableau/build_tableau.h"

#include <gtest/gtest.h>

#include "core/facts/read_fact.h"
#include "tableau_fixture.h"

namespace varnel::engine {
namespace {

using testing::Competition;
using testing::Decision;
using testing::fencerId;
using testing::findBout;
using testing::json;
using testing::placeSeeds;
using testing::seedsText;
namespace keys = facts::factKeys;

using PlaceList = std::vector<std::pair<int, int>>;

TEST(BuildTableau, TenFencersToTheFinal) {
  Competition c;
  c.draw(10);
  c.put(keys::where(c.event, "de/" + c.tableauId + "/16/2"), {{"piste", "Blue"}});
  auto tableau = c.built();
  EXPECT_EQ(tableau.id, c.tableauId);
  EXPECT_EQ(tableau.to, 1);
  EXPECT_FALSE(tableau.repechageFrom);
  EXPECT_FALSE(tableau.placement);
  std::vector<std::string> names;
  for (const auto& table : tableau.tables) names.push_back(table.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Table of 16", "Table of 8", "Semi-finals", "Final"}));

  // Seeds 1 to 6 have byes: shown won by the fencer who goes through, with nothing to score.
  const auto& first = tableau.tables[0].bouts;
  std::vector<std::string> byes;
  for (const auto& bout : first)
    if (bout.bye) byes.push_back(seedsText(bout) + (bout.winner == BoutSide::Top ? " top" : " bottom"));
  EXPECT_EQ(byes, (std::vector<std::string>{"S1 v - top", "S5 v - top", "- v S4 bottom", "S3 v - top", "- v S6 bottom",
                                            "- v S2 bottom"}));
  EXPECT_EQ(first[1].key, "16/2");
  EXPECT_EQ(first[1].number, 2);
  EXPECT_EQ(first[1].place, "de/" + c.tableauId + "/16/2");
  EXPECT_EQ(first[1].where.piste, "Blue");
  EXPECT_EQ(first[1].where.referee, "");
  // S9 v S8 and S7 v S10, and in the table of 8 the two bouts between fencers who had byes.
  std::vector<std::string> ready;
  for (const auto& bout : tableau.ready) ready.push_back(bout.key + " " + seedsText(bout));
  EXPECT_EQ(ready, (std::vector<std::string>{"16/2 S9 v S8", "16/7 S7 v S10", "8/2 S5 v S4", "8/3 S3 v S6"}));
  EXPECT_EQ(tableau.remaining, 2 + 4 + 2 + 1);
  EXPECT_FALSE(tableau.tables[1].bouts[0].bye);  // S1 waits for the winner of S9 v S8

  tableau = c.fenceAll();
  EXPECT_TRUE(tableau.finished);
  EXPECT_EQ(tableau.remaining, 0);
  EXPECT_EQ(placeSeeds(tableau),
            (PlaceList{{1, 1}, {2, 2}, {3, 3}, {3, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}}));
  const auto final = tableau.tables.back().bouts.front();
  EXPECT_EQ(final.hits, (std::array<int, 2>{15, 9}));
  EXPECT_EQ(final.winner, BoutSide::Top);
  EXPECT_FALSE(final.out);
}

TEST(BuildTableau, TenFencersUntilFourRemain) {
  Competition c;
  c.draw(10, {{"to", 4}});
  const auto tableau = c.fenceAll();
  EXPECT_EQ(tableau.to, 4);
  ASSERT_EQ(tableau.tables.size(), 2u);  // 16 and 8
  EXPECT_TRUE(tableau.finished);
  EXPECT_EQ(testing::seedsOf(tableau.advancing), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(placeSeeds(tableau),
            (PlaceList{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}}));

  const auto summary = summariseTableau(tableau, nullptr);
  EXPECT_EQ(summary.from, StageKind::De);
  EXPECT_TRUE(summary.complete);
  ASSERT_EQ(summary.ranking.size(), 4u);
  EXPECT_EQ(summary.ranking[3].id, fencerId(4));
  EXPECT_EQ(summary.ranking[3].place, 4);
  EXPECT_EQ(summary.eliminated.size(), 6u);
}

TEST(BuildTableau, NoBoutsWhenEveryoneAdvancesAndALoneFencerWins) {
  Competition few;
  few.draw(3, {{"to", 4}});
  const auto through = few.built();
  EXPECT_TRUE(through.tables.empty());
  EXPECT_TRUE(through.finished);
  EXPECT_EQ(placeSeeds(through), (PlaceList{{1, 1}, {2, 2}, {3, 3}}));

  Competition alone;
  alone.draw(1);
  const auto winner = alone.built();
  EXPECT_TRUE(winner.finished);
  EXPECT_EQ(placeSeeds(winner), (PlaceList{{1, 1}}));
}

TEST(BuildTableau, AResultWithTheFencersTheOtherWayRoundIsIgnored) {
  Competition c;
  c.draw(4);
  const auto pair =
      writeTableauBout(c.event, c.tableauId, "4/1", {fencerId(4), fencerId(1)}, {{15, 3}}, BoutSide::Top, std::nullopt);
  c.put(pair.key, pair.value);
  const auto bout = findBout(c.built(), "4/1");
  ASSERT_TRUE(bout);
  EXPECT_FALSE(bout->winner);
  EXPECT_FALSE(bout->hits);
  EXPECT_EQ(c.built().ready.size(), 2u);
}

TEST(BuildTableau, AResultWhoseFencersChangedIsIgnoredUntilTheyAreBack) {
  Competition c;
  c.draw(8);
  auto tableau = c.fenceAll();
  ASSERT_TRUE(tableau.finished);
  EXPECT_EQ(seedsText(*findBout(tableau, "4/1")), "S1 v S4");

  // S5 now beat S4 in 8/2, so 4/1 is S1 v S5 and its stored S1 v S4 result no longer applies;
  // the final, fed by it, is open again.
  c.score(tableau, "8/2", {BoutSide::Top, std::nullopt});
  tableau = c.built();
  const auto semi = *findBout(tableau, "4/1");
  EXPECT_EQ(seedsText(semi), "S1 v S5");
  EXPECT_FALSE(semi.winner);
  EXPECT_FALSE(findBout(tableau, "2/1")->winner);
  EXPECT_FALSE(tableau.finished);

  // Scored back as it was, every later result fits again.
  c.score(tableau, "8/2", {BoutSide::Bottom, std::nullopt});
  tableau = c.built();
  EXPECT_TRUE(tableau.finished);
  EXPECT_EQ(findBout(tableau, "4/1")->winner, BoutSide::Top);
}

TEST(BuildTableau, WithdrawnFencersArePlacedAndExcludedOnesAreNot) {
  Competition c;
  c.draw(4);
  auto tableau = c.built();
  c.score(tableau, "4/1", {BoutSide::Top, OutStatus::Withdrew});
  c.score(tableau, "4/2", {BoutSide::Bottom, OutStatus::Excluded});
  tableau = c.fenceAll();
  const auto semi = *findBout(tableau, "4/1");
  EXPECT_FALSE(semi.hits);
  EXPECT_EQ(semi.out, OutStatus::Withdrew);
  ASSERT_TRUE(tableau.finished);
  std::vector<std::tuple<int, int, std::string>> places;
  for (const auto& place : tableau.places) places.emplace_back(place.place, place.fencer.seed, place.note);
  EXPECT_EQ(places, (std::vector<std::tuple<int, int, std::string>>{{1, 1, ""}, {2, 2, ""}, {3, 4, "Withdrew"}}));
  ASSERT_EQ(tableau.unplaced.size(), 1u);
  EXPECT_EQ(tableau.unplaced[0].fencer.seed, 3);
  EXPECT_EQ(tableau.unplaced[0].note, "Excluded");
  EXPECT_EQ(tableau.unplacedAll, tableau.unplaced);
  EXPECT_EQ(tableau.eliminatedAll.size(), 3u);
}

TEST(BuildTableau, SettingsAreKeptOnlyWhereAllowed) {
  struct Case {
    std::string what;
    int seeds;
    json fact;
    TableauRoundSpec round;
    int to;
    std::optional<int> repechageFrom;
    std::optional<int> placement;
  };
  const std::vector<Case> cases{
      {"plain", 12, json::object(), {}, 1, std::nullopt, std::nullopt},
      {"to 16 drops a repechage of 32", 40, {{"to", 16}, {"repechage", 32}}, {}, 16, std::nullopt, std::nullopt},
      {"to 32 keeps a repechage of 64", 60, {{"to", 32}, {"repechage", 64}}, {}, 32, 64, std::nullopt},
      {"to 8 keeps a repechage of 16", 16, {{"to", 8}, {"repechage", 16}}, {}, 8, 16, std::nullopt},
      {"placement lowered to 8 by a repechage", 40, {{"placement", 16}, {"repechage", 32}}, {}, 1, 32, 8},
      {"to 20 is not a size: fenced to the final", 30, {{"to", 20}}, {}, 1, std::nullopt, std::nullopt},
      {"third place asks for placement 4", 12, {{"third", true}}, {}, 1, std::nullopt, 4},
      {"the round's placement when the fact has none", 12, json::object(), {.placement = 8}, 1, std::nullopt, 8},
      {"the fact's placement before the round's", 12, {{"placement", 16}}, {.placement = 8}, 1, std::nullopt, 16},
      {"the round's to and repechage", 16, json::object(), {.repechage = 16, .to = 8}, 8, 16, std::nullopt},
      {"placement 12 is not a size", 12, {{"placement", 12}}, {}, 1, std::nullopt, std::nullopt},
      {"no placement when some advance", 12, {{"placement", 8}, {"to", 4}}, {}, 4, std::nullopt, std::nullopt},
      {"a repechage needs a bracket bigger than its final", 8, {{"repechage", 32}}, {}, 1, std::nullopt, std::nullopt},
      {"a repechage of 64 on a bracket of 32 starts at 32", 20, {{"repechage", 64}}, {}, 1, 32, std::nullopt},
      {"a huge count is no setting", 12, {{"to", 18446744073709551615ull}}, {}, 1, std::nullopt, std::nullopt},
      {"nor a huge whole number stored as a double", 12, {{"placement", 1e300}}, {}, 1, std::nullopt, std::nullopt},
  };
  for (const auto& test : cases) {
    Competition c;
    c.draw(test.seeds, test.fact);
    const auto tableau = c.built(test.round);
    EXPECT_EQ(tableau.to, test.to) << test.what;
    EXPECT_EQ(tableau.repechageFrom, test.repechageFrom) << test.what;
    EXPECT_EQ(tableau.placement, test.placement) << test.what;
  }
}

TEST(BuildTableau, ASeedListedTwiceIsSeededOnceAndUnknownIdsAreSkipped) {
  Competition c;
  c.draw(3, {{"seeds", {fencerId(2), fencerId(1), fencerId(2), "gone", fencerId(3)}}});
  const auto tableau = c.fenceAll();
  EXPECT_EQ(testing::seedsOf(tableau.seeds), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(tableau.seeds[0].id, fencerId(2));
  EXPECT_TRUE(tableau.finished);
  EXPECT_EQ(tableau.places.size(), 3u);
}

TEST(BuildTableau, NotDrawn) {
  Competition c;
  c.enter(4);
  EXPECT_FALSE(c.build());
  c.draw(4);
  EXPECT_TRUE(c.build());

  // Drawn after a pool round that has since been drawn again.
  StageSummary before;
  before.draw = "pools-2";
  EXPECT_FALSE(c.build({}, &before));

  c.put(keys::tableau(c.event), nullptr);  // thrown away
  EXPECT_FALSE(c.build());
  c.put(keys::tableau(c.event), {{"id", "x"}, {"seeds", json::array()}});  // no `pools`: unreadable
  EXPECT_FALSE(c.build());
}

// A pool round of f001 to f006 ranked in that order, with f007 exempt and waiting to join.
StageSummary poolsBefore() {
  StageSummary before;
  before.draw = "pools-1";
  before.complete = true;
  for (int n = 1; n <= 6; ++n) {
    RoundRankingLine line;
    line.id = fencerId(n);
    line.place = n;
    line.fencer.id = fencerId(n);
    line.fencer.seed = n;
    before.ranking.push_back(line);
  }
  before.exempt = {fencerId(7)};
  NotedFencer out;
  out.fencer.id = fencerId(9);
  out.note = "";
  before.eliminated = {out};
  NotedFencer excluded;
  excluded.fencer.id = fencerId(10);
  excluded.note = "Excluded";
  before.unplaced = {excluded};
  return before;
}

TEST(BuildTableau, AfterAStageBefore) {
  Competition c;
  c.enter(10);
  // f007 joins as exempt; f008 is exempt but not seeded here; f099 was never ranked.
  c.put(keys::tableau(c.event),
        {{"id", c.tableauId},
         {"pools", "pools-1"},
         {"seeds", {fencerId(7), fencerId(1), fencerId(2), fencerId(99), fencerId(3), fencerId(4)}},
         {"exempt", {fencerId(8)}}});
  const auto before = poolsBefore();
  auto tableau = c.built({}, &before);
  std::vector<std::string> seeds;
  for (const auto& fencer : tableau.seeds) seeds.push_back(std::to_string(fencer.seed) + ":" + fencer.id);
  EXPECT_EQ(seeds, (std::vector<std::string>{"1:f007", "2:f001", "3:f002", "4:f003", "5:f004"}));
  EXPECT_EQ(tableau.seeds[0].family, "Famf007");
  EXPECT_EQ(tableau.exempt, (std::vector<std::string>{fencerId(8)}));
  EXPECT_FALSE(tableau.stale);
  // The fencers out before this stage are eliminated from the start, and placed at the end.
  ASSERT_EQ(tableau.eliminatedAll.size(), 3u);
  EXPECT_EQ(tableau.eliminatedAll[0].fencer.id, fencerId(5));
  EXPECT_TRUE(tableau.places.empty());
  EXPECT_EQ(tableau.unplaced.size(), 0u);
  EXPECT_EQ(tableau.unplacedAll.size(), 1u);

  tableau = c.fenceAll(testing::strongerWins, {}, &before);
  ASSERT_TRUE(tableau.finished);
  std::vector<std::tuple<int, std::string, std::string>> places;
  for (const auto& place : tableau.places) places.emplace_back(place.place, place.fencer.id, place.note);
  EXPECT_EQ(places, (std::vector<std::tuple<int, std::string, std::string>>{{1, "f007", ""},
                                                                            {2, "f001", ""},
                                                                            {3, "f002", ""},
                                                                            {3, "f003", ""},
                                                                            {5, "f004", ""},
                                                                            {6, "f005", ""},
                                                                            {7, "f006", ""},
                                                                            {8, "f009", ""}}));
  ASSERT_EQ(tableau.unplaced.size(), 1u);
  EXPECT_EQ(tableau.unplaced[0].fencer.id, fencerId(10));

  // Scores before it changed: f003 and f005 swap places, so f003 should not have been seeded.
  auto changed = before;
  std::swap(changed.ranking[2].place, changed.ranking[4].place);
  std::swap(changed.ranking[2], changed.ranking[4]);
  EXPECT_TRUE(c.built({}, &changed).stale);
  auto incomplete = before;
  incomplete.complete = false;
  EXPECT_TRUE(c.built({}, &incomplete).stale);
}

TEST(BuildTableau, WritingABoutResult) {
  const auto pair =
      writeTableauBout("E", "t1", "r/2/3", {"a", "b"}, std::nullopt, BoutSide::Bottom, OutStatus::Excluded);
  EXPECT_EQ(pair.key, "event/E/de/t1/r/2/3");
  EXPECT_EQ(pair.value, (json{{"fencers", {"a", "b"}}, {"hits", nullptr}, {"winner", 1}, {"out", "excluded"}}));
  const auto scored = writeTableauBout("E", "t1", "2/1", {"a", "b"}, {{15, 12}}, BoutSide::Top, std::nullopt);
  EXPECT_EQ(scored.value, (json{{"fencers", {"a", "b"}}, {"hits", {15, 12}}, {"winner", 0}}));
  // Both pass the reader unchanged.
  EXPECT_EQ(facts::readFactValue(pair.key, pair.value), pair.value);
  EXPECT_EQ(facts::readFactValue(scored.key, scored.value), scored.value);
}

}  // namespace
}  // namespace varnel::engine
