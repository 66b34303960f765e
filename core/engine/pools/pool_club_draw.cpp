/*
 * Turns seeded fencers into draw entrants and hands them to drawPools. Each entrant is ranked by
 * seed in later rounds and by its ranking otherwise. Each carries its normalised club under the
 * "club" key, or no value when the club normalises to empty, so such a fencer never clashes on it.
 */
#include "core/engine/pools/pool_club_draw.h"

#include <vector>

namespace varnel::engine {

DrawResult drawClubPools(std::span<const SeededFencer> fencers, const PoolSizes& sizes, Later later) {
  std::vector<DrawEntrant> entrants;
  entrants.reserve(fencers.size());
  for (const auto& fencer : fencers) {
    DrawEntrant entrant{fencer.id, later == Later::Yes ? std::optional<double>(fencer.seed) : fencer.rank, {}};
    const auto club = normaliseClub(fencer.club);
    entrant.groups.emplace("club", club.empty() ? std::vector<std::string>{} : std::vector<std::string>{club});
    entrants.push_back(std::move(entrant));
  }
  return drawPools(entrants, sizes);
}

}  // namespace varnel::engine
