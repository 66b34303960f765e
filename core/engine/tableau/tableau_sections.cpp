/*
 * Flattens a tableau into sections in a fixed order: main tables, repechage rounds, final tables,
 * then placement brackets. Each section copies its id, kind, size, name and bouts. tableauBouts
 * lists the bouts of those sections in the same order.
 */
#include "core/engine/tableau/tableau_sections.h"

namespace varnel::engine {

std::string_view sectionKindName(SectionKind kind) {
  switch (kind) {
    case SectionKind::Main:
      return "main";
    case SectionKind::Repechage:
      return "repechage";
    case SectionKind::Final:
      return "final";
    case SectionKind::Placement:
      return "placement";
  }
  // This is reached only for a value outside the four kinds.
  return "main";
}

std::vector<TableauSection> tableauSections(const Tableau& tableau) {
  std::vector<TableauSection> sections;
  for (const auto& table : tableau.tables)
    sections.push_back(
        {"main-" + std::to_string(table.size), SectionKind::Main, table.size, table.name, table.bouts, std::nullopt});
  for (const auto& round : tableau.repechage)
    sections.push_back({round.id, SectionKind::Repechage, round.size, round.name, round.bouts, round.waiting});
  for (const auto& table : tableau.final)
    sections.push_back({"final-" + std::to_string(table.size), SectionKind::Final, table.size, table.name, table.bouts,
                        tableau.finalWaiting});
  for (const auto& bracket : tableau.placements)
    sections.push_back({bracket.id, SectionKind::Placement, bracket.size, bracket.name, bracket.bouts, std::nullopt});
  return sections;
}

std::vector<TableauBout> tableauBouts(const Tableau& tableau) {
  std::vector<TableauBout> bouts;
  // The sections hold their own copies of the bouts, so moving out of them leaves the tableau
  // unchanged.
  for (auto& section : tableauSections(tableau))
    for (auto& bout : section.bouts) bouts.push_back(std::move(bout));
  return bouts;
}

}  // namespace varnel::engine
