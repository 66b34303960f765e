#pragma once
// Signing out must not strand an organiser at a venue without internet: the competitions whose
// log is on this laptop go back on the device's own list, from the signed-in account's last
// answers, so the on-device service keeps answering for them. At the next sign-in they are
// uploaded again like any competition made on the device, which the service takes as the same
// competition.

#include <cstddef>
#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/store/local_records.h"

namespace varnel::store {

// The device's record of a competition from the account's answers: `listed` is its entry in the
// last answer to /competitions, `described` the last answer to /competitions/{id} (null when it
// was never read). Online-only fields are left out; the pistes it was shown with are kept.
nlohmann::ordered_json deviceCopy(const nlohmann::ordered_json& listed, const nlohmann::ordered_json& described);

// Adds to the device's list every competition of the account's last /competitions answer whose
// log file is in `dataDir` and that the list does not hold yet. Gives how many were added; fails
// only when the list cannot be written.
Result<std::size_t> keepOpenedCompetitions(LocalRecords& records, const std::filesystem::path& dataDir,
                                           std::string_view accountId);

}  // namespace varnel::store
