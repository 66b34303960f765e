/*
 * Checks how one event's stage offers its fencers to another event, and how a stored source fact
 * is judged against the parent's current results. PoolsParent builds a parent with one pool of
 * five, a cut of two and a tableau, and scores pool bouts through writePoolBout. TableauParent
 * seeds a direct-elimination table and scores every ready bout until none is left.
 * stageCandidates, sourceSlice and sourceStatus are then compared with (id, place, group) tables.
 * Each helper re-reads the fact map before it queries, so every result reflects the facts written
 * up to that point.
 */
#include "core/engine/formula/stage_sources.h"

#include <gtest/gtest.h>

#include "core/engine/pools/pool_results.h"
#include "core/engine/tableau/tableau_bout_fact.h"
#include "core/engine/tableau/tableau_sections.h"
#include "tests/core/formula/formula_fixture.h"

namespace varnel::engine::testing {
namespace {

// The child event takes its fencers from the parent through a source fact written under the
// child's id.
const std::string parent = "7a1d3c5e-0b2f-4e68-9a1c-2d4e6f8a0b11";
const std::string child = "9c2e4a6b-1d3f-4b57-8c9e-0a2b4c6d8e22";

// (id, place, group) of each candidate, in order: compact enough to read as a table.
using Line = std::tuple<std::string, std::optional<int>, std::string>;
// Flattens candidates into comparable tuples, with the group turned into its name.
std::vector<Line> lines(const StageCandidates& stage) {
  std::vector<Line> result;
  for (const auto& c : stage.candidates)
    result.emplace_back(c.fencer.id, c.place, std::string(candidateGroupName(c.group)));
  return result;
}

// The place of a candidate that has none yet.
const std::optional<int> none;

// The parent event: five fencers in one pool of five, the top two kept after it, then a tableau.
// Scored so that f002 and f003 are level on place 2, and f004 and f005 on place 4.
class PoolsParent : public ::testing::Test {
 protected:
  // Writes the rounds, the five fencers and one pool draw with id d1, but no bouts; tests score
  // what they need.
  void SetUp() override {
    c.setRounds(R"([{"kind":"pools","hits":5},{"kind":"cut","keep":2},{"kind":"de","hits":15,"third":false}])", parent);
    // The fifth fencer has no gender, so it falls in neither the men nor the women slice.
    const std::vector<std::string> genders{"men", "women", "men", "women", ""};
    for (int n = 1; n <= 5; ++n) {
      json details{{"rank", n}, {"club", "Club " + std::to_string(n)}};
      if (!genders[n - 1].empty()) details["gender"] = genders[n - 1];
      c.fencer(fencerId(n), details, true, parent);
    }
    // One pool of five, in id order.
    c.put(keys::pools(parent), {{"id", "d1"}, {"sizes", {5}}, {"order", fencerIds(1, 5)}});
  }

  // The winner scores 5 and the loser loserHits; the returned key and value are stored as a fact.
  void win(int winner, int loser, int loserHits) {
    const auto pair = writePoolBout(parent, "d1", fencerId(winner), fencerId(loser), {5, loserHits}, Side::Right);
    c.put(pair.key, pair.value);
  }

  // f001 wins twice. f002 and f003 each win once, 5–2. f004 and f005 each score 2 and receive 10.
  // Each pair therefore has equal wins and touches, which gives the two shared places.
  void scoreTies() {
    win(1, 4, 0);
    win(1, 5, 0);
    win(2, 4, 2);
    win(3, 5, 2);
  }

  // The map is a fixture member, not a local, so it stays alive while the returned stage is used.
  // Stage numbers count from one, and at() throws for a stage the parent doesn't have.
  Stage stage(int number = 1) {
    map = c.map();
    return eventStages(map, parent).at(static_cast<std::size_t>(number) - 1);
  }

  // Records that the child took `order` from the parent's stage 1, in the given draw and slice.
  void takeSource(const std::string& slice, const std::vector<std::string>& order, const std::string& draw = "d1") {
    c.put(keys::source(child), {{"event", parent}, {"stage", 1}, {"draw", draw}, {"slice", slice}, {"order", order}});
  }

