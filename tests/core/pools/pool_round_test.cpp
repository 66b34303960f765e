#include "core/engine/pools/pool_round.h"

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/engine/fencers/fencer_record.h"
#include "core/engine/pools/pool_club_draw.h"
#include "core/facts/fact_keys.h"
#include "core/facts/fact_log.h"

namespace varnel::engine {
namespace {

using nlohmann::json;
namespace keys = facts::factKeys;

// One event's facts, written as the pages would write them.
class Competition {
 public:
  const std::string event = "0b6c6a52-5f0e-4c1e-9d7a-2c9f1c0b7a11";

  void put(const std::string& key, json value) { log_.write(key, std::move(value), "2025-05-01T10:00:00.000Z"); }

  // Fencer "f07" is listed seventh: family names sort like the ids.
  void fencer(const std::string& id, const std::string& club = "", std::optional<double> rank = std::nullopt) {
    put(keys::fencer(event, id), {{"given", "Ann"}, {"family", "Fam" + id}, {"club", club},
                                  {"rank", rank ? json(*rank) : json(nullptr)}});
  }
  void fencers(int count) {
    for (int i = 1; i <= count; ++i) fencer(id(i));
  }
  static std::string id(int number) { return (number < 10 ? "f0" : "f") + std::to_string(number); }
  static json ids(std::initializer_list<int> numbers) {
    json list = json::array();
    for (int n : numbers) list.push_back(id(n));
    return list;
  }
  static json range(int first, int last) {
    json list = json::array();
    for (int n = first; n <= last; ++n) list.push_back(id(n));
    return list;
  }

  std::optional<PoolRound> round(int ordinal = 1, const PoolRoundSpec& spec = {}, const StageSummary* before = nullptr) const {
    const auto map = log_.read();
    return buildPoolRound(map, event, ordinal, spec, before);
  }

  // Scores a bout of a built round: the fencer named first wins 5 to `loserHits`.
  void win(const std::string& draw, const std::string& winner, const std::string& loser, int loserHits = 0) {
    const auto pair = writePoolBout(event, draw, winner, loser, {5, loserHits}, Side::Right);
    put(pair.key, pair.value);
  }

