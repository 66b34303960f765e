/*
 * Counts the open places each referee already holds, then hands referees to the places that have
 * none, one place at a time. assignReferees works on its own copy of the loads and raises a
 * referee's count as soon as it takes a place, so places later in `given` see that work.
 */
#include "core/engine/pistes/referee_assignment.h"

#include <algorithm>
#include <functional>
#include <set>

#include "core/engine/fencers/fencer_record.h"
#include "core/facts/unicode_text.h"

namespace varnel::engine {

std::map<std::string, int> refereeLoads(const std::vector<StaffedPlace>& places) {
  std::map<std::string, int> loads;
  for (const auto& place : places)
    if (place.open && !place.place.where.official.empty()) ++loads[place.place.where.official];
  return loads;
}

std::vector<PisteAssignment> assignReferees(const std::vector<StaffedPlace>& given,
                                            const std::vector<AvailableReferee>& referees,
                                            std::map<std::string, int> loads) {
  std::vector<PisteAssignment> assignments;
  // With no referees to hand out, no place gets one.
  if (referees.empty()) return assignments;
  std::vector<const AvailableReferee*> byLoad;
  // These are pointers into `referees`, so std::less on them gives the referees' order in that
  // vector.
  for (const auto& referee : referees) byLoad.push_back(&referee);
  // Equal loads go in the competition's order, whoever was given a place just before.
  const auto earlier = [&](const AvailableReferee* a, const AvailableReferee* b) {
    // operator[] gives 0 for a referee with no load yet.
    const auto loadA = loads[a->id];
    const auto loadB = loads[b->id];
    return loadA != loadB ? loadA < loadB : std::less<>{}(a, b);
  };
  for (const auto& staffed : given) {
    // A place whose referee field already has text, once spaces are trimmed, is left as it is.
    if (!facts::trimmed(staffed.place.where.referee).empty()) continue;
    std::set<std::string> clubs;
    for (const auto& club : staffed.clubs) clubs.insert(normaliseClub(club));
    // The referees are sorted again for each place, because the previous choice raised one load.
    std::sort(byLoad.begin(), byLoad.end(), earlier);
    const auto outside = std::find_if(byLoad.begin(), byLoad.end(), [&](const auto* referee) {
      const auto club = normaliseClub(referee->club);
      return club.empty() || !clubs.contains(club);
    });
    // If every referee shares a club with the place's fencers, the least loaded of all takes the
    // place.
    const auto& chosen = outside != byLoad.end() ? **outside : *byLoad.front();
    ++loads[chosen.id];
    auto where = staffed.place.where;
    where.referee = chosen.label;
    where.official = chosen.id;
    assignments.push_back({staffed.place.place, std::move(where)});
  }
  return assignments;
}

}  // namespace varnel::engine
