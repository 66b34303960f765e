/*
 * Derives an event once, with each step fed by the ones before it. Rounds are read before the
 * preset and the stages are built. The built stages then give the results and the shown seeds, so
 * nothing is read twice.
 */
#include "core/engine/stages/derived_event.h"

#include <utility>

#include "core/engine/fencers/fencers.h"
#include "core/facts/fact_keys.h"

namespace varnel::engine {

DerivedEvent deriveEvent(const facts::FactMap& facts, std::string_view event) {
  return deriveEvent(facts, event, eventFencers(facts, event));
}

DerivedEvent deriveEvent(const facts::FactMap& facts, std::string_view event, std::vector<EventFencer> fencers) {
  DerivedEvent derived;
  derived.event = std::string(event);
  derived.fencers = std::move(fencers);
  derived.rounds = eventRounds(facts, event);
  derived.preset = matchingPreset(derived.rounds);
  derived.stages = eventStages(facts, event, derived.rounds, derived.fencers);
  derived.results = eventResults(derived.stages);
  derived.seeds = shownSeeds(derived.stages, facts, event, derived.fencers);
  derived.exemptNow = exemptNow(derived.fencers, derived.rounds);
  derived.source = sourceStatus(facts, event);
  return derived;
}

bool readsFencers(std::string_view event, std::string_view key) {
  const auto within = [key](const std::string& prefix) { return key.starts_with(prefix); };
  // Matches by prefix: the key counts when it starts with the fencer or presence key that factKeys
  // builds for this event with an empty fencer id.
  return within(facts::factKeys::fencer(event, "")) || within(facts::factKeys::present(event, ""));
}

}  // namespace varnel::engine
