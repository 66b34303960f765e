#pragma once
// Handing the referees who are here to places that have none: someone from another club than the
// place's fencers first, the least loaded first, so no referee judges a clubmate while another
// could, and the work is spread.

#include <map>
#include <string>
#include <vector>

#include "core/engine/pistes/piste_occupancy.h"
#include "core/engine/pools/pool_round.h"

namespace varnel::engine {

struct AvailableReferee {
  std::string id;
  std::string label;  // what a referee field shows
  std::string club;
  bool operator==(const AvailableReferee&) const = default;
};

// A place as refereeing sees it: where it is, the clubs of the fencers on it, and whether bouts
// are left to fence there (only open places keep a referee busy).
struct StaffedPlace {
  PoolPlace place;
  std::vector<std::string> clubs;
  bool open = false;
  bool operator==(const StaffedPlace&) const = default;
};

// How many open places of `places` each referee already holds, by referee id (the `official`).
std::map<std::string, int> refereeLoads(const std::vector<StaffedPlace>& places);

// The places of `given` without a referee, in order, each given a referee of `referees` (in the
// competition's order): the least loaded of those from no club of the place's fencers (a referee
// without a club is from none), else the least loaded of all; ties go to the earlier referee. Each
// one given counts towards its load for the places after.
std::vector<PisteAssignment> assignReferees(const std::vector<StaffedPlace>& given,
                                            const std::vector<AvailableReferee>& referees,
                                            std::map<std::string, int> loads);

}  // namespace varnel::engine
