/*
 * Writes one tableau stage as a PhaseDeTableaux element. It holds a Tireur for each seeded fencer
 * with ranks and status, then suites of tables: A for the main bracket, plus R for repechage, F
 * for a final of eight, C for a third-place bout and P for placement brackets when present. Each
 * table is a Tableau of Match elements whose fencers boutFencer writes from fieNumbers'
 * references. Whether a third place exists decides which size-4 table sends its losers to C2.
 */
#include <map>
#include <variant>

#include "core/exports/fie_phases.h"

namespace varnel::exports {
namespace {

using engine::BoutSide;
using engine::TableauBout;

XmlElement element(std::string name) { return XmlElement{std::move(name), {}, {}}; }

XmlElement boutFencer(const TableauBout& bout, BoutSide side, const FieNumbers& numbers) {
  const auto& fencer = side == BoutSide::Top ? bout.top : bout.bottom;
  auto tireur = element("Tireur");
  // An empty side is still written, as a Tireur without attributes, so each Match keeps two
  // children.
  if (!fencer) return tireur;
  tireur.set("REF", numbers.fencerRefs.at(fencer->id));
  // hits[0] is the top fencer's score and hits[1] the bottom's.
  if (bout.hits) tireur.set("Score", (*bout.hits)[side == BoutSide::Top ? 0 : 1]);
  // Byes and undecided bouts get no status. The loser's letter follows the bout's out state: E
  // when excluded, A when withdrawn, D otherwise.
  if (bout.winner && !bout.bye) {
    if (*bout.winner == side) tireur.set("Statut", "V");
    else if (bout.out == engine::OutStatus::Excluded) tireur.set("Statut", "E");
    else if (bout.out == engine::OutStatus::Withdrew) tireur.set("Statut", "A");
    else tireur.set("Statut", "D");
  }
  return tireur;
}

XmlElement match(const TableauBout& bout, const FieNumbers& numbers) {
  auto written = element("Match");
  // The Match ID is the bout's own number, not its position in the table.
  written.set("ID", bout.number).set("Piste", bout.where.piste);
  if (auto referee = refereeReference(numbers, bout.where.referee)) written.add(std::move(*referee));
  written.add(boutFencer(bout, BoutSide::Top, numbers));
  written.add(boutFencer(bout, BoutSide::Bottom, numbers));
  return written;
}

XmlElement tableElement(std::string id, const engine::TableauTable& table, const FieNumbers& numbers,
                 bool thirdPlaceAfter = false) {
  auto written = element("Tableau");
  written.set("ID", std::move(id)).set("Titre", table.name).set("Taille", table.size);
  // Only a table of 4 gets DestinationDesElimines, which points its losers at the third-place
  // table written as C2.
  if (thirdPlaceAfter && table.size == 4) written.set("DestinationDesElimines", "C2");
  for (const auto& bout : table.bouts) written.add(match(bout, numbers));
  return written;
}

XmlElement suite(const std::string& letter, std::string title, std::size_t tables) {
  auto written = element("SuiteDeTableaux");
  written.set("ID", letter).set("Lettre", letter).set("Titre", std::move(title));
  written.set("NbDeTableaux", static_cast<long long>(tables));
  return written;
}

}  // namespace

XmlElement tableauPhase(const FiePhase& phase, const FiePhase* next, const FieNumbers& numbers) {
  const auto& tableau = *phase.stage->table;
  const auto* spec = std::get_if<engine::TableauRoundSpec>(&phase.stage->spec);
  // A third place counts when its bout is recorded, or when the stage's spec asks for one before
  // that bout exists.
  const bool third = tableau.third.has_value() || (spec != nullptr && spec->third);

  std::map<std::string, std::string> outLetters;
  std::map<std::string, int> places;
  for (const auto& place : tableau.places) {
    places.emplace(place.fencer.id, place.place);
    // Any note on a place marks the fencer "A".
    if (!place.note.empty()) outLetters.emplace(place.fencer.id, "A");
  }
  // operator[] overwrites, unlike the emplace above, so an id in both lists ends with "E".
  for (const auto& fencer : tableau.unplaced) outLetters[fencer.fencer.id] = "E";

  auto phaseElement = element("PhaseDeTableaux");
  phaseElement.set("PhaseID", phase.name).set("ID", phase.position);
  phaseElement.set("PhaseSuivanteDesQualifies", next ? next->name : std::string());
  for (const auto& fencer : phase.fencers) {
    auto tireur = element("Tireur");
    tireur.set("REF", numbers.fencerRefs.at(fencer.id)).set("RangInitial", fencer.seed);
    if (const auto place = places.find(fencer.id); place != places.end()) tireur.set("RangFinal", place->second);
    const auto out = outLetters.find(fencer.id);
    tireur.set("Statut", phaseStatus(fencer.id, out == outLetters.end() ? std::nullopt : std::optional(out->second), next));
    phaseElement.add(std::move(tireur));
  }

  auto mainSuite = suite("A", "Direct elimination", tableau.tables.size());
  // Main table IDs are "A" followed by the size, e.g. A64 down to A2. With a final of eight, only
  // the final suite marks its size-4 table for C2, so the main suite marks one only when there is
  // no final.
  for (const auto& each : tableau.tables)
    mainSuite.add(tableElement("A" + std::to_string(each.size), each, numbers, third && tableau.final.empty()));
  phaseElement.add(std::move(mainSuite));

  if (!tableau.repechage.empty()) {
    // Repechage tables are keyed by their round number (R1, R2, ...), not by their size.
    auto repechage = suite("R", "Rep\u00eachage", tableau.repechage.size());
    for (const auto& round : tableau.repechage) repechage.add(tableElement("R" + std::to_string(round.round), round, numbers));
    phaseElement.add(std::move(repechage));
  }
  if (!tableau.final.empty()) {
    // Final tables become F8, F4 and F2, and F4 points its losers at C2 when there is a third
    // place.
    auto final = suite("F", "Final of 8", tableau.final.size());
    for (const auto& each : tableau.final) final.add(tableElement("F" + std::to_string(each.size), each, numbers, third));
    phaseElement.add(std::move(final));
  }
  if (tableau.third) {
    auto thirdPlace = suite("C", tableau.third->name, 1);
    // The lone third-place bout is wrapped in a size-2 table so it is written like any other, with
    // the ID C2 that DestinationDesElimines refers to.
    engine::TableauTable bout{2, tableau.third->name, {*tableau.third}};
    thirdPlace.add(tableElement("C2", bout, numbers));
    phaseElement.add(std::move(thirdPlace));
  }
  std::vector<const engine::TableauPlacement*> placements;
  // Placement brackets with id "3" are left out. Each other bracket gets an ID from its range and
  // size, e.g. from 5 to 8 with size 4 gives P5-8-4.
  for (const auto& bracket : tableau.placements)
    if (bracket.id != "3") placements.push_back(&bracket);
  if (!placements.empty()) {
    auto placement = suite("P", "Placement matches", placements.size());
    for (const auto* bracket : placements)
      placement.add(tableElement("P" + std::to_string(bracket->from) + "-" + std::to_string(bracket->to) + "-" +
                              std::to_string(bracket->size),
                          *bracket, numbers));
    phaseElement.add(std::move(placement));
  }
  return phaseElement;
}

}  // namespace varnel::exports
