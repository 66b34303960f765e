#pragma once
// What a drawn stage (a pool round or a tableau) hands on to the stage after it.

#include <optional>
#include <string>
#include <vector>

#include "core/engine/pools/pool_results_ranking.h"
#include "core/engine/pools/pool_round_fencers.h"

namespace varnel::engine {

enum class StageKind { Pools, De };

// The cut that follows a pool round: `keep` fencers (a percentage with `percent`), or nobody cut.
struct CutRound {
  std::optional<int> keep;
  bool percent = false;
  bool operator==(const CutRound&) const = default;
};

struct StageSummary {
  std::string draw;  // the draw id of the pools, or the tableau id
  StageKind from = StageKind::Pools;
  bool complete = false;  // at least one bout, and every bout scored
  int remaining = 0;      // bouts still to score
  std::vector<RoundRankingLine> ranking;
  std::optional<CutRound> cut;
  std::vector<ScoredBout> counted;
  std::vector<std::string> exempt;  // ids still waiting to join a later stage
  std::vector<NotedFencer> eliminated;
  std::vector<NotedFencer> unplaced;
  std::vector<OutFencer> poolOut;
  bool operator==(const StageSummary&) const = default;
};

}  // namespace varnel::engine