  // Re-reads the log so that facts written since the last call count.
  std::optional<SourceStatus> status() {
    map = c.map();
    return sourceStatus(map, child);
  }

  Competition c;
  facts::FactMap map;
};

// Before any bout is scored the draw is known but nobody is offered. After four of the pool's ten
// bouts, candidates appear, but the stage is not complete.
TEST_F(PoolsParent, CandidatesOnceSomethingIsScored) {
  const auto unscored = stageCandidates(stage());
  EXPECT_EQ(unscored.draw, "d1");
  EXPECT_TRUE(unscored.candidates.empty());

  scoreTies();
  const auto scored = stageCandidates(stage());
  EXPECT_FALSE(scored.complete);
  // The cut keeps two; f003 is level with the second and goes through with them.
  EXPECT_EQ(lines(scored), (std::vector<Line>{{"f001", 1, "advanced"},
                                              {"f002", 2, "advanced"},
                                              {"f003", 2, "advanced"},
                                              {"f004", 4, "eliminated"},
                                              {"f005", 4, "eliminated"}}));
}

// A withdrawal counts as something happening in the pool, even with no bout scored.
TEST_F(PoolsParent, AWithdrawalAloneOffersTheRanking) {
  c.put(keys::out(parent, "d1", fencerId(5)), "withdrew");
  const auto offered = stageCandidates(stage());
  EXPECT_EQ(offered.candidates.size(), 4u);  // the withdrawn fencer has no line
}

// A slice picks candidates by group, by gender or by an explicit id list, and always returns them
// in candidate order.
TEST_F(PoolsParent, SlicesKeepTheirCandidatesInCandidateOrder) {
  scoreTies();
  const Stage pools = stage();
  struct Case {
    std::string slice;
    std::vector<std::string> selected;
    std::vector<std::string> order;
  };
  // The selected list is reordered into candidate order and ids that aren't candidates are
  // ignored; an empty selection gives nobody.
  const std::vector<Case> cases{
      {"all", {}, fencerIds(1, 5)},
      {"advanced", {}, fencerIds(1, 3)},
      {"eliminated", {}, fencerIds(4, 5)},
      {"men", {}, {"f001", "f003"}},
      {"women", {}, {"f002", "f004"}},
      {"selected", {"f004", "f001", "nobody"}, {"f001", "f004"}},
      {"selected", {}, {}},
  };
  for (const auto& row : cases) {
    const auto slice = sourceSlice(pools, row.slice, row.selected);
    EXPECT_EQ(slice.draw, "d1");
    EXPECT_EQ(slice.order, row.order) << row.slice;
    ASSERT_EQ(slice.fencers.size(), row.order.size());
  }
  // Each slice fencer carries the full record from the fencer fact, including the fixture's given
  // and family names.
  const auto women = sourceSlice(pools, "women", {});
  FencerRecord expected;
  expected.given = "Ann";
  expected.family = "Famf002";
  expected.club = "Club 2";
  expected.rank = 2;
  expected.gender = "women";
  EXPECT_EQ(women.fencers.front(), (SliceFencer{"f002", expected}));
}

// A source is stale once the parent's current slice, or its draw, no longer matches what was
// taken.
TEST_F(PoolsParent, SourceStatusFollowsTheParentStage) {
  EXPECT_FALSE(status());  // no source fact

  scoreTies();
  takeSource("advanced", fencerIds(1, 3));
  auto now = status();
  ASSERT_TRUE(now);
  EXPECT_FALSE(now->stale);
  EXPECT_EQ(now->currentOrder, fencerIds(1, 3));
  EXPECT_EQ(now->currentFencers.size(), 3u);
  ASSERT_TRUE(now->parentStage);
  EXPECT_EQ(now->parentStage->stage, 1);

  // f003 now beats f002: f003 is second alone, and f002 falls below the cut.
  win(3, 2, 0);
  now = status();
  ASSERT_TRUE(now);
  EXPECT_TRUE(now->stale);
  EXPECT_EQ(now->currentOrder, (std::vector<std::string>{"f001", "f003"}));
  // The stored order is kept as taken; only the current fields follow the parent.
  EXPECT_EQ(now->source.order, fencerIds(1, 3));

  // The same fencers taken from an earlier draw are stale too.
  takeSource("advanced", {"f001", "f003"}, "d0");
  EXPECT_TRUE(status()->stale);
  // Taking the current order again from the current draw clears the staleness.
  takeSource("advanced", {"f001", "f003"});
  EXPECT_FALSE(status()->stale);
}

// The source names a stage the parent has no longer, so nothing current can be reported.
TEST_F(PoolsParent, ASourceStageThatIsGoneIsStaleWithNothingCurrent) {
  scoreTies();
  c.put(keys::source(child), {{"event", parent}, {"stage", 3}, {"draw", "d1"}, {"slice", "all"}, {"order", {"f001"}}});
  const auto now = status();
  ASSERT_TRUE(now);
  EXPECT_TRUE(now->stale);
  EXPECT_FALSE(now->parentStage);
  EXPECT_TRUE(now->currentDraw.empty());
  EXPECT_TRUE(now->currentOrder.empty());
  EXPECT_TRUE(now->currentFencers.empty());
}

// sourceStatus gives nothing for a source naming its own event, stage 0, or a chain that loops
// back through two or three events; a plain chain through a grandparent is accepted.
TEST(SourceStatus, NoSourceForItselfStageZeroOrALoop) {
  const auto source = [](const std::string& from, int stage) {
    return json{{"event", from}, {"stage", stage}, {"draw", ""}, {"slice", "all"}, {"order", json::array()}};
  };
  const std::string third = "5b7d9f1a-2c4e-4a6b-8d0f-1a3c5e7a9b33";
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, json>> sources;
    bool childHasSource;
  };
  const std::vector<Case> cases{
      {"a plain parent", {{child, source(parent, 1)}}, true},
      {"itself", {{child, source(child, 1)}}, false},
      {"stage 0", {{child, source(parent, 0)}}, false},
      {"each other", {{child, source(parent, 1)}, {parent, source(child, 1)}}, false},
      {"a ring through a third event", {{child, source(parent, 1)}, {parent, source(third, 1)}, {third, source(child, 1)}},
       false},
      {"a grandparent", {{child, source(parent, 1)}, {parent, source(third, 2)}}, true},
  };
  for (const auto& row : cases) {
    Competition competition;
    for (const auto& [event, value] : row.sources) competition.put(keys::source(event), value);
    const auto map = competition.map();
    EXPECT_EQ(sourceStatus(map, child).has_value(), row.childHasSource) << row.name;
    // In a loop of two events, neither one's source is accepted.
    if (std::string(row.name) == "each other") {
      EXPECT_FALSE(sourceStatus(map, parent));
    }
  }
}

// An event whose first stage is a tableau of `count` seeds f001..., drawn with the rounds given.
class TableauParent {
 public:
  // Every fencer is present with no details, and the tableau fact t1 seeds them in id order.
  TableauParent(int count, const std::string& rounds) {
    c.setRounds(rounds, parent);
    for (int n = 1; n <= count; ++n) c.fencer(fencerId(n), json::object(), true, parent);
    c.put(keys::tableau(parent), {{"id", "t1"}, {"pools", ""}, {"seeds", fencerIds(1, count)}});
  }

