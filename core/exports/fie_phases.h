#pragma once
// The parts of an FIE XML document that its phases share: the drawn stages as phases, the
// numbering of fencers and referees, and each fencer's status letter.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/engine/stages/event_stages.h"
#include "core/exports/xml_writer.h"

namespace varnel::exports {

struct FiePhase {
  const engine::Stage* stage = nullptr;
  std::string name;  // "Poules", "Poules 2", "Tableau", ...
  int position = 1;
  std::vector<engine::SeededFencer> fencers;  // pools: by seed; tableau: its seeds
};

// The drawn stages in stage order; a stage not drawn ends the list, as nothing after it is drawn.
std::vector<FiePhase> fiePhases(std::span<const engine::Stage> stages);

struct FieNumbers {
  std::vector<engine::SeededFencer> fencers;  // by first appearance, seeded as in that phase
  std::map<std::string, int> fencerRefs;
  std::vector<std::string> referees;  // labels in order of appearance
  std::map<std::string, int> refereeRefs;
  std::map<std::string, std::string> status;  // the fencer's letter, when there is one
};

FieNumbers fieNumbers(std::span<const FiePhase> phases);

// "E" for excluded; "A" for withdrawn after a decided bout of the round, "F" before.
std::string poolOutLetter(const engine::OutFencer& out);

// The `Arbitre` reference (`Role` "P") of a place's referee, when it is a numbered one.
std::optional<XmlElement> refereeReference(const FieNumbers& numbers, const std::string& label);

XmlElement poolsPhase(const FiePhase& phase, const FiePhase* next, const FieNumbers& numbers);
XmlElement tableauPhase(const FiePhase& phase, const FiePhase* next, const FieNumbers& numbers);

// The fencer's `Tireur` reference as a phase lists it: `Statut` its letter when out of the phase,
// else `Q` or `N` for in or not in the next phase, nothing after the last.
std::string phaseStatus(const std::string& id, const std::optional<std::string>& outLetter, const FiePhase* next);

}  // namespace varnel::exports
