#pragma once
// A tableau as one list of sections, in the order the page shows and fences them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/tableau/tableau.h"

namespace varnel::engine {

enum class SectionKind { Main, Repechage, Final, Placement };

std::string_view sectionKindName(SectionKind kind);  // "main", "repechage", "final", "placement"

struct TableauSection {
  std::string id;  // "main-{size}", "r-{n}", "final-{size}", or the placement bracket's id
  SectionKind section = SectionKind::Main;
  int size = 0;
  std::string name;
  std::vector<TableauBout> bouts;
  std::optional<bool> waiting;  // repechage and final sections only
  bool operator==(const TableauSection&) const = default;
};

// Main tables, repechage rounds, final tables, placement brackets.
std::vector<TableauSection> tableauSections(const Tableau& tableau);

// Every bout of those sections, in the same order.
std::vector<TableauBout> tableauBouts(const Tableau& tableau);

}  // namespace varnel::engine
