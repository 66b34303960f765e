/*
 * Maps an export format name to its format and renders a derived event as either the results CSV
 * or the XML document.
 */
#include "core/exports/event_export.h"

#include "core/exports/fie_xml.h"
#include "core/exports/results_csv.h"

namespace varnel::exports {

std::optional<ExportFormat> exportFormatNamed(std::string_view name) {
  if (name == "csv") return ExportFormat::Csv;
  if (name == "xml") return ExportFormat::Xml;
  return std::nullopt;
}

std::string exportText(const engine::DerivedEvent& event, ExportFormat format, const ExportDetails& details) {
  switch (format) {
    // With no results yet, the CSV is written from empty default results rather than refused.
    case ExportFormat::Csv: return resultsCsv(event.results.value_or(engine::EventResults{}));
    case ExportFormat::Xml: return fieXml(event, details);
  }
  return {};
}

}  // namespace varnel::exports
