#pragma once
// The fencers of a drawn pool round: seeded, and as they appear in the round's lists of out,
// eliminated and ranked fencers.

#include <optional>
#include <string>
#include <string_view>

#include "core/engine/fencers/fencer_record.h"
#include "core/engine/pools/pool_results_ranking.h"

namespace varnel::engine {

// An event fencer with its 1-based place in the round's seed order (late entries numbered on).
struct SeededFencer : EventFencer {
  int seed = 0;
  bool operator==(const SeededFencer&) const = default;
};

enum class OutStatus { Withdrew, Excluded };

std::string_view outStatusName(OutStatus status);  // "withdrew", "excluded"
std::optional<OutStatus> outStatusFromName(std::string_view name);

// A line of a round ranking: the counts and place, and the fencer they belong to.
struct RoundRankingLine : RankingLine {
  SeededFencer fencer;
  bool operator==(const RoundRankingLine&) const = default;
};

struct OutFencer {
  SeededFencer fencer;
  OutStatus status = OutStatus::Withdrew;
  bool started = false;  // some bout of theirs in this pool has a result
  bool operator==(const OutFencer&) const = default;
};

// A fencer with the note the results show beside them ("Excluded", "Did not finish", ...).
struct NotedFencer {
  SeededFencer fencer;
  std::string note;
  bool operator==(const NotedFencer&) const = default;
};

}  // namespace varnel::engine
