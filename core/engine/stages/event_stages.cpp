/*
 * Builds an event's stages in order from its rounds, each pool round or tableau drawn from the
 * facts with the summary of the stage before. It also derives who enters a stage, the event's
 * results and the seed numbers shown beside fencers. eventStages skips cut rounds but attaches
 * each one to the pool stage just before it. It passes each stage's summary on to the next, and a
 * stage whose predecessor gave no summary is not built. eventResults reads only the last stage;
 * shownSeeds uses the first stage's draw or tableau, and otherwise the source event's order.
 */
#include "core/engine/stages/event_stages.h"

#include <algorithm>
#include <set>
#include <unordered_set>
#include <utility>
#include <variant>

#include "core/engine/tableau/build_tableau.h"
#include "core/engine/fencers/fencers.h"
#include "core/facts/read_fact.h"

namespace varnel::engine {
namespace {

using nlohmann::json;

// Keeps only the string items of an array; anything that is not an array gives an empty list.
std::vector<std::string> texts(const json& list) {
  std::vector<std::string> result;
  if (list.is_array())
    for (const auto& item : list)
      if (item.is_string()) result.push_back(item.get<std::string>());
  return result;
}

// The fencer order of the event this one was made from. A source naming the event itself, a
// stage below 1, or a chain of sources that comes back to an event already passed is no source.
std::vector<std::string> sourceOrderOf(const facts::FactMap& facts, std::string_view event) {
  const auto source = facts::readFact(facts, facts::FactKind::Source, event);
  if (!source || source->at("stage") < 1) return {};
  // Seeding `seen` with the event itself makes a source that names this event fail at the first
  // step. For a chain A to B to A, B is added, then A is already seen, so the result is empty.
  std::set<std::string, std::less<>> seen{std::string(event)};
  for (auto link = source; link;) {
    auto parent = link->at("event").get<std::string>();
    if (!seen.insert(parent).second) return {};
    link = facts::readFact(facts, facts::FactKind::Source, parent);
  }
  // The walk only checks the chain for loops; the order returned is always the one on this event's
  // own source fact.
  return texts(source->at("order"));
}

// The exempt number a round carries; cuts carry none.
int exemptNumberOf(const Round& round) {
  if (const auto* pools = std::get_if<PoolRoundSpec>(&round)) return pools->exempt;
  if (const auto* tableau = std::get_if<TableauRoundSpec>(&round)) return tableau->exempt.value_or(0);
  return 0;
}

// Numbers 1, 2, ... in list order; an id met again keeps its first number.
std::map<std::string, int> numberInOrder(const std::vector<std::string>& ids) {
  std::map<std::string, int> numbers;
  // The map grows only when an id is new, so a repeat takes no number: a, b, a, c give a=1, b=2,
  // c=3.
  for (const auto& id : ids) numbers.try_emplace(id, static_cast<int>(numbers.size()) + 1);
  return numbers;
}

std::optional<EventResults> poolResults(const PoolRound& round) {
  // No results until some bout that counts has a score; they are final once every bout that is not
  // annulled has one.
  if (round.fenced == 0) return std::nullopt;
  EventResults results;
  results.final = round.fenced == round.bouts;
  for (const auto& line : round.ranking) results.places.push_back({line.place, line.fencer, ""});
  if (results.final) {
    // Eliminated fencers are placed only in final results, numbered on from the ranking: with 10
    // ranked fencers they take 11, 12 and so on.
    int place = static_cast<int>(round.ranking.size());
    for (const auto& eliminated : round.eliminated)
      results.places.push_back({++place, eliminated.fencer, eliminated.note});
  }
  results.unplaced = round.unplaced;
  return results;
}

EventResults tableauResults(const Tableau& tableau) {
  EventResults results;
  results.final = tableau.finished;
  for (const auto& place : tableau.places) results.places.push_back({place.place, place.fencer, place.note});
  results.unplaced = tableau.unplaced;
  return results;
}

}  // namespace

std::vector<Stage> eventStages(const facts::FactMap& facts, std::string_view event) {
  return eventStages(facts, event, eventRounds(facts, event), eventFencers(facts, event));
}

std::vector<Stage> eventStages(const facts::FactMap& facts, std::string_view event, const Rounds& rounds,
                               std::span<const EventFencer> fencers) {
  std::vector<Stage> stages;
  int poolRounds = 0;
  int tableaux = 0;
  // Holds the summary of the last stage built; it is moved into the next stage and then replaced
  // by that stage's own summary.
  std::optional<StageSummary> before;
  for (std::size_t index = 0; index < rounds.size(); ++index) {
    const auto& round = rounds[index];
    if (roundKind(round) == RoundKind::Cut) continue;
    Stage stage;
    // Stage numbers count only pool rounds and tableaux, so a cut takes no number.
    stage.stage = static_cast<int>(stages.size()) + 1;
    stage.spec = round;
    stage.before = std::move(before);
    // A stage after one that is not drawn is not drawn either, whatever facts it has: its draw
    // belonged to a version of the stage before that no longer stands.
    const bool buildable = stage.stage == 1 || stage.before.has_value();
    const StageSummary* summaryBefore = stage.before ? &*stage.before : nullptr;
    if (const auto* pools = std::get_if<PoolRoundSpec>(&round)) {
      stage.kind = StageKind::Pools;
      stage.ordinal = ++poolRounds;
      // Only a cut directly after this pool round belongs to it; summarisePoolRound uses it to
      // limit who goes on.
      if (index + 1 < rounds.size())
        if (const auto* cut = std::get_if<CutRound>(&rounds[index + 1])) stage.cut = *cut;
      if (buildable) stage.drawn = buildPoolRound(facts, event, stage.ordinal, *pools, summaryBefore, fencers);
    } else {
      stage.kind = StageKind::De;
      stage.ordinal = ++tableaux;
      if (buildable)
        stage.table =
            buildTableau(facts, event, stage.ordinal, std::get<TableauRoundSpec>(round), summaryBefore, fencers);
    }
    // An unbuilt stage has no summary, so every stage after it stays unbuilt.
    before = stageSummary(stage);
    stages.push_back(std::move(stage));
  }
  return stages;
}

std::optional<StageSummary> stageSummary(const Stage& stage) {
  if (stage.drawn) return summarisePoolRound(*stage.drawn, stage.cut);
  if (stage.table) return summariseTableau(*stage.table, stage.before ? &*stage.before : nullptr);
  return std::nullopt;
}

std::string stageId(const Stage& stage) {
  std::string id = stage.kind == StageKind::Pools ? "pools" : "elimination";
  // Ordinals count per kind, so the second tableau is "elimination-2" and the first pool round is
  // just "pools".
  if (stage.ordinal > 1) id += "-" + std::to_string(stage.ordinal);
  return id;
}

StageEntrants stageEntrants(const Stage& stage, std::span<const EventFencer> present,
                            std::span<const std::string> exemptNow, const RandomSource& random,
                            std::span<const std::string> sourceOrder) {
  StageEntrants entrants;
  // The first stage draws the present fencers who are not exempt now. throughCount counts only
  // them, and the exempt list is copied as it stands.
  if (stage.stage == 1) {
    const std::unordered_set<std::string_view> exempt(exemptNow.begin(), exemptNow.end());
    std::vector<EventFencer> fencing;
    for (const auto& fencer : present)
      if (!exempt.contains(fencer.id)) fencing.push_back(fencer);
    entrants.order = firstStageOrder(fencing, random, sourceOrder);
    entrants.throughCount = static_cast<int>(entrants.order.size());
    entrants.exempt.assign(exemptNow.begin(), exemptNow.end());
    return entrants;
  }
  // A later stage with no summary before it has no entrants.
  if (!stage.before) return entrants;

  const auto& before = *stage.before;
  std::vector<std::string> through;
  if (before.from == StageKind::Pools) {
    // After pools, the cut decides how many of the ranking go through and qualifiers picks them;
    // after a tableau, its whole ranking goes through in order.
    const auto kept = cutCount(before.cut, static_cast<int>(before.ranking.size()));
    through = qualifiers(std::span<const RoundRankingLine>(before.ranking), static_cast<std::size_t>(kept), random);
  } else {
    for (const auto& line : before.ranking) through.push_back(line.id);
  }
  entrants.throughCount = static_cast<int>(through.size());

  // A round that takes exempt fencers makes them join now; otherwise they stay set aside and are
  // handed on to a later stage.
  if (exemptNumberOf(stage.spec) > 0) {
    // The exempt fencers are seeded first, in the order they were set aside.
    entrants.joining = before.exempt;
    entrants.order = before.exempt;
    entrants.order.insert(entrants.order.end(), through.begin(), through.end());
  } else {
    entrants.order = std::move(through);
    entrants.exempt = before.exempt;
  }
  return entrants;
}

std::optional<EventResults> eventResults(std::span<const Stage> stages) {
  if (stages.empty()) return std::nullopt;
  const auto& last = stages.back();
  if (last.drawn) return poolResults(*last.drawn);
  if (last.table) return tableauResults(*last.table);
  return std::nullopt;
}

std::optional<EventResults> eventResults(const facts::FactMap& facts, std::string_view event) {
  return eventResults(eventStages(facts, event));
}

std::map<std::string, int> shownSeeds(const facts::FactMap& facts, std::string_view event) {
  return shownSeeds(eventStages(facts, event), facts, event);
}

std::map<std::string, int> shownSeeds(std::span<const Stage> stages, const facts::FactMap& facts,
                                      std::string_view event) {
  // When the first stage is built, its own seeds are used, so the event's fencers are not read and
  // an empty list is passed.
  if (!stages.empty() && (stages.front().drawn || stages.front().table)) return shownSeeds(stages, facts, event, {});
  return shownSeeds(stages, facts, event, eventFencers(facts, event));
}

std::map<std::string, int> shownSeeds(std::span<const Stage> stages, const facts::FactMap& facts,
                                      std::string_view event, std::span<const EventFencer> fencers) {
  if (!stages.empty()) {
    const auto& first = stages.front();
    if (first.drawn) {
      // Exempt fencers first, then the draw's seeds with the late entries numbered after them.
      std::vector<SeededFencer> seated;
      for (const auto& pool : first.drawn->pools) seated.insert(seated.end(), pool.fencers.begin(), pool.fencers.end());
      // The stable sort keeps pool order among fencers with equal seeds.
      std::stable_sort(seated.begin(), seated.end(),
                       [](const SeededFencer& a, const SeededFencer& b) { return a.seed < b.seed; });
      auto ids = first.drawn->exempt;
      for (const auto& fencer : seated) ids.push_back(fencer.id);
      return numberInOrder(ids);
    }
    if (first.table) {
      auto ids = first.table->exempt;
      for (const auto& fencer : first.table->seeds) ids.push_back(fencer.id);
      return numberInOrder(ids);
    }
  }
  // With no built first stage, the seeds come from the fencers and the source event's order, which
  // is empty when there is no usable source.
  const auto order = sourceOrderOf(facts, event);
  return seedNumbers(fencers, order);
}

}  // namespace varnel::engine
