#pragma once
// A drawn pool round as every device sees it: rebuilt from the round's `pools` fact and the
// facts written after it (late entries, hand moves, withdrawals, scores, pistes), never drawn
// again by itself.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/pools/bout_order.h"
#include "core/engine/pools/pool_results.h"
#include "core/engine/pools/pool_results_ranking.h"
#include "core/engine/pools/pool_round_fencers.h"
#include "core/engine/formula/stage_summary.h"
#include "core/facts/fact_map.h"

namespace varnel::engine {

// The parts of a `pools` round of the event's format that a pool round needs.
struct PoolRoundSpec {
  int hits = 5;
  bool alone = false;  // rank on this round's bouts only
  int exempt = 0;
  bool wheelchair = false;  // two pistes per pool
  bool operator==(const PoolRoundSpec&) const = default;
};

// Piste and referee of a place; empty texts when nothing is set.
struct PlaceWhere {
  std::string piste;
  std::string referee;
  std::string official;
  bool operator==(const PlaceWhere&) const = default;
};

struct PoolPlace {
  std::string place;  // "pool/{draw}/{n}", "pool/{draw}/{n}/2" for a second piste
  PlaceWhere where;
  bool operator==(const PoolPlace&) const = default;
};

struct PoolFencer : SeededFencer {
  std::optional<OutStatus> out;
  bool operator==(const PoolFencer&) const = default;
};

struct PoolBout {
  std::string key;      // the bout fact's key
  BoutNumbers numbers;  // positions, as in the bout order
  int piste = 1;
  SeededFencer right;  // at the first number
  SeededFencer left;   // at the second number
  std::optional<BoutResult> result;
  bool annulled = false;  // either fencer is out
  bool operator==(const PoolBout&) const = default;
};

struct PoolView {
  BoutOrderRule rule = BoutOrderRule::Standard;
  std::vector<PoolFencer> fencers;  // position k is element k - 1
  std::vector<PoolBout> bouts;      // fencing order
  std::vector<ScoredBout> scored;   // bouts with a result that count
  std::vector<RankingLine> lines;   // the pool's ranking
  PoolPlace place;
  std::optional<PoolPlace> second;  // the second piste of a two-piste pool
  // Set when the pool's size has no bout order (only damaged stored data does that): the pool
  // is shown with its fencers and no bouts instead of failing the whole round.
  std::optional<std::string> problem;
  bool operator==(const PoolView&) const = default;
};

struct PoolRoundMove {
  SeededFencer fencer;
  int from = 0;
  int to = 0;
  bool operator==(const PoolRoundMove&) const = default;
};

struct HandMove {
  SeededFencer fencer;
  int from = 0;
  int to = 0;
  std::string reason;
  bool operator==(const HandMove&) const = default;
};

struct PoolClash {
  int pool = 0;
  std::string value;  // the club as its first fencer in seed order spells it
  std::vector<std::string> ids;
  bool byHand = false;                   // caused by a hand move rather than left by the draw
  std::optional<std::string> criterion;  // on clashes left by the draw
  bool operator==(const PoolClash&) const = default;
};

struct LateEntry {
  SeededFencer fencer;
  int pool = 0;
  bool operator==(const LateEntry&) const = default;
};

struct PoolRound {
  std::string draw;
  std::vector<PoolView> pools;
  std::vector<PoolRoundMove> moves;
  std::vector<PoolClash> clashes;
  std::vector<HandMove> byHand;
  std::vector<LateEntry> late;

  int fenced = 0;  // bouts with a result, annulled ones left out
  int bouts = 0;   // bouts not annulled
  std::vector<RoundRankingLine> ranking;
  std::vector<ScoredBout> counted;
  std::vector<OutFencer> out;
  std::vector<std::string> exempt;
  std::vector<NotedFencer> eliminated;
  std::vector<SeededFencer> cut;
  std::vector<NotedFencer> unplaced;
  bool stale = false;
  bool operator==(const PoolRound&) const = default;
};

// The n-th pool round of an event (`ordinal` from 1), or nothing when it is not drawn, was drawn
// after an earlier version of the stage before, or lost a fencer of its draw (void).
//   buildPoolRound(facts, event, 2, spec, &summaryOfRoundOne)
std::optional<PoolRound> buildPoolRound(const facts::FactMap& facts, std::string_view event, int ordinal,
                                        const PoolRoundSpec& round, const StageSummary* before);
// The same with the event's fencers (eventFencers) already read.
std::optional<PoolRound> buildPoolRound(const facts::FactMap& facts, std::string_view event, int ordinal,
                                        const PoolRoundSpec& round, const StageSummary* before,
                                        std::span<const EventFencer> fencers);

// What a drawn pool round hands on to the next stage.
StageSummary summarisePoolRound(const PoolRound& round, std::optional<CutRound> cut);

}  // namespace varnel::engine
