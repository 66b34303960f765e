#pragma once
// The floor of any write, measured beside the benchmarks that write: one durable transaction of
// two rows into a competition file that already holds the 300-fencer event's fenced log.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "bench/support/competition_logs.h"
#include "bench/support/stored_competition.h"
#include "host/store/entry_database.h"
#include "tests/support/scratch_folder.h"

namespace varnel::bench {

// The body of a BM_DurableCommitOf2Rows; each suite registers it with its own timing, the one its
// neighbours are measured by.
inline void durableCommitsOf2Rows(benchmark::State& state) {
  testing::ScratchFolder directory{"commit-floor"};
  fillStore(directory.path(), fencedEntries());
  auto database = std::get<store::EntryDatabase>(store::openEntryDatabase(directory.path(), storedCompetitionId));
  std::int64_t number = 0;
  for (auto _ : state) {
    std::vector<facts::LogEntry> rows;
    for (int row = 0; row < 2; ++row) {
      rows.push_back({"local.floor000/" + std::to_string(number++), "event/e/present/f" + std::to_string(row), true, {},
                      "2025-05-01T10:00:00.000Z"});
    }
    if (store::failed(database.add(rows))) state.SkipWithError("the commit failed");
  }
}

}  // namespace varnel::bench
