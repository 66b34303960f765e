// How stages hand on to one another: numbering, a stage that is not drawn, staleness after a
// change upstream, withdrawals, and the results of an event that ends in pools.

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/core/stages/stages_fixture.h"

namespace varnel::engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const std::string eventId = "3e9b1f70-6a2c-4d8e-b5f1-0c7d2e4a9b63";

TEST(StageChain, StagesAreNumberedAmongAllAndAmongTheirKind) {
  Competition competition;
  EventRun run(competition, eventId);
  run.format("miller_hallett");
  // miller_hallett runs pools, a tableau, a cut, pools again and a tableau. The cut is carried on
  // the stage that follows it, not counted as a stage.
  const auto stages = run.stages();
  ASSERT_EQ(stages.size(), 4u);  // the cut is no stage of its own

  struct Expected {
    StageKind kind;
    int ordinal;
    const char* id;
  };
  // Each stage has an overall number from 1 and an ordinal within its kind. Its id gains the
  // ordinal as a suffix only from the second stage of a kind.
  const Expected expected[] = {{StageKind::Pools, 1, "pools"},
                               {StageKind::De, 1, "elimination"},
                               {StageKind::Pools, 2, "pools-2"},
                               {StageKind::De, 2, "elimination-2"}};
  for (std::size_t i = 0; i < stages.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stages[i].stage, static_cast<int>(i) + 1);
    EXPECT_EQ(stages[i].kind, expected[i].kind);
    EXPECT_EQ(stages[i].ordinal, expected[i].ordinal);
    EXPECT_EQ(stageId(stages[i]), expected[i].id);
    EXPECT_FALSE(stages[i].isDrawn());
    EXPECT_FALSE(stages[i].before);
  }
  EXPECT_FALSE(stages[0].cut);
  // The 76 percent cut lands on the second pools, the stage it feeds, and the first stage has no
  // cut.
  EXPECT_EQ(stages[2].cut, (CutRound{76, true}));
  // With nothing drawn there are no results yet.
  EXPECT_FALSE(run.results());
}

TEST(StageChain, AStageThatIsNotDrawnHandsOnNothing) {
  Competition competition;
  EventRun run(competition, eventId);
  // Enters f001 to f010, all of them ranked.
  run.enter(1, 10, 10);
  run.format("two_pools");
  run.run();
  ASSERT_TRUE(run.results() && run.results()->final);

  // Throwing the first pools away leaves the later draws in place, but nothing they could stand on.
  const auto pools = facts::factKeys::pools(eventId);
  // Keeps the stored value so that the very same draw, with its id, can be written back later.
  const auto drawn = *competition.log().currentValue(pools);
  competition.put(pools, nullptr);
  const auto stages = run.stages();
  ASSERT_EQ(stages.size(), 3u);
  for (const auto& stage : stages) {
    SCOPED_TRACE(stage.stage);
    EXPECT_FALSE(stage.isDrawn());
    EXPECT_FALSE(stage.before);
    EXPECT_FALSE(stageSummary(stage));
  }
  EXPECT_FALSE(run.results());
  // Stage 2 has nobody to draw because the stage before it is not drawn.
  EXPECT_TRUE(run.entrants(2).order.empty());

  // Bringing the old draw back brings back everything keyed by it.
  competition.put(pools, drawn);
  // No stage is redrawn here: the later facts still point at the restored draw's id.
  EXPECT_TRUE(run.stage(2).drawn);
  EXPECT_TRUE(run.stage(3).table);
  EXPECT_TRUE(run.results() && run.results()->final);
}

