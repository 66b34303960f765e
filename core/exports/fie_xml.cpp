/*
 * Assembles the FIE XML document for an event: the CompetitionIndividuelle root with season,
 * codes, date, title and venue, then the Tireurs, Arbitres and Phases lists. fieXmlTree derives
 * the phases from the event's stages and numbers fencers and referees from them once. Every later
 * part reads those same numbers, so the references inside the phases match the IDs in the lists.
 * fieXml serialises the tree into the saved text.
 */
#include "core/exports/fie_xml.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "core/exports/fie_codes.h"
#include "core/exports/fie_phases.h"
#include "core/facts/split_name.h"
#include "core/facts/unicode_text.h"

namespace varnel::exports {
namespace {

XmlElement element(std::string name) { return XmlElement{std::move(name), {}, {}}; }

std::string rankText(const std::optional<double>& rank) {
  // A missing, zero or negative ranking gives empty text, which makes set() omit Classement.
  if (!rank || *rank <= 0) return {};
  // Whole numbers print without decimals (12.0 gives "12"); others use %g, so 12.5 gives "12.5".
  if (std::floor(*rank) == *rank) return std::to_string(std::llround(*rank));
  char text[32];
  std::snprintf(text, sizeof text, "%g", *rank);
  return text;
}

XmlElement root(const engine::DerivedEvent& event, const ExportDetails& details) {
  auto written = element("CompetitionIndividuelle");
  written.set("ID", event.event);
  // Without competition details the date is empty, so seasonOf and dottedDate both fail and Annee
  // and Date are omitted.
  const auto starts = details.competition ? details.competition->starts : std::string();
  written.set("Annee", seasonOf(starts).value_or(""));
  if (details.event) {
    written.set("Arme", weaponLetter(details.event->weapon))
        .set("Sexe", genderLetter(details.event->gender))
        .set("Categorie", categoryCode(details.event->category));
  }
  written.set("Date", dottedDate(starts).value_or(""));
  // Name and venue are written only with competition details, and set() drops either when empty.
  if (details.competition) written.set("TitreLong", details.competition->name).set("Lieu", details.competition->venue);
  return written;
}

XmlElement fencers(const FieNumbers& numbers, const engine::DerivedEvent& event, const ExportDetails& details) {
  std::map<std::string, int> finalPlaces;
  // Final places exist only once the event has results; before that, no fencer gets RangFinal.
  if (event.results)
    for (const auto& place : event.results->places) finalPlaces.emplace(place.fencer.id, place.place);
  // A mixed event, or one without details, gives no per-fencer Sexe. Otherwise every fencer gets
  // the event's gender letter.
  const auto gender = details.event && details.event->gender != "mixed" ? genderLetter(details.event->gender)
                                                                        : std::string();
  auto list = element("Tireurs");
  for (const auto& fencer : numbers.fencers) {
    auto tireur = element("Tireur");
    // The family name is upper-cased and the given name kept as typed. RangInitial is the seed
    // from the fencer's first phase, as fieNumbers kept it.
    tireur.set("ID", numbers.fencerRefs.at(fencer.id))
        .set("Nom", facts::upperCase(fencer.family))
        .set("Prenom", fencer.given)
        .set("Sexe", gender)
        .set("Nation", fencer.nation)
        .set("Club", fencer.club)
        .set("Licence", fencer.licence)
        .set("Classement", rankText(fencer.rank))
        .set("RangInitial", fencer.seed);
    if (const auto place = finalPlaces.find(fencer.id); place != finalPlaces.end()) tireur.set("RangFinal", place->second);
    if (const auto status = numbers.status.find(fencer.id); status != numbers.status.end())
      tireur.set("Statut", status->second);
    list.add(std::move(tireur));
  }
  return list;
}

XmlElement referees(const FieNumbers& numbers) {
  auto list = element("Arbitres");
  for (std::size_t i = 0; i < numbers.referees.size(); ++i) {
    // Referee labels are single strings, split here into family and given names.
    const auto name = facts::splitName(numbers.referees[i]);
    auto arbitre = element("Arbitre");
    // IDs are 1-based positions, the same values fieNumbers stored in refereeRefs.
    arbitre.set("ID", static_cast<long long>(i) + 1).set("Nom", facts::upperCase(name.family)).set("Prenom", name.given);
    list.add(std::move(arbitre));
  }
  return list;
}

}  // namespace

XmlElement fieXmlTree(const engine::DerivedEvent& event, const ExportDetails& details) {
  const auto phases = fiePhases(event.stages);
  const auto numbers = fieNumbers(phases);
  auto document = root(event, details);
  document.add(fencers(numbers, event, details));
  document.add(referees(numbers));
  auto list = element("Phases");
  for (std::size_t i = 0; i < phases.size(); ++i) {
    // Each phase receives the one after it, or null for the last, for its qualifier count and Q/N
    // statuses. Stages with pools go to poolsPhase and all others to tableauPhase.
    const auto* next = i + 1 < phases.size() ? &phases[i + 1] : nullptr;
    list.add(phases[i].stage->drawn ? poolsPhase(phases[i], next, numbers) : tableauPhase(phases[i], next, numbers));
  }
  document.add(std::move(list));
  return document;
}

std::string fieXml(const engine::DerivedEvent& event, const ExportDetails& details) {
  return writeXmlDocument(fieXmlTree(event, details));
}

}  // namespace varnel::exports
