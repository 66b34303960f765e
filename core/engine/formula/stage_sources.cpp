/*
 * Lists whom a pools or tableau stage sends on and whom it puts out, and checks whether an event
 * made from another event's stage still matches that stage. stageCandidates reads a pools ranking
 * or a tableau's places into candidates marked advanced or eliminated. sourceSlice filters those
 * candidates by the slice named in the source fact. sourceStatus reads that fact, rejects chains
 * of sources that loop, and compares the current slice with the draw and order the fact recorded.
 */
#include "core/engine/formula/stage_sources.h"

#include <algorithm>
#include <climits>
#include <set>

#include "core/facts/read_fact.h"

namespace varnel::engine {

namespace {

std::vector<StageCandidate> poolCandidates(const Stage& stage, const PoolRound& round) {
  // Before anything is scored or anyone is out the ranking is just the seeding: nobody has
  // earned a place to be taken anywhere yet.
  const bool someoneOut = std::any_of(round.pools.begin(), round.pools.end(), [](const PoolView& pool) {
    return std::any_of(pool.fencers.begin(), pool.fencers.end(), [](const PoolFencer& f) { return f.out.has_value(); });
  });
  // Nothing scored and nobody out gives no candidates at all.
  if (round.fenced == 0 && !someoneOut) return {};

  const std::span<const RoundRankingLine> ranking(round.ranking);
  const int kept = cutCount(stage.cut, static_cast<int>(ranking.size()));
  const std::size_t through = countWithTies(ranking, static_cast<std::size_t>(kept));
  std::vector<StageCandidate> candidates;
  for (std::size_t i = 0; i < ranking.size(); ++i)
    candidates.push_back({ranking[i].fencer, ranking[i].place,
                          i < through ? CandidateGroup::Advanced : CandidateGroup::Eliminated});
  return candidates;
}

bool listed(const std::vector<SeededFencer>& fencers, const std::string& id) {
  return std::any_of(fencers.begin(), fencers.end(), [&](const SeededFencer& f) { return f.id == id; });
}

// The seeded fencers of this tableau that have a place, in the order of the places.
std::vector<const TableauPlace*> placedSeeds(const Tableau& table) {
  std::vector<const TableauPlace*> placed;
  for (const auto& place : table.places)
    if (listed(table.seeds, place.fencer.id)) placed.push_back(&place);
  return placed;
}

std::vector<StageCandidate> tableauCandidates(const Tableau& table) {
  std::vector<StageCandidate> candidates;
  // A tableau fenced only down to `to` feeds a later stage. Its advancing fencers are listed,
  // numbered 1, 2, ... in advancing order, once it is finished; seeds with a place who are not
  // advancing are eliminated.
  if (table.to > 1) {
    if (table.finished) {
      int place = 1;
      for (const auto& fencer : table.advancing) candidates.push_back({fencer, place++, CandidateGroup::Advanced});
    }
    for (const auto* placed : placedSeeds(table))
      if (!listed(table.advancing, placed->fencer.id))
        candidates.push_back({placed->fencer, placed->place, CandidateGroup::Eliminated});
    return candidates;
  }

  const auto placed = placedSeeds(table);
  // A final tableau still running lists every seed that has neither a place nor an entry in
  // unplaced as still in, advanced with no place.
  if (!table.finished) {
    std::set<std::string> settled;
    for (const auto* place : placed) settled.insert(place->fencer.id);
    // An excluded fencer has no place either, but is out of the event, not still in it.
    for (const auto& noted : table.unplaced) settled.insert(noted.fencer.id);
    for (const auto& seed : table.seeds)
      if (!settled.contains(seed.id)) candidates.push_back({seed, std::nullopt, CandidateGroup::Advanced});
  }
  for (const auto* place : placed) {
    // Once the final is finished only place 1 counts as advanced; every other placed seed is
    // eliminated.
    const bool winner = table.finished && place->place == 1;
    candidates.push_back({place->fencer, place->place, winner ? CandidateGroup::Advanced : CandidateGroup::Eliminated});
  }
  return candidates;
}

bool inSlice(const StageCandidate& candidate, std::string_view slice, const std::set<std::string_view>& selected) {
  if (slice == "all") return true;
  if (slice == "advanced") return candidate.group == CandidateGroup::Advanced;
  if (slice == "eliminated") return candidate.group == CandidateGroup::Eliminated;
  // The gender field is compared directly with the slice name.
  if (slice == "men" || slice == "women") return candidate.fencer.gender == slice;
  if (slice == "selected") return selected.contains(candidate.fencer.id);
  // A slice name not listed above selects nobody.
  return false;
}

std::optional<EventSource> readSource(const facts::FactMap& facts, std::string_view event) {
  const auto value = facts::readFact(facts, facts::FactKind::Source, event);
  if (!value) return std::nullopt;
  EventSource source;
  source.event = (*value)["event"].get<std::string>();
  const auto& stage = (*value)["stage"];
  // A stage number past what an int holds names no stage, like any other missing one.
  source.stage = stage.is_number_unsigned() ? static_cast<int>(std::min<std::uint64_t>(stage.get<std::uint64_t>(), INT_MAX))
                                            : INT_MAX;
  source.draw = (*value)["draw"].get<std::string>();
  source.slice = (*value)["slice"].get<std::string>();
  source.order = (*value)["order"].get<std::vector<std::string>>();
  return source;
}

}  // namespace

std::string_view candidateGroupName(CandidateGroup group) {
  // Any group other than Advanced is named eliminated.
  return group == CandidateGroup::Advanced ? "advanced" : "eliminated";
}

StageCandidates stageCandidates(const Stage& stage) {
  StageCandidates result;
  // A drawn pools round takes precedence over a tableau; with neither, the draw and the candidates
  // stay empty.
  if (stage.drawn) {
    result.draw = stage.drawn->draw;
    result.candidates = poolCandidates(stage, *stage.drawn);
  } else if (stage.table) {
    result.draw = stage.table->id;
    result.candidates = tableauCandidates(*stage.table);
  }
  // complete is set only when the stage has a summary; otherwise it keeps its default.
  if (const auto summary = stageSummary(stage)) result.complete = summary->complete;
  return result;
}

SourceSlice sourceSlice(const Stage& stage, std::string_view slice, std::span<const std::string> selected) {
  const std::set<std::string_view> picked(selected.begin(), selected.end());
  auto candidates = stageCandidates(stage);
  SourceSlice result{.draw = std::move(candidates.draw), .order = {}, .fencers = {}};
  for (const auto& candidate : candidates.candidates) {
    if (!inSlice(candidate, slice, picked)) continue;
    result.order.push_back(candidate.fencer.id);
    result.fencers.push_back({candidate.fencer.id, fencerDetails(candidate.fencer, candidate.fencer)});
  }
  return result;
}

std::optional<SourceStatus> sourceStatus(const facts::FactMap& facts, std::string_view event) {
  auto source = readSource(facts, event);
  // An event naming itself as its source, or a stage below 1, has no source.
  if (!source || source->event == event || source->stage < 1) return std::nullopt;

  // Events made from one another in a ring would each wait on the other: none of them has a source.
  std::set<std::string> seen{std::string(event)};
  // The walk follows each event's source in turn until one has none. For A made from B and B made
  // from A, reading A adds B to `seen`, then finds A again, and the insert fails.
  for (std::optional<EventSource> parent = source; parent; parent = readSource(facts, parent->event))
    if (!seen.insert(parent->event).second) return std::nullopt;

  SourceStatus status{.source = *source, .parentStage = std::nullopt, .stale = true, .currentDraw = {},
                      .currentOrder = {}, .currentFencers = {}};
  auto stages = eventStages(facts, source->event);
  // A stage past the parent's last stage leaves the status stale, with no parent stage.
  if (static_cast<std::size_t>(source->stage) > stages.size()) return status;

  auto& stage = stages[static_cast<std::size_t>(source->stage) - 1];
  // The recorded order serves as the selection, so a selected slice picks again the ids the fact
  // holds.
  auto slice = sourceSlice(stage, source->slice, source->order);
  // Stale when the draw has changed, or when the slice now gives other ids or the same ids in
  // another order.
  status.stale = slice.draw != source->draw || slice.order != source->order;
  status.currentDraw = std::move(slice.draw);
  status.currentOrder = std::move(slice.order);
  status.currentFencers = std::move(slice.fencers);
  status.parentStage = std::move(stage);
  return status;
}

}  // namespace varnel::engine
