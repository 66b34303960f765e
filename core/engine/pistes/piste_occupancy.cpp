#include "core/engine/pistes/piste_occupancy.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "core/engine/fencers/collation.h"
#include "core/engine/stages/event_stages.h"
#include "core/engine/tableau/tableau_sections.h"
#include "core/facts/fact_keys.h"
#include "core/facts/unicode_text.h"

namespace varnel::engine {

namespace {

// Organisers type "3", " 3" and "Piste a" / "piste A" for the same piste.
std::string pisteKey(std::string_view piste) { return facts::lowerCase(facts::trimmed(piste)); }

struct PisteUse {
  std::string piste;
  bool open = false;
};

// Only an event with a `pools` or `tableau` fact has a drawn stage, so only such an event's
// stages are built: the others (entries still coming in) may hold thousands of facts.
std::vector<std::string> eventsWithStages(const facts::FactMap& facts) {
  std::vector<std::string> events;
  for (auto& event : facts.segmentsAfter("event/")) {
    // The first round's key is the prefix of the later rounds' keys.
    if (!facts.withPrefix(facts::factKeys::pools(event)).empty() ||
        !facts.withPrefix(facts::factKeys::tableau(event)).empty()) {
      events.push_back(std::move(event));
    }
  }
  return events;
}

void addPoolUses(const PoolRound& round, std::vector<PisteUse>& uses) {
  for (const auto& pool : round.pools) {
    // On a two-piste pool each piste is busy only while its own bouts are left to fence.
    auto openOn = [&](int piste) {
      return std::any_of(pool.bouts.begin(), pool.bouts.end(), [&](const PoolBout& bout) {
        return bout.piste == piste && !bout.annulled && !bout.result;
      });
    };
    uses.push_back({pool.place.where.piste, openOn(1)});
    if (pool.second) uses.push_back({pool.second->where.piste, openOn(2)});
  }
}

void addTableauUses(const Tableau& tableau, std::vector<PisteUse>& uses) {
  for (const auto& bout : tableauBouts(tableau)) uses.push_back({bout.where.piste, !bout.bye && !bout.winner});
}

std::vector<PisteUse> pisteUses(const facts::FactMap& facts) {
  std::vector<PisteUse> uses;
  for (const auto& event : eventsWithStages(facts)) {
    for (const auto& stage : eventStages(facts, event)) {
      if (stage.drawn) addPoolUses(*stage.drawn, uses);
      if (stage.table) addTableauUses(*stage.table, uses);
    }
  }
  return uses;
}

std::set<std::string> openPisteKeys(const facts::FactMap& facts) {
  std::set<std::string> open;
  for (const auto& use : pisteUses(facts))
    if (use.open) open.insert(pisteKey(use.piste));
  return open;
}

}  // namespace

std::vector<std::string> usedPistes(const facts::FactMap& facts) {
  struct Named {
    std::string sortKey;
    std::string piste;
  };
  const auto collator = rootCollator(Collation::Pistes);
  std::vector<Named> named;
  std::set<std::string> seen;
  for (const auto& use : pisteUses(facts)) {
    auto piste = facts::trimmed(use.piste);
    if (piste.empty() || !seen.insert(facts::lowerCase(piste)).second) continue;
    named.push_back({sortKey(collator.get(), piste), std::move(piste)});
  }
  std::stable_sort(named.begin(), named.end(), [](const Named& a, const Named& b) { return a.sortKey < b.sortKey; });
  std::vector<std::string> pistes;
  pistes.reserve(named.size());
  for (auto& entry : named) pistes.push_back(std::move(entry.piste));
  return pistes;
}

std::vector<std::string> freePistes(const facts::FactMap& facts, const std::vector<std::string>& venuePistes) {
  const auto open = openPisteKeys(facts);
  std::vector<std::string> free;
  for (const auto& piste : venuePistes)
    if (!open.contains(pisteKey(piste))) free.push_back(piste);
  return free;
}

std::vector<PisteAssignment> assignFreePistes(const facts::FactMap& facts, const std::vector<std::string>& venuePistes,
                                              const std::vector<PoolPlace>& places) {
  // A venue list naming one piste twice must still not send two pools to it.
  std::vector<std::string> free;
  std::set<std::string> offered;
  for (auto& piste : freePistes(facts, venuePistes)) {
    auto key = pisteKey(piste);
    if (!key.empty() && offered.insert(std::move(key)).second) free.push_back(std::move(piste));
  }

  std::vector<PisteAssignment> assignments;
  auto next = free.begin();
  for (const auto& place : places) {
    if (next == free.end()) break;
    if (!facts::trimmed(place.where.piste).empty()) continue;
    PlaceWhere where = place.where;
    where.piste = *next++;
    assignments.push_back({place.place, std::move(where)});
  }
  return assignments;
}

}  // namespace varnel::engine