 private:
  facts::FactLog log_{"local.0a1b2c3d"};
};

std::vector<std::string> idsOf(const PoolView& pool) {
  std::vector<std::string> ids;
  for (const auto& fencer : pool.fencers) ids.push_back(fencer.id);
  return ids;
}

std::vector<std::string> idsOf(const json& list) { return list.get<std::vector<std::string>>(); }

TEST(PoolRound, NotDrawnOrVoid) {
  Competition c;
  c.fencers(6);
  EXPECT_FALSE(c.round());

  c.put(keys::pools(c.event), {{"id", "d1"}, {"sizes", {3, 3}}, {"order", Competition::range(1, 6)}});
  ASSERT_TRUE(c.round());
  EXPECT_EQ(c.round()->draw, "d1");

  // Drawn after an earlier version of the stage before: not this stage's draw.
  StageSummary before;
  before.draw = "d0";
  EXPECT_FALSE(c.round(1, {}, &before));
  c.put(keys::pools(c.event), {{"id", "d1"}, {"after", "d0"}, {"sizes", {3, 3}}, {"order", Competition::range(1, 6)}});
  EXPECT_TRUE(c.round(1, {}, &before));

  // An order naming a fencer twice is damaged: the draw is void rather than half shown.
  c.put(keys::pools(c.event), {{"id", "d1"}, {"sizes", {3, 3}}, {"order", Competition::ids({1, 2, 3, 4, 5, 5})}});
  EXPECT_FALSE(c.round());
  c.put(keys::pools(c.event), {{"id", "d1"}, {"sizes", {3, 3}}, {"order", Competition::range(1, 6)}});

  // Removing a fencer of the draw voids it until it is drawn again.
  c.put(keys::fencer(c.event, "f03"), nullptr);
  EXPECT_FALSE(c.round());
}

TEST(PoolRound, MissingMadeIsDrawnAgainFromTheOrder) {
  Competition c;
  c.fencers(20);
  c.put(keys::pools(c.event), {{"id", "d1"}, {"sizes", {7, 7, 6}}, {"order", Competition::range(1, 20)}});
  const auto round = c.round();
  ASSERT_TRUE(round);
  ASSERT_EQ(round->pools.size(), 3u);
  EXPECT_EQ(idsOf(round->pools[0]), idsOf(Competition::ids({1, 6, 7, 12, 13, 18, 19})));
  EXPECT_EQ(idsOf(round->pools[2]), idsOf(Competition::ids({3, 4, 9, 10, 15, 16})));
  EXPECT_EQ(round->pools[2].fencers[1].seed, 4);
  EXPECT_EQ(round->pools[0].place.place, "pool/d1/1");
  EXPECT_EQ(round->pools[0].bouts.size(), 21u);
}

TEST(PoolRound, StoredMadeIsKeptWithItsMovesAndClashes) {
  Competition c;
  for (int i = 1; i <= 6; ++i) c.fencer(Competition::id(i), i <= 3 ? "Salle  Nord" : "");
  c.fencer("f07", "salle nord");
  json made = {{"pools", {Competition::ids({1, 2, 4, 7}), Competition::ids({3, 5, 6})}},
               {"moves", {{{"id", "f07"}, {"from", 1}, {"to", 0}}}},
               {"clashes", {{{"pool", 0}, {"criterion", "club"}, {"value", "salle nord"}, {"ids", Competition::ids({1, 2, 7})}}}}};
  c.put(keys::pools(c.event), {{"id", "d1"}, {"sizes", {4, 3}}, {"order", Competition::range(1, 7)}, {"made", made}});
  const auto round = c.round();
  ASSERT_TRUE(round);
  // Three clubmates in a pool of 4 keep the made order and fence each other first.
  EXPECT_EQ(idsOf(round->pools[0]), idsOf(Competition::ids({1, 2, 4, 7})));
  EXPECT_EQ(round->pools[0].rule, BoutOrderRule::Fallback);
  EXPECT_EQ(idsOf(round->pools[1]), idsOf(Competition::ids({3, 5, 6})));
  ASSERT_EQ(round->moves.size(), 1u);
  EXPECT_EQ(round->moves[0].fencer.id, "f07");
  ASSERT_EQ(round->clashes.size(), 1u);
  EXPECT_EQ(round->clashes[0].value, "Salle  Nord");  // spelled as its first fencer in seed order
  EXPECT_EQ(round->clashes[0].criterion, "club");
  EXPECT_FALSE(round->clashes[0].byHand);

  // A `made` that does not hold exactly the drawn fencers is made again.
  made["pools"] = {Competition::ids({1, 2, 4, 7}), Competition::ids({3, 5, 99})};
  c.put(keys::pools(c.event), {{"id", "d1"}, {"sizes", {4, 3}}, {"order", Competition::range(1, 7)}, {"made", made}});
  const auto redrawn = c.round();
  ASSERT_TRUE(redrawn);
  EXPECT_EQ(idsOf(redrawn->pools[0]), idsOf(Competition::ids({1, 4, 5, 7})));
  EXPECT_EQ(idsOf(redrawn->pools[1]), idsOf(Competition::ids({6, 2, 3})));  // the pair opens with 2-3
  EXPECT_TRUE(redrawn->moves.empty());
  EXPECT_TRUE(redrawn->clashes.empty());
}

TEST(PoolRound, LateEntriesJoinPoolsWithRoom) {
  Competition c;
  c.fencers(26);
  // Pools of 12 and 11; f24 asks for the full pool, f25 for the other, f26 for a pool that is not there.
  json made = {{"pools", {Competition::range(1, 12), Competition::range(13, 23)}}, {"moves", json::array()},
               {"clashes", json::array()}};
  c.put(keys::pools(c.event), {{"id", "d1"}, {"sizes", {12, 11}}, {"order", Competition::range(1, 23)}, {"made", made}});
  c.put(keys::late(c.event, "d1", "f24"), {{"pool", 0}});
  c.put(keys::late(c.event, "d1", "f25"), {{"pool", 1}});
  c.put(keys::late(c.event, "d1", "f26"), {{"pool", 2}});
  const auto round = c.round();
  ASSERT_TRUE(round);
  ASSERT_EQ(round->late.size(), 1u);
  EXPECT_EQ(round->late[0].fencer.id, "f25");
  EXPECT_EQ(round->late[0].fencer.seed, 24);
  EXPECT_EQ(round->late[0].pool, 1);
  EXPECT_EQ(round->pools[0].fencers.size(), 12u);
  EXPECT_EQ(round->pools[1].fencers.size(), 12u);
  EXPECT_EQ(round->ranking.back().fencer.id, "f25");  // late entries rank last among equals
}

TEST(PoolRound, HandMovesKeepPoolsBetweenThreeAndTwelve) {
  Competition c;
  for (int i = 1; i <= 12; ++i) c.fencer(Competition::id(i), i == 1 || i == 5 ? "Blue" : "");
  json made = {{"pools", {Competition::range(1, 4), Competition::range(5, 8), Competition::range(9, 12)}},
               {"moves", json::array()},
               {"clashes", {{{"pool", 2}, {"criterion", "club"}, {"value", "x"}, {"ids", Competition::ids({9, 10})}}}}};
  c.put(keys::pools(c.event), {{"id", "d1"}, {"sizes", {4, 4, 4}}, {"order", Competition::range(1, 12)}, {"made", made}});
  // f01 and f02 both leave pool 1 for pool 2: together they would leave 2 behind, so only the
  // first (in seed order) stands. f09 moving into its own pool is no move.
  c.put(keys::move(c.event, "d1", "f01"), {{"pool", 1}, {"reason", "coach asked"}});
  c.put(keys::move(c.event, "d1", "f02"), {{"pool", 1}});
  c.put(keys::move(c.event, "d1", "f09"), {{"pool", 2}});
  const auto round = c.round();
  ASSERT_TRUE(round);
  ASSERT_EQ(round->byHand.size(), 1u);
  EXPECT_EQ(round->byHand[0].fencer.id, "f01");
  EXPECT_EQ(round->byHand[0].from, 0);
  EXPECT_EQ(round->byHand[0].to, 1);
  EXPECT_EQ(round->byHand[0].reason, "coach asked");
  EXPECT_EQ(round->pools[0].fencers.size(), 3u);
  EXPECT_EQ(round->pools[1].fencers.size(), 5u);

  // The draw's clash in an untouched pool stays; the move put two of Blue together.
  ASSERT_EQ(round->clashes.size(), 2u);
  EXPECT_EQ(round->clashes[0].pool, 2);
  EXPECT_FALSE(round->clashes[0].byHand);
  EXPECT_EQ(round->clashes[1].pool, 1);
  EXPECT_TRUE(round->clashes[1].byHand);
  EXPECT_EQ(round->clashes[1].value, "Blue");
  EXPECT_EQ(round->clashes[1].ids, (std::vector<std::string>{"f01", "f05"}));
  EXPECT_FALSE(round->clashes[1].criterion);
}

TEST(PoolRound, HandMoveIntoAFullPoolIsDropped) {
  Competition c;
  c.fencers(15);
  json made = {{"pools", {Competition::range(1, 12), Competition::range(13, 15)}}, {"moves", json::array()},
               {"clashes", json::array()}};
  c.put(keys::pools(c.event), {{"id", "d1"}, {"sizes", {12, 3}}, {"order", Competition::range(1, 15)}, {"made", made}});
  c.put(keys::move(c.event, "d1", "f13"), {{"pool", 0}});
  c.put(keys::move(c.event, "d1", "f01"), {{"pool", 1}});  // applied first: seed order
  const auto round = c.round();
  ASSERT_TRUE(round);
  // Together the moves keep both pools legal (12 and 3), so both stand.
  EXPECT_EQ(round->byHand.size(), 2u);
  c.put(keys::move(c.event, "d1", "f01"), nullptr);
  const auto alone = c.round();
  ASSERT_TRUE(alone);
  EXPECT_TRUE(alone->byHand.empty());  // 13 in pool 1 and 2 in pool 2: refused
}

TEST(PoolRound, ScoresReadInTheBoutsOrientationAndOutFencersAnnulTheirBouts) {
  Competition c;
  c.fencers(4);
  c.put(keys::pools(c.event), {{"id", "d1"}, {"sizes", {4}}, {"order", Competition::range(1, 4)}});
  // The pool of 4 fences 1-4 first: f01 on the right, f04 on the left. f04 wins 5-2.
  const auto stored = writePoolBout(c.event, "d1", "f04", "f01", {5, 2}, Side::Right);
  c.put(stored.key, stored.value);
  auto round = c.round();
  ASSERT_TRUE(round);
  const auto& first = round->pools[0].bouts[0];
  EXPECT_EQ(first.right.id, "f01");
  EXPECT_EQ(first.left.id, "f04");
  EXPECT_EQ(first.key, keys::bout(c.event, "d1", "f01", "f04"));
  EXPECT_EQ(first.result, (BoutResult{{2, 5}, Side::Left}));
  EXPECT_EQ(round->fenced, 1);
  EXPECT_EQ(round->bouts, 6);

  c.win("d1", "f02", "f03", 1);
  c.win("d1", "f01", "f03", 4);
  c.put(keys::out(c.event, "d1", "f03"), "withdrew");
  c.put(keys::out(c.event, "d1", "f02"), "excluded");
  round = c.round();
  ASSERT_TRUE(round);
  EXPECT_EQ(round->bouts, 1);  // only f01-f04 is left standing
  EXPECT_EQ(round->fenced, 1);
  ASSERT_EQ(round->pools[0].lines.size(), 2u);
  EXPECT_EQ(round->pools[0].lines[0].id, "f04");
  EXPECT_EQ(round->pools[0].lines[1].bouts, 1);  // f01's win over f03 no longer counts
  EXPECT_EQ(round->pools[0].fencers[2].out, OutStatus::Withdrew);
  ASSERT_EQ(round->unplaced.size(), 2u);
  EXPECT_EQ(round->unplaced[0].note, "Excluded");
  EXPECT_EQ(round->unplaced[1].note, "Did not finish");
  EXPECT_EQ(round->ranking.size(), 2u);

  c.put(keys::out(c.event, "d1", "f02"), "withdrew");
  c.put(stored.key, nullptr);
  c.put(keys::bout(c.event, "d1", "f02", "f03"), nullptr);
  c.put(keys::bout(c.event, "d1", "f01", "f03"), nullptr);
  round = c.round();
  EXPECT_EQ(round->unplaced[0].note, "Did not start");
}

TEST(PoolRound, WheelchairPoolsFenceOnTwoPistes) {
  Competition c;
  c.fencers(9);
  c.put(keys::pools(c.event), {{"id", "d1"}, {"sizes", {3, 3, 3}}, {"order", Competition::range(1, 9)}});
  c.put(keys::where(c.event, "pool/d1/1/2"), {{"piste", "Blue"}, {"referee", "R. Lee"}});
  PoolRoundSpec wheelchair;
  wheelchair.wheelchair = true;
  // Pools of 3 have no two-piste order and no second place.
  auto round = c.round(1, wheelchair);
  EXPECT_FALSE(round->pools[0].second);

  c.put(keys::pools(c.event), {{"id", "d1"}, {"sizes", {5, 4}}, {"order", Competition::range(1, 9)}});
  round = c.round(1, wheelchair);
  ASSERT_TRUE(round->pools[0].second);
  EXPECT_EQ(round->pools[0].second->place, "pool/d1/1/2");
  EXPECT_EQ(round->pools[0].second->where.piste, "Blue");
  EXPECT_EQ(round->pools[0].second->where.referee, "R. Lee");
  EXPECT_EQ(round->pools[0].place.where.piste, "");
  EXPECT_EQ(round->pools[0].bouts[1].piste, 2);

  // The draw's own flag wins over the format's.
  c.put(keys::pools(c.event), {{"id", "d1"}, {"sizes", {5, 4}}, {"order", Competition::range(1, 9)}, {"wheelchair", false}});
  round = c.round(1, wheelchair);
  EXPECT_FALSE(round->pools[0].second);
  EXPECT_EQ(round->pools[0].bouts[1].piste, 1);
}

TEST(PoolRound, DamagedSizesShowThePoolWithoutBouts) {
  Competition c;
  c.fencers(13);
  c.put(keys::pools(c.event), {{"id", "d1"}, {"sizes", {13}}, {"order", Competition::range(1, 13)}});
  const auto round = c.round();
  ASSERT_TRUE(round);
  EXPECT_EQ(round->pools[0].problem, "No bout order for a pool of 13");
  EXPECT_EQ(round->pools[0].fencers.size(), 13u);
  EXPECT_TRUE(round->pools[0].bouts.empty());
}

TEST(PoolRound, OutOfRangeNumbersInStoredFactsAreIgnored) {
  Competition c;
  c.fencers(7);
  const json huge = 1ull << 60;
  json made = {{"pools", {Competition::range(1, 4), Competition::range(5, 6)}},
               {"moves", {{{"id", "f05"}, {"from", huge}, {"to", 0}}}},
               {"clashes", {{{"pool", huge}, {"criterion", "club"}, {"value", "x"}, {"ids", Competition::ids({1})}}}}};
  c.put(keys::pools(c.event), {{"id", "d1"}, {"sizes", {huge, 0}}, {"order", Competition::range(1, 6)}});
  EXPECT_FALSE(c.round());  // the sizes do not hold the order
  c.put(keys::pools(c.event), {{"id", "d1"}, {"sizes", {4, 2}}, {"order", Competition::range(1, 6)}, {"made", made}});
  c.put(keys::late(c.event, "d1", "f07"), {{"pool", huge}});
  c.put(keys::move(c.event, "d1", "f01"), {{"pool", huge}});
  c.put(keys::bout(c.event, "d1", "f05", "f06"), {{"hits", {huge, 3}}, {"winner", 0}});
  const auto round = c.round();
  ASSERT_TRUE(round);
  EXPECT_TRUE(round->moves.empty());
  EXPECT_TRUE(round->clashes.empty());
  EXPECT_TRUE(round->late.empty());
  EXPECT_TRUE(round->byHand.empty());
  EXPECT_EQ(round->pools[1].problem, "No bout order for a pool of 2");
  EXPECT_EQ(round->fenced, 0);
}

// Round 1: two pools of 3 fully fenced; the better half goes through to round 2.
struct TwoRounds {
  Competition c;
  TwoRounds() {
    c.fencers(7);
    json made = {{"pools", {Competition::ids({1, 4, 5}), Competition::ids({2, 3, 6})}}, {"moves", json::array()},
                 {"clashes", json::array()}};
    c.put(keys::pools(c.event), {{"id", "r1"}, {"sizes", {3, 3}}, {"order", Competition::range(1, 6)}, {"made", made},
                                 {"exempt", Competition::ids({7})}});
    // Ranking: f01, f02, then f03 and f04 level in place 3, f06, f05.
    c.win("r1", "f01", "f04");
    c.win("r1", "f01", "f05");
    c.win("r1", "f04", "f05", 1);
    c.win("r1", "f02", "f03");
    c.win("r1", "f02", "f06", 2);
    c.win("r1", "f03", "f06", 1);
  }
  StageSummary first() const { return summarisePoolRound(*c.round(), CutRound{4, false}); }
  void drawSecond(json order) {
    c.put(keys::pools(c.event, 2), {{"id", "r2"}, {"after", "r1"}, {"sizes", {4}}, {"order", order}});
  }
};

std::vector<std::string> rankingIds(const PoolRound& round) {
  std::vector<std::string> ids;
  for (const auto& line : round.ranking) ids.push_back(line.id + "@" + std::to_string(line.place));
  return ids;
}

TEST(PoolRound, ResultsCarryOverUnlessTheRoundStandsAlone) {
  TwoRounds t;
  const auto before = t.first();
  EXPECT_TRUE(before.complete);
  EXPECT_EQ(before.exempt, (std::vector<std::string>{"f07"}));
  t.drawSecond(Competition::ids({1, 2, 4, 3}));
  t.c.win("r2", "f03", "f01");
  auto combined = t.c.round(2, {}, &before);
  ASSERT_TRUE(combined);
  EXPECT_EQ(combined->counted.size(), 7u);
  // f02 2 of 2; f01 and f03 2 of 3, f01 with the better indicator (+5 against +4).
  EXPECT_EQ(rankingIds(*combined), (std::vector<std::string>{"f02@1", "f01@2", "f03@3", "f04@4"}));

  PoolRoundSpec alone;
  alone.alone = true;
  const auto own = t.c.round(2, alone, &before);
  EXPECT_EQ(own->counted.size(), 1u);
  EXPECT_EQ(rankingIds(*own).front(), "f03@1");

  // Those not through are eliminated before round 2, in round 1's order.
  ASSERT_EQ(combined->eliminated.size(), 2u);
  EXPECT_EQ(combined->eliminated[0].fencer.id, "f06");
  EXPECT_EQ(combined->eliminated[1].fencer.id, "f05");
  EXPECT_EQ(combined->cut.size(), 2u);
  EXPECT_TRUE(combined->exempt.empty());  // f07 is exempt from round 1 only
  EXPECT_FALSE(combined->stale);
}

TEST(PoolRound, WithdrawalInALaterRoundKeepsEarlierResultsForOpponents) {
  TwoRounds t;
  const auto before = t.first();
  t.drawSecond(Competition::ids({1, 2, 4, 3}));
  t.c.put(keys::out(t.c.event, "r2", "f01"), "withdrew");
  const auto round = t.c.round(2, {}, &before);
  ASSERT_TRUE(round);
  // f04 lost to f01 in round 1; that result still stands, f01 just has no line.
  for (const auto& line : round->ranking) {
    EXPECT_NE(line.id, "f01");
    if (line.id == "f04") {
      EXPECT_EQ(line.bouts, 2);
    }
  }
  ASSERT_EQ(round->out.size(), 1u);
  EXPECT_FALSE(round->out[0].started);
}

TEST(PoolRound, StaleWhenTheRoundBeforeChangesItsQualifiers) {
  TwoRounds t;
  t.drawSecond(Competition::ids({1, 2, 4, 3}));
  auto before = t.first();
  EXPECT_FALSE(t.c.round(2, {}, &before)->stale);

  // f03 and f04 are level on places in a different lot: still the same draw.
  t.drawSecond(Competition::ids({1, 2, 3, 4}));
  EXPECT_EQ(before.ranking[2].place, before.ranking[3].place);
  EXPECT_FALSE(t.c.round(2, {}, &before)->stale);

  // A round-1 score that carries f05 above the cut makes the draw stale.
  t.c.win("r1", "f05", "f04");
  t.c.win("r1", "f05", "f01");
  before = t.first();
  EXPECT_TRUE(t.c.round(2, {}, &before)->stale);

  // So does a round before that is no longer complete.
  t.c.put(keys::bout(t.c.event, "r1", "f05", "f04"), nullptr);
  before = t.first();
  EXPECT_FALSE(before.complete);
  EXPECT_TRUE(t.c.round(2, {}, &before)->stale);
}

TEST(DrawClubPools, ClubsCompareByKeyAndLaterRoundsSwapOnlyNeighbouringRows) {
  // Club "Nord" written three ways; four of seven fencers in pools of 4 and 3.
  const std::vector<std::string> clubs{"Sud", "", "Nord", " nord ", "NORD", "sud", "Nord"};
  std::vector<SeededFencer> fencers;
  for (int seed = 1; seed <= 7; ++seed) {
    SeededFencer fencer;
    fencer.id = Competition::id(seed);
    fencer.club = clubs[static_cast<std::size_t>(seed - 1)];
    fencer.seed = seed;
    fencers.push_back(fencer);
  }
  const auto later = drawClubPools(fencers, {4, 3}, Later::Yes);
  ASSERT_EQ(later.clashes.size(), 1u);
  EXPECT_EQ(later.clashes[0].value, "nord");
  const auto first = drawClubPools(fencers, {4, 3}, Later::No);  // nobody ranked: any rows swap
  EXPECT_TRUE(first.clashes.empty());
}

TEST(DrawClubPools, FortyFencersOfTenClubsAreKeptApart) {
  std::ifstream file(VARNEL_SOURCE_DIR "/tests/core/pools/forty_fencers.json");
  const auto input = json::parse(file);
  std::vector<SeededFencer> fencers;
  std::map<std::string, int> members;
  for (const auto& entry : input["fencers"]) {
    SeededFencer fencer;
    fencer.id = entry["id"];
    fencer.club = entry["club"];
    if (entry["rank"].is_number()) fencer.rank = entry["rank"].get<double>();
    fencer.seed = static_cast<int>(fencers.size()) + 1;
    ++members[normaliseClub(fencer.club)];
    fencers.push_back(fencer);
  }
  ASSERT_EQ(members.size(), 10u);  // "Blade" and "BLADE" are one club
  const auto result = drawClubPools(fencers, input["sizes"].get<PoolSizes>(), Later::No);
  EXPECT_TRUE(result.clashes.empty());
  for (const auto& pool : result.pools) {
    std::map<std::string, int> here;
    for (const auto& id : pool)
      for (const auto& fencer : fencers)
        if (fencer.id == id) ++here[normaliseClub(fencer.club)];
    for (const auto& [club, count] : here) EXPECT_LE(count, fairShare(members[club], 6)) << club;
  }
}

}  // namespace
}  // namespace varnel::engine
