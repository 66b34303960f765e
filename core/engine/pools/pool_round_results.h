#pragma once
// The results side of a pool round: scores per pool, the round ranking with results carried over
// from the round before, and the fencers out, eliminated and not placed.

#include <span>
#include <string>

#include "core/engine/pools/pool_round.h"

namespace varnel::engine {

// Fills the result fields of `round`, whose pools already hold their fencers and bouts.
// `drawnOrder` is the draw's own order (late entries left out).
void addPoolResults(PoolRound& round, const PoolRoundSpec& spec, const StageSummary* before,
                    std::span<const std::string> drawnOrder);

}  // namespace varnel::engine