TEST(StageChain, ALaterStageGoesStaleWhenScoresBeforeItChange) {
  for (const auto* preset : {"standard", "two_pools"}) {
    SCOPED_TRACE(preset);
    Competition competition;
    EventRun run(competition, eventId);
    run.enter(1, 12, 12);
    run.format(preset);
    run.draw(1);
    run.fence(1);
    run.draw(2);
    // Stage 2 is pools under two_pools and a tableau under standard, so staleness is read from
    // whichever of the two was drawn.
    auto isStale = [&] {
      const auto later = run.stage(2);
      return later.drawn ? later.drawn->stale : later.table->stale;
    };
    EXPECT_FALSE(isStale());

    // A score typed again the same way changes nothing; the result reversed moves two fencers.
    const auto round = *run.stage(1).drawn;
    const auto& bout = round.pools[0].bouts[0];
    // strongerWins gives the same pair the same score every time, so writing it again leaves the
    // later draw current.
    run.scorePool(round.draw, bout, *strongerWins(bout));
    EXPECT_FALSE(isStale());
    // Flips the winner, with the loser on 4.
    run.scorePool(round.draw, bout, poolWin(bout.result->winner == Side::Right ? Side::Left : Side::Right, 4));
    EXPECT_TRUE(run.stage(2).isDrawn());
    EXPECT_TRUE(isStale());

    // Putting the result back makes the draw stand again; removing a score leaves the stage
    // before incomplete, and that is stale as well.
    run.scorePool(round.draw, bout, *strongerWins(bout));
    EXPECT_FALSE(isStale());
    // Keyed right then left as in the pool bout; writing null deletes the score.
    competition.put(facts::factKeys::bout(eventId, round.draw, bout.right.id, bout.left.id), nullptr);
    EXPECT_TRUE(isStale());
  }
}

TEST(StageChain, WithdrawalsInThePoolsAndTheTableau) {
  Competition competition;
  EventRun run(competition, eventId);
  run.enter(1, 14, 14);
  run.format("standard");
  run.draw(1);

  // f005 fences two bouts, then withdraws: those bouts count for nobody.
  const auto round = *run.stage(1).drawn;
  // Only the first two f005 bouts met while walking the pools are scored before f005 withdraws.
  int fenced = 0;
  for (const auto& pool : round.pools)
    for (const auto& bout : pool.bouts)
      if (fenced < 2 && (bout.right.id == "f005" || bout.left.id == "f005")) {
        run.scorePool(round.draw, bout, *strongerWins(bout));
        ++fenced;
      }
  // f005 is marked out of this draw after fencing; fence(1) then scores everything else that is
  // left.
  competition.put(facts::factKeys::out(eventId, round.draw, "f005"), "withdrew");
  run.fence(1);
  const auto pools = *run.stage(1).drawn;
  // 13 of the 14 are ranked. Fenced equals bouts, so the round counts as complete even though
  // f005's remaining bouts were never scored.
  EXPECT_EQ(pools.ranking.size(), 13u);
  EXPECT_EQ(pools.fenced, pools.bouts);

  // f003 withdraws from the first tableau bout they reach.
  const auto entrants = run.draw(2);
  EXPECT_EQ(std::count(entrants.order.begin(), entrants.order.end(), "f005"), 0);
  // The withdrawing fencer loses with no hits recorded and OutStatus::Withdrew; every other bout
  // goes to the stronger fencer.
  run.fence(2, strongerWins, [](const TableauBout& bout) -> std::optional<DeScore> {
    if (bout.top->id == "f003") return DeScore{BoutSide::Bottom, std::nullopt, OutStatus::Withdrew};
    if (bout.bottom->id == "f003") return DeScore{BoutSide::Top, std::nullopt, OutStatus::Withdrew};
    return strongerWinsDe(bout);
  });

  const auto results = run.results();
  ASSERT_TRUE(results);
  EXPECT_TRUE(results->final);
  // f003 is still placed, noted Withdrew, while f005, out in the pools, stays unplaced as Did not
  // finish. 13 placed plus 1 unplaced covers all 14 entered.
  EXPECT_EQ(results->places.size(), 13u);
  const auto f003 = std::find_if(results->places.begin(), results->places.end(),
                                 [](const ResultPlace& place) { return place.fencer.id == "f003"; });
  ASSERT_NE(f003, results->places.end());
  EXPECT_EQ(f003->note, "Withdrew");
  ASSERT_EQ(results->unplaced.size(), 1u);
  EXPECT_EQ(results->unplaced[0].fencer.id, "f005");
  EXPECT_EQ(results->unplaced[0].note, "Did not finish");
}

