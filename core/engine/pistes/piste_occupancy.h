#pragma once
// Which pistes a competition's pools and bouts are on, which of a venue's pistes are free, and
// handing free pistes to places that have none.

#include <string>
#include <vector>

#include "core/engine/pools/pool_round.h"
#include "core/facts/fact_map.h"

namespace varnel::engine {

// Every piste named by a pool or bout of any event of the competition's fact map, once each
// (compared trimmed and without case, the spelling of the first event by id kept), in locale
// order with numbers compared by value. On the live map this reads the drawn events' facts only.
std::vector<std::string> usedPistes(const facts::FactMap& facts);

// The venue's pistes, in their order, that no open pool or bout is on.
std::vector<std::string> freePistes(const facts::FactMap& facts, const std::vector<std::string>& venuePistes);

struct PisteAssignment {
  std::string place;  // "pool/{draw}/{n}", "de/{tableau}/{key}", ...
  PlaceWhere where;   // the new `where` value: the free piste, referee kept
  bool operator==(const PisteAssignment&) const = default;
};

// The places of `places` without a piste, in their order, each given the next free piste until
// either runs out.
std::vector<PisteAssignment> assignFreePistes(const facts::FactMap& facts, const std::vector<std::string>& venuePistes,
                                              const std::vector<PoolPlace>& places);

}  // namespace varnel::engine
