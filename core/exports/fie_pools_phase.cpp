/*
 * Writes one pool round as a TourDePoules element. It holds a Tireur for each of the phase's
 * fencers with initial rank, final rank and status, then one Poule for each pool with its fencers'
 * figures, its referees and every bout as a Match. The out letters are built once for the round
 * and passed to every pool, so an out fencer carries the same letter in the round list and in each
 * of their bouts. Every REF comes from fieNumbers, which must have numbered each fencer listed
 * here.
 */
#include <map>

#include "core/exports/fie_phases.h"

namespace varnel::exports {
namespace {

using engine::PoolView;

XmlElement element(std::string name) { return XmlElement{std::move(name), {}, {}}; }

// Both pistes are joined with a comma when the pool uses a second one: "3" and "4" give "3, 4",
// and an empty main piste gives just "4".
std::string joinedPistes(const PoolView& pool) {
  std::string pistes = pool.place.where.piste;
  if (pool.second && !pool.second->where.piste.empty())
    pistes += (pistes.empty() ? "" : ", ") + pool.second->where.piste;
  return pistes;
}

const engine::PlaceWhere& slotOf(const PoolView& pool, int piste) {
  // A bout on piste 2 uses the second place only when the pool has one. Any other piste number, or
  // a missing second place, falls back to the main place.
  return piste == 2 && pool.second ? pool.second->where : pool.place.where;
}

XmlElement poolElement(const PoolView& pool, int number, const std::map<std::string, std::string>& outLetters,
                       const FieNumbers& numbers) {
  auto poule = element("Poule");
  poule.set("ID", number).set("Piste", joinedPistes(pool));
  std::map<std::string, const engine::RankingLine*> lines;
  // Ranking lines are indexed by fencer id, so a fencer without a line still gets a Tireur, just
  // without victories, hits or rank.
  for (const auto& line : pool.lines) lines.emplace(line.id, &line);
  for (std::size_t i = 0; i < pool.fencers.size(); ++i) {
    const auto& fencer = pool.fencers[i];
    auto tireur = element("Tireur");
    // NoDansLaPoule is the fencer's 1-based position in the pool's list.
    tireur.set("REF", numbers.fencerRefs.at(fencer.id)).set("NoDansLaPoule", static_cast<long long>(i) + 1);
    if (const auto line = lines.find(fencer.id); line != lines.end()) {
      tireur.set("NbVictoires", line->second->victories)
          .set("NbMatches", line->second->bouts)
          .set("TD", line->second->scored)
          .set("TR", line->second->received)
          .set("RangPoule", line->second->place);
    }
    poule.add(std::move(tireur));
  }
  if (auto referee = refereeReference(numbers, pool.place.where.referee)) poule.add(std::move(*referee));
  // The second piste's referee is added only when the label differs, so the same person is not
  // referenced twice in one Poule.
  if (pool.second && pool.second->where.referee != pool.place.where.referee)
    if (auto referee = refereeReference(numbers, pool.second->where.referee)) poule.add(std::move(*referee));

  const auto boutFencer = [&](const engine::SeededFencer& fencer, const engine::PoolBout& bout, engine::Side side) {
    auto tireur = element("Tireur");
    tireur.set("REF", numbers.fencerRefs.at(fencer.id));
    // hits[0] is the right fencer's score and hits[1] the left's.
    if (bout.result) tireur.set("Score", bout.result->hits[side == engine::Side::Right ? 0 : 1]);
    // An out letter replaces V or D in every bout of that fencer. An annulled bout still shows its
    // scores but has no V or D.
    if (const auto out = outLetters.find(fencer.id); out != outLetters.end())
      tireur.set("Statut", out->second);
    else if (bout.result && !bout.annulled)
      tireur.set("Statut", bout.result->winner == side ? "V" : "D");
    return tireur;
  };
  for (std::size_t i = 0; i < pool.bouts.size(); ++i) {
    const auto& bout = pool.bouts[i];
    const auto& slot = slotOf(pool, bout.piste);
    auto match = element("Match");
    // Match IDs are 1-based positions within the pool and restart in each pool.
    match.set("ID", static_cast<long long>(i) + 1).set("Piste", slot.piste);
    if (auto referee = refereeReference(numbers, slot.referee)) match.add(std::move(*referee));
    match.add(boutFencer(bout.right, bout, engine::Side::Right));
    match.add(boutFencer(bout.left, bout, engine::Side::Left));
    poule.add(std::move(match));
  }
  return poule;
}

}  // namespace

XmlElement poolsPhase(const FiePhase& phase, const FiePhase* next, const FieNumbers& numbers) {
  const auto& round = *phase.stage->drawn;
  std::map<std::string, std::string> outLetters;
  // Round-level out entries go in first and emplace keeps them. A fencer's own out flag in a pool
  // only adds a letter when the round has none: E if excluded, F otherwise.
  for (const auto& out : round.out) outLetters.emplace(out.fencer.id, poolOutLetter(out));
  for (const auto& pool : round.pools)
    for (const auto& fencer : pool.fencers)
      if (fencer.out) outLetters.emplace(fencer.id, *fencer.out == engine::OutStatus::Excluded ? "E" : "F");
  std::map<std::string, int> places;
  // Final places come from the round ranking; a fencer missing there gets no RangFinal.
  for (const auto& line : round.ranking) places.emplace(line.id, line.place);

  auto tour = element("TourDePoules");
  // NbQualifiesParPoule is always 0, and every qualifier is counted by index as the next phase's
  // fencer count (e.g. 32 for a tableau of 32). After the last phase this is 0, which is still
  // written as "0", while the empty next-phase name is omitted.
  tour.set("PhaseID", phase.name)
      .set("ID", phase.position)
      .set("NbDePoules", static_cast<long long>(round.pools.size()))
      .set("NbQualifiesParPoule", 0)
      .set("NbQualifiesParIndice", next ? static_cast<long long>(next->fencers.size()) : 0)
      .set("PhaseSuivanteDesQualifies", next ? next->name : std::string());
  for (const auto& fencer : phase.fencers) {
    auto tireur = element("Tireur");
    tireur.set("REF", numbers.fencerRefs.at(fencer.id)).set("RangInitial", fencer.seed);
    if (const auto place = places.find(fencer.id); place != places.end()) tireur.set("RangFinal", place->second);
    const auto out = outLetters.find(fencer.id);
    tireur.set("Statut", phaseStatus(fencer.id, out == outLetters.end() ? std::nullopt : std::optional(out->second), next));
    tour.add(std::move(tireur));
  }
  // Pool IDs are 1-based in the round's order.
  for (std::size_t i = 0; i < round.pools.size(); ++i)
    tour.add(poolElement(round.pools[i], static_cast<int>(i) + 1, outLetters, numbers));
  return tour;
}

}  // namespace varnel::exports
