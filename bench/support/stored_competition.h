#pragma once
// A data folder holding one competition of the device's own with the given log, as the program
// finds it when it starts: its entries in its SQLite file and its record in the local list (every
// benchmark event listed, so its exchanges go to the device and succeed).

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "bench/support/competition_logs.h"
#include "host/store/entry_database.h"
#include "host/store/local_lists.h"
#include "host/store/local_records.h"

namespace varnel::bench {

inline constexpr const char* storedCompetitionId = "0b5e8f2c-1d2a-4c3b-9e4f-5a6b7c8d9e0f";

inline void fillStore(const std::filesystem::path& dataDir, const std::vector<facts::LogEntry>& entries) {
  using namespace store;
  auto opened = openEntryDatabase(dataDir, storedCompetitionId);
  if (auto* failure = std::get_if<Failure>(&opened)) throw std::runtime_error(failure->text);
  if (auto stored = std::get<EntryDatabase>(opened).add(entries); failed(stored)) {
    throw std::runtime_error(std::get<Failure>(stored).text);
  }
  auto records = std::get<LocalRecords>(LocalRecords::open(dataDir));
  nlohmann::json events = nlohmann::json::array();
  for (int n = 0; n <= benchEvents; ++n) events.push_back({{"id", benchEventId(n)}});
  if (failed(writeCompetitions(records, RecordList::array({{{"id", storedCompetitionId}, {"events", events}}})))) {
    throw std::runtime_error("could not list the competition");
  }
}

}  // namespace varnel::bench
