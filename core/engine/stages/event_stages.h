#pragma once
// The chain of an event's stages: each round other than a cut, built from the facts when drawn,
// handing its ranking, eliminated and exempt fencers to the next. Stages are derived, never
// stored: every change of the event's facts rebuilds the whole chain.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/fencers/fencer_seeding.h"
#include "core/engine/formula/formula_rounds.h"
#include "core/engine/pools/pool_round.h"
#include "core/engine/formula/stage_summary.h"
#include "core/engine/tableau/tableau.h"
#include "core/facts/fact_map.h"

namespace varnel::engine {

struct Stage {
  StageKind kind = StageKind::Pools;
  int stage = 1;    // position among stages, from 1
  int ordinal = 1;  // position among stages of the same kind, from 1
  Round spec;       // PoolRoundSpec or TableauRoundSpec
  std::optional<StageSummary> before;
  // Pools only: the cut round after it, and the drawn round.
  std::optional<CutRound> cut;
  std::optional<PoolRound> drawn;
  // Tableau only.
  std::optional<Tableau> table;

  bool isDrawn() const { return drawn.has_value() || table.has_value(); }
  bool operator==(const Stage&) const = default;
};

std::vector<Stage> eventStages(const facts::FactMap& facts, std::string_view event);
// The same from the event's rounds (eventRounds) and fencers (eventFencers) already read.
std::vector<Stage> eventStages(const facts::FactMap& facts, std::string_view event, const Rounds& rounds,
                               std::span<const EventFencer> fencers);

// What a drawn stage hands on, or nothing when it is not drawn.
std::optional<StageSummary> stageSummary(const Stage& stage);

// The tab id of a stage: "pools", "pools-2", ..., "elimination", "elimination-2", ...
std::string stageId(const Stage& stage);

struct StageEntrants {
  std::vector<std::string> order;  // ids in seed order
  int throughCount = 0;
  std::vector<std::string> joining;  // exempt ids joining here
  std::vector<std::string> exempt;   // exempt ids still waiting
  bool operator==(const StageEntrants&) const = default;
};

// Who is drawn into a stage when the organiser draws it.
StageEntrants stageEntrants(const Stage& stage, std::span<const EventFencer> present,
                            std::span<const std::string> exemptNow, const RandomSource& random,
                            std::span<const std::string> sourceOrder);

struct ResultPlace {
  int place = 0;
  SeededFencer fencer;
  std::string note;
  bool operator==(const ResultPlace&) const = default;
};

struct EventResults {
  bool final = false;  // the last stage is over
  std::vector<ResultPlace> places;
  std::vector<NotedFencer> unplaced;
  bool operator==(const EventResults&) const = default;
};

// The event's results from its last stage; nothing when there is nothing to show yet.
std::optional<EventResults> eventResults(const facts::FactMap& facts, std::string_view event);
std::optional<EventResults> eventResults(std::span<const Stage> stages);

// The seed number shown beside each fencer of the event.
std::map<std::string, int> shownSeeds(const facts::FactMap& facts, std::string_view event);
// The same from the event's stages already built.
std::map<std::string, int> shownSeeds(std::span<const Stage> stages, const facts::FactMap& facts,
                                      std::string_view event);
// The same with the event's fencers already read.
std::map<std::string, int> shownSeeds(std::span<const Stage> stages, const facts::FactMap& facts,
                                      std::string_view event, std::span<const EventFencer> fencers);

}  // namespace varnel::engine
