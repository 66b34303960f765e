#include "core/engine/tableau/placement_tables.h"

#include <gtest/gtest.h>

#include "core/engine/tableau/tableau_tables.h"
#include "tableau_fixture.h"

namespace varnel::engine {
namespace {

using testing::Competition;
using testing::placeSeeds;
using testing::seedsText;

TEST(PlacementName, EnglishOrdinalsAndBracketSizes) {
  const std::vector<std::tuple<int, int, int, std::string>> cases{
      {3, 4, 2, "Third place"},
      {5, 8, 4, "5th\u20138th semi-finals"},
      {5, 6, 2, "5th\u20136th place"},
      {7, 8, 2, "7th\u20138th place"},
      {9, 16, 8, "9th\u201316th quarter-finals"},
      {17, 32, 16, "17th\u201332nd round"},
      {11, 12, 2, "11th\u201312th place"},
      {13, 16, 4, "13th\u201316th semi-finals"},
      {21, 22, 2, "21st\u201322nd place"},
      {23, 24, 2, "23rd\u201324th place"},
      {1, 2, 2, "1st\u20132nd place"},
  };
  for (const auto& [from, to, size, name] : cases) EXPECT_EQ(placementName(from, to, size), name);
}

std::vector<std::string> names(const Tableau& tableau) {
  std::vector<std::string> list;
  for (const auto& bracket : tableau.placements) list.push_back(bracket.name);
  return list;
}

TEST(PlacementTables, TenFencersWithPlacementToEight) {
  Competition c;
  c.draw(10, {{"placement", 8}});
  // Only the main tables first: the placement bouts wait, and nothing is finished.
  auto tableau = c.fenceAll([](const TableauBout& bout) -> std::optional<testing::Decision> {
    if (bout.key.front() == 'p' || bout.key == "3/1") return std::nullopt;
    return testing::strongerWins(bout);
  });
  ASSERT_TRUE(tableau.third);
  EXPECT_EQ(seedsText(*tableau.third), "S4 v S3");
  EXPECT_EQ(tableau.third->name, "Third place");
  EXPECT_EQ(names(tableau), (std::vector<std::string>{"Third place", "5th\u20138th semi-finals", "5th\u20136th place",
                                                      "7th\u20138th place"}));
  ASSERT_EQ(tableau.placements[1].bouts.size(), 2u);
  EXPECT_EQ(seedsText(tableau.placements[1].bouts[0]), "S8 v S5");
  EXPECT_EQ(seedsText(tableau.placements[1].bouts[1]), "S6 v S7");
  EXPECT_EQ(tableau.placements[1].bouts[0].key, "p/5-8/4/1");
  EXPECT_EQ(tableau.placements[1].id, "p-5-8-4");
  EXPECT_EQ(tableau.placements[2].bouts[0].key, "p/5-6/2/1");
  EXPECT_FALSE(tableau.finished);

  tableau = c.fenceAll();
  EXPECT_TRUE(tableau.finished);
  EXPECT_EQ(tableau.remaining, 0);
  EXPECT_EQ(placeSeeds(tableau),
            (std::vector<std::pair<int, int>>{
                {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}}));
}

TEST(PlacementTables, SlotsLeftByByesGiveByesAndEmptyBracketsAreNotListed) {
  Competition c;
  c.draw(7, {{"placement", 8}});
  const auto tableau = c.fenceAll();
  // 8/1 was S1's bye, so S5 reaches the 5th-6th place bout unfenced and S7 is 7th alone.
  EXPECT_EQ(names(tableau),
            (std::vector<std::string>{"Third place", "5th\u20138th semi-finals", "5th\u20136th place"}));
  EXPECT_TRUE(tableau.placements[1].bouts[0].bye);
  EXPECT_EQ(tableau.placements[1].bouts[0].winner, BoutSide::Bottom);
  EXPECT_TRUE(tableau.finished);
  EXPECT_EQ(placeSeeds(tableau),
            (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}));
}

TEST(PlacementTables, AThirdPlaceByeIsListedWhenSomeoneIsInIt) {
  Competition c;
  c.draw(3, {{"third", true}});
  const auto tableau = c.fenceAll();
  ASSERT_TRUE(tableau.third);
  EXPECT_TRUE(tableau.third->bye);
  EXPECT_EQ(seedsText(*tableau.third), "- v S3");
  EXPECT_EQ(placeSeeds(tableau), (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}}));
}

TEST(PlacementTables, BeforeTheTablesAreFencedOnlyBracketsWithBoutsToComeAreListed) {
  const auto seeds = testing::fencerIds(1, 10);
  const auto outcome = placementTables(tableauTables(seeds, {}), {}, 8);
  std::vector<std::string> ids;
  for (const auto& bracket : outcome.tables) ids.push_back(bracket.id);
  // Nobody is in the third-place bout yet; the 5th-8th brackets wait for the table of 8.
  EXPECT_EQ(ids, (std::vector<std::string>{"p-5-8-4", "p-5-6-2", "p-7-8-2"}));
  EXPECT_TRUE(outcome.placed.empty());
  EXPECT_TRUE(outcome.replaced.empty());
}

}  // namespace
}  // namespace varnel::engine
