#pragma once
// The event's results as a spreadsheet file (CSV): a fixed English header, one row per place,
// then the unplaced fencers, rows ended by CR LF.

#include <string>
#include <string_view>

#include "core/engine/stages/event_stages.h"

namespace varnel::exports {

// A cell as it is, or in double quotes (inner quotes doubled) when it holds a double quote, a
// comma, a line feed or a carriage return: a lone carriage return would end the row for most
// readers.
std::string csvCell(std::string_view text);

std::string resultsCsv(const engine::EventResults& results);

}  // namespace varnel::exports
