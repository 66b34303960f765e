#pragma once
// The competition's and the event's details an export names (title, venue, start, weapon, gender,
// category), found in the records of the data folder that holds the competition's log.

#include <filesystem>
#include <string_view>

#include "core/exports/export_details.h"

namespace varnel::store {

// From the device's own list, else the signed-in account's last answer listing competitions.
// What is not found stays unknown; a data folder without records is not created.
exports::ExportDetails exportDetailsOf(const std::filesystem::path& dataDir, std::string_view competitionId,
                                       std::string_view eventId);

// The same for a log file named as the data folder names them (`competition-{id}.sqlite`); a file
// named otherwise, or outside a data folder, has no details.
exports::ExportDetails exportDetailsOfLogFile(const std::filesystem::path& file, std::string_view eventId);

}  // namespace varnel::store