TEST(StageChain, AnEventEndingInPoolsPlacesTheCutAfterTheLastRanking) {
  Competition competition;
  EventRun run(competition, eventId);
  run.enter(1, 12, 12);
  // Twelve fence the first pools, a cut keeps 6, and the last stage is pools again.
  run.rounds({PoolRoundSpec{}, CutRound{6, false}, PoolRoundSpec{}});
  run.draw(1);
  run.fence(1);
  const auto first = *run.stage(1).drawn;
  const auto entrants = run.draw(2);
  EXPECT_EQ(entrants.order.size(), 6u);
  EXPECT_FALSE(run.results());  // the last stage has no score yet

  // While the last pools are fenced only their own ranking shows.
  const auto second = *run.stage(2).drawn;
  const auto& bout = second.pools[0].bouts[0];
  run.scorePool(second.draw, bout, *strongerWins(bout));
  // One scored bout in the last pools is enough for provisional results covering its six fencers.
  ASSERT_TRUE(run.results());
  EXPECT_FALSE(run.results()->final);
  EXPECT_EQ(run.results()->places.size(), 6u);

  run.fence(2);
  const auto results = *run.results();
  EXPECT_TRUE(results.final);
  // Places 7 to 12 go to the six cut after the first round, in that round's ranking order. Those
  // six are found below by filtering the ranking for anyone not drawn into stage 2.
  const auto places = placesOf(results.places);
  EXPECT_THAT(std::vector(places.begin() + 6, places.end()), ElementsAre(7, 8, 9, 10, 11, 12));
  std::vector<std::string> cut;
  for (const auto& line : first.ranking)
    if (std::find(entrants.order.begin(), entrants.order.end(), line.id) == entrants.order.end()) cut.push_back(line.id);
  const auto placed = idsOf(results.places);
  EXPECT_THAT(std::vector(placed.begin() + 6, placed.end()), ElementsAreArray(cut));
}

TEST(StageChain, ExemptFencersJoinATableau) {
  Competition competition;
  EventRun run(competition, eventId);
  run.enter(1, 7, 7);
  // A tableau fenced down to 4, then a second tableau that exempts one: the best-ranked f001 skips
  // the first tableau.
  run.rounds({TableauRoundSpec{.to = 4}, TableauRoundSpec{.exempt = 1}});

  const auto first = run.draw(1);
  // Seven entered and one exempt: the other six are drawn in rank order.
  EXPECT_THAT(first.order, ElementsAre("f002", "f003", "f004", "f005", "f006", "f007"));
  EXPECT_THAT(first.exempt, ElementsAre("f001"));
  run.fence(1);
  const auto second = run.draw(2);
  // f001 joins the second tableau as its first seed, ahead of the four who came through.
  EXPECT_THAT(second.joining, ElementsAre("f001"));
  EXPECT_THAT(second.order, ElementsAre("f001", "f002", "f003", "f004", "f005"));
  run.fence(2);
  const auto results = *run.results();
  EXPECT_TRUE(results.final);
  // The second tableau's five take 1, 2, 3, 3 and 5, with its semi-final losers sharing third. The
  // two beaten in the first tableau then take 6 and 7.
  EXPECT_THAT(placesOf(results.places), ElementsAre(1, 2, 3, 3, 5, 6, 7));
  EXPECT_EQ(results.places[0].fencer.id, "f001");
}

TEST(StageChain, ALaterStageWithoutASummaryBeforeHasNoEntrants) {
  Stage later;
  later.stage = 2;
  later.spec = PoolRoundSpec{.exempt = 3};
  const std::vector<EventFencer> present(4);
  const std::vector<std::string> exempt{"f001"};
  // With no summary of the stage before, stage 2 gets empty entrants, even with four fencers
  // present and one exempt; the lot just returns 0.5.
  EXPECT_EQ(stageEntrants(later, present, exempt, [] { return 0.5; }, {}), StageEntrants{});
}

}  // namespace
}  // namespace varnel::engine::testing
