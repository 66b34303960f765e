#pragma once
// One download of an event, by its format's name: the results spreadsheet ("csv") or the whole
// event as FIE XML ("xml"). The command-line tool and the event page's download both ask here, so
// the file a person saves is the one the tool writes.

#include <optional>
#include <string>
#include <string_view>

#include "core/engine/stages/derived_event.h"
#include "core/exports/export_details.h"

namespace varnel::exports {

enum class ExportFormat { Csv, Xml };

// "csv" or "xml"; nothing for any other name.
std::optional<ExportFormat> exportFormatNamed(std::string_view name);

// The file's text. The spreadsheet needs no details; an event without results yet gives the
// header row alone.
std::string exportText(const engine::DerivedEvent& event, ExportFormat format, const ExportDetails& details);

}  // namespace varnel::exports
