#pragma once
// The whole event in the federation's XML exchange format (FIE XML): its fencers, referees and
// every drawn phase with its pools, bouts and tableaux.

#include <string>

#include "core/engine/stages/derived_event.h"
#include "core/exports/export_details.h"
#include "core/exports/xml_writer.h"

namespace varnel::exports {

XmlElement fieXmlTree(const engine::DerivedEvent& event, const ExportDetails& details);

// The document as it is saved: declaration, root, final line feed.
std::string fieXml(const engine::DerivedEvent& event, const ExportDetails& details);

}  // namespace varnel::exports
