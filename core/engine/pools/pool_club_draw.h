#pragma once
// Drawing the pools of a round from its seeded fencers, clubmates kept apart.

#include <span>

#include "core/engine/pools/pool_draw.h"
#include "core/engine/pools/pool_round_fencers.h"
#include "core/engine/pools/pool_sizes.h"

namespace varnel::engine {

// `Later::Yes` for every round after the first stage: the seeds then decide who may swap, so
// only neighbouring rows trade places and the heads of the pools stay put. In the first stage
// the ranking decides, and fencers nobody ranked may swap across any rows.
enum class Later { No, Yes };

DrawResult drawClubPools(std::span<const SeededFencer> fencers, const PoolSizes& sizes, Later later);

}  // namespace varnel::engine
