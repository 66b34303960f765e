#pragma once
// An event derived once from the facts: its fencers, rounds, stages, results, shown seeds,
// exempt list and source. The view's parts, the event page's acts and the clash questions all
// read this one value, so a view reads the event's fencers and rounds once, not once per reader.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/stages/event_stages.h"
#include "core/engine/formula/formula_rounds.h"
#include "core/engine/formula/stage_sources.h"
#include "core/facts/fact_map.h"

namespace varnel::engine {

struct DerivedEvent {
  std::string event;
  std::vector<EventFencer> fencers;  // eventFencers: in name order
  Rounds rounds;                     // eventRounds: normalised
  std::optional<std::string> preset;  // the preset the rounds match, if any
  std::vector<Stage> stages;
  std::optional<EventResults> results;
  std::map<std::string, int> seeds;  // the seed shown beside each fencer
  std::vector<std::string> exemptNow;
  std::optional<SourceStatus> source;
};

DerivedEvent deriveEvent(const facts::FactMap& facts, std::string_view event);

// The same, with the event's fencers as they were read before: a caller that knows no fencer or
// presence fact of the event changed since (see readsFencers) need not read them again.
DerivedEvent deriveEvent(const facts::FactMap& facts, std::string_view event, std::vector<EventFencer> fencers);

// Whether the fact under `key` is one that eventFencers reads for `event`.
bool readsFencers(std::string_view event, std::string_view key);

}  // namespace varnel::engine