  Stage stage() {
    map = c.map();
    return eventStages(map, parent).front();
  }

  // Scores every ready bout with the better seed winning, except those `skip` names, until
  // nothing more can be scored.
  void fence(const std::function<bool(const TableauBout&)>& skip = [](const TableauBout&) { return false; },
             std::optional<OutStatus> out = std::nullopt) {
    // Each pass reads the stage again, because bouts scored in one pass make the next round's
    // bouts ready.
    for (bool scored = true; scored;) {
      scored = false;
      const auto table = stage().table;
      // A stage with no table has nothing to score.
      if (!table) return;
      for (const auto& bout : table->ready) {
        if (skip(bout)) continue;
        // The lower seed number is the better seed and always wins.
        const auto winner = bout.top->seed < bout.bottom->seed ? BoutSide::Top : BoutSide::Bottom;
        // With an out status no score is written and the status is recorded instead; otherwise the
        // bout ends 15–9.
        const auto pair = writeTableauBout(parent, "t1", bout.key, {bout.top->id, bout.bottom->id},
                                           out ? std::nullopt : std::optional(std::array{15, 9}), winner, out);
        c.put(pair.key, pair.value);
        scored = true;
      }
    }
  }

  Competition c;
  facts::FactMap map;
};

// Twelve seeds fence down to eight; the winners keep their seed as place and advance, and seeds 9
// to 12 are placed 9 to 12 and eliminated.
TEST(TableauCandidates, FencedUntilEightRemain) {
  TableauParent p(12, R"([{"kind":"de","hits":15,"third":false,"to":8},{"kind":"de","hits":15,"third":false}])");
  const auto drawn = stageCandidates(p.stage());
  EXPECT_EQ(drawn.draw, "t1");
  EXPECT_FALSE(drawn.complete);
  EXPECT_TRUE(drawn.candidates.empty());  // nobody advanced or placed yet

  p.fence();
  const auto done = stageCandidates(p.stage());
  EXPECT_TRUE(done.complete);
  std::vector<Line> expected;
  for (int n = 1; n <= 8; ++n) expected.emplace_back(fencerId(n), n, "advanced");
  for (int n = 9; n <= 12; ++n) expected.emplace_back(fencerId(n), n, "eliminated");
  EXPECT_EQ(lines(done), expected);
}

// With no to, everyone still in the table is listed as advanced without a place.
TEST(TableauCandidates, FencedToTheFinal) {
  TableauParent p(4, R"([{"kind":"de","hits":15,"third":false}])");
  EXPECT_EQ(lines(stageCandidates(p.stage())), (std::vector<Line>{{"f001", none, "advanced"},
                                                                  {"f002", none, "advanced"},
                                                                  {"f003", none, "advanced"},
                                                                  {"f004", none, "advanced"}}));
  p.fence([](const TableauBout& bout) { return bout.key == "2/1"; });  // the semi-finals only
  EXPECT_EQ(lines(stageCandidates(p.stage())), (std::vector<Line>{{"f001", none, "advanced"},
                                                                  {"f002", none, "advanced"},
                                                                  {"f003", 3, "eliminated"},
                                                                  {"f004", 3, "eliminated"}}));
  p.fence();
  const auto finished = stageCandidates(p.stage());
  EXPECT_TRUE(finished.complete);
  // Once the final is fenced the winner alone advances with place 1, and the loser is placed 2 and
  // eliminated.
  EXPECT_EQ(lines(finished), (std::vector<Line>{{"f001", 1, "advanced"},
                                                {"f002", 2, "eliminated"},
                                                {"f003", 3, "eliminated"},
                                                {"f004", 3, "eliminated"}}));
}

// Only bout 4/1 is fenced, and it ends with an exclusion: the excluded fencer gets no line at all,
// unlike an eliminated one.
TEST(TableauCandidates, AnExcludedFencerIsNotStillInIt) {
  TableauParent p(4, R"([{"kind":"de","hits":15,"third":false}])");
  p.fence([](const TableauBout& bout) { return bout.key != "4/1"; }, OutStatus::Excluded);  // S4 excluded by S1
  EXPECT_EQ(lines(stageCandidates(p.stage())), (std::vector<Line>{{"f001", none, "advanced"},
                                                                  {"f002", none, "advanced"},
                                                                  {"f003", none, "advanced"}}));
}

}  // namespace
}  // namespace varnel::engine::testing
