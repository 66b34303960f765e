/*
 * Builds what the phases of an FIE XML document share. fiePhases turns the leading run of drawn
 * stages into numbered, named phases, each with its list of fencers. fieNumbers then walks those
 * phases to give every fencer and every referee label a 1-based reference in order of first
 * appearance, and to collect each fencer's status letter. The phase writers read these through
 * fencerRefs.at, refereeReference and phaseStatus. They must therefore get the same phase list
 * fieNumbers saw, or at() throws for an id that list never held.
 */
#include "core/exports/fie_phases.h"

#include <algorithm>

#include "core/engine/tableau/tableau_sections.h"
#include "core/exports/fie_codes.h"

namespace varnel::exports {
namespace {

using engine::SeededFencer;

std::vector<SeededFencer> poolFencersBySeed(const engine::PoolRound& round) {
  std::vector<SeededFencer> fencers;
  for (const auto& pool : round.pools)
    for (const auto& fencer : pool.fencers) fencers.push_back(fencer);
  // Pools are flattened first and then stable-sorted, so the round's fencers come out by seed,
  // with equal seeds kept in pool order.
  std::stable_sort(fencers.begin(), fencers.end(),
                   [](const SeededFencer& a, const SeededFencer& b) { return a.seed < b.seed; });
  return fencers;
}

// Referees in the order a reader meets their places: pool by pool (its second piste after it),
// then the bouts of each tableau in the order the bracket lists them.
std::vector<std::string> refereesInOrder(std::span<const FiePhase> phases) {
  std::vector<std::string> labels;
  const auto meet = [&](const std::string& label) {
    // Empty labels and e-mail addresses get no number. A label met again keeps its first position,
    // so a referee first seen in pool 1 keeps number 1 in later phases.
    if (label.empty() || isEmailAddress(label)) return;
    if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
  };
  for (const auto& phase : phases) {
    // A pool stage adds each pool's main referee and then its second-piste referee; a tableau adds
    // each bout's referee in the order tableauBouts gives.
    if (phase.stage->drawn) {
      for (const auto& pool : phase.stage->drawn->pools) {
        meet(pool.place.where.referee);
        if (pool.second) meet(pool.second->where.referee);
      }
    } else if (phase.stage->table) {
      for (const auto& bout : engine::tableauBouts(*phase.stage->table)) meet(bout.where.referee);
    }
  }
  return labels;
}

// Pools first, then tableaux, each in phase order; a tableau's letters replace earlier ones.
std::map<std::string, std::string> statusLetters(std::span<const FiePhase> phases) {
  // emplace keeps the first letter, so a fencer listed as out in several pool rounds keeps the
  // earliest round's letter.
  std::map<std::string, std::string> status;
  for (const auto& phase : phases)
    if (phase.stage->drawn)
      for (const auto& out : phase.stage->drawn->out) status.emplace(out.fencer.id, poolOutLetter(out));
  // Tableaux are read after every pool round, so their letters overwrite pool letters. Only
  // fencers seeded into that tableau are touched, and a later tableau overrides an earlier one.
  for (const auto& phase : phases) {
    if (!phase.stage->table) continue;
    const auto& table = *phase.stage->table;
    const auto seeded = [&](const std::string& id) {
      return std::any_of(table.seeds.begin(), table.seeds.end(), [&](const SeededFencer& f) { return f.id == id; });
    };
    // A seeded fencer who is unplaced gets "E"; a placed one whose place carries any note gets
    // "A".
    for (const auto& fencer : table.unplaced)
      if (seeded(fencer.fencer.id)) status[fencer.fencer.id] = "E";
    for (const auto& place : table.places)
      if (!place.note.empty() && seeded(place.fencer.id)) status[place.fencer.id] = "A";
  }
  return status;
}

}  // namespace

std::vector<FiePhase> fiePhases(std::span<const engine::Stage> stages) {
  // Counts pool and tableau stages over all stages, drawn or not. Names are therefore numbered
  // whenever two stages of a kind exist, even if the second is not drawn yet.
  int pools = 0;
  int tableaux = 0;
  for (const auto& stage : stages) {
    if (stage.drawn) ++pools;
    if (stage.table) ++tableaux;
  }
  std::vector<FiePhase> phases;
  for (const auto& stage : stages) {
    // The list stops at the first stage that isDrawn rejects, so positions run 1..n without gaps.
    if (!stage.isDrawn()) break;
    FiePhase phase;
    phase.stage = &stage;
    phase.position = static_cast<int>(phases.size()) + 1;
    if (stage.drawn) {
      // The suffix is the stage's own ordinal, not a running count of phases.
      phase.name = pools > 1 ? "Poules " + std::to_string(stage.ordinal) : "Poules";
      phase.fencers = poolFencersBySeed(*stage.drawn);
    } else {
      phase.name = tableaux > 1 ? "Tableau " + std::to_string(stage.ordinal) : "Tableau";
      phase.fencers = stage.table->seeds;
    }
    phases.push_back(std::move(phase));
  }
  return phases;
}

FieNumbers fieNumbers(std::span<const FiePhase> phases) {
  FieNumbers numbers;
  // emplace reports true only for a new id, so a fencer's number and kept seed come from their
  // first phase. With phases listing A,B and then B,C, the refs are A=1, B=2, C=3.
  for (const auto& phase : phases)
    for (const auto& fencer : phase.fencers)
      if (numbers.fencerRefs.emplace(fencer.id, static_cast<int>(numbers.fencers.size()) + 1).second)
        numbers.fencers.push_back(fencer);
  numbers.referees = refereesInOrder(phases);
  // Referee references are 1-based positions in the ordered label list.
  for (std::size_t i = 0; i < numbers.referees.size(); ++i)
    numbers.refereeRefs.emplace(numbers.referees[i], static_cast<int>(i) + 1);
  numbers.status = statusLetters(phases);
  return numbers;
}

std::string poolOutLetter(const engine::OutFencer& out) {
  // Exclusion is checked first, so an excluded fencer gets "E" whether or not they started.
  if (out.status == engine::OutStatus::Excluded) return "E";
  return out.started ? "A" : "F";
}

std::optional<XmlElement> refereeReference(const FieNumbers& numbers, const std::string& label) {
  const auto found = numbers.refereeRefs.find(label);
  // A label without a number (empty or an e-mail address) yields nothing, and callers then add no
  // Arbitre.
  if (found == numbers.refereeRefs.end()) return std::nullopt;
  XmlElement reference{"Arbitre", {}, {}};
  reference.set("REF", found->second).set("Role", "P");
  return reference;
}

std::string phaseStatus(const std::string& id, const std::optional<std::string>& outLetter, const FiePhase* next) {
  // An out letter wins over qualification. With no next phase the result is empty, and set() then
  // omits Statut.
  if (outLetter) return *outLetter;
  if (next == nullptr) return {};
  // The fencer gets Q when their id is among the next phase's fencers and N otherwise; for
  // example, 20th of a round when the next phase lists 16 fencers gives N.
  const bool in = std::any_of(next->fencers.begin(), next->fencers.end(),
                              [&](const engine::SeededFencer& fencer) { return fencer.id == id; });
  return in ? "Q" : "N";
}

}  // namespace varnel::exports
