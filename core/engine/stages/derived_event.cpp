#include "core/engine/stages/derived_event.h"

#include "core/engine/fencers/fencers.h"

namespace varnel::engine {

DerivedEvent deriveEvent(const facts::FactMap& facts, std::string_view event) {
  DerivedEvent derived;
  derived.event = std::string(event);
  derived.fencers = eventFencers(facts, event);
  derived.rounds = eventRounds(facts, event);
  derived.preset = matchingPreset(derived.rounds);
  derived.stages = eventStages(facts, event, derived.rounds, derived.fencers);
  derived.results = eventResults(derived.stages);
  derived.seeds = shownSeeds(derived.stages, facts, event, derived.fencers);
  derived.exemptNow = exemptNow(derived.fencers, derived.rounds);
  derived.source = sourceStatus(facts, event);
  return derived;
}

}  // namespace varnel::engine
