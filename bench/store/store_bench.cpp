// What a competition day costs on disk: one write batch with each `synchronous` level, and opening
// a competition whose log has grown to 100 000 versions.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

#include "host/store/competition_store.h"

namespace varnel::store {
namespace {

constexpr const char* competitionId = "0b5e8f2c-1d2a-4c3b-9e4f-5a6b7c8d9e0f";

// A data directory on the same disk as the temporary folder (not a memory file system, where a
// sync would cost nothing), removed when the benchmark ends.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnel-store-bench-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

CompetitionStore openStore(const std::filesystem::path& dataDir, Durability durability) {
  auto opened = openCompetitionStore(dataDir, competitionId, std::nullopt, systemRandom(), systemClock(), durability);
  if (auto* failure = std::get_if<Failure>(&opened)) throw std::runtime_error(failure->text);
  return std::get<CompetitionStore>(std::move(opened));
}

// A pool bout's score and the piste it was fenced on: a typical organiser action.
std::vector<facts::FactPair> boutBatch(std::int64_t number) {
  const auto bout = std::to_string(number % 5000);
  return {{"event/e1/bout/d1/f" + bout + ":g" + bout, {{"hits", {5, number % 5}}, {"winner", 0}}},
          {"event/e1/where/pool/d1/" + std::to_string(number % 40), {{"piste", "Red"}, {"referee", "Ana"}}}};
}

void writeOneBatch(benchmark::State& state, Durability durability) {
  ScratchDirectory directory;
  auto store = openStore(directory.path(), durability);
  std::int64_t number = 0;
  for (auto _ : state) {
    auto written = store.write(boutBatch(number++));
    if (failed(written)) state.SkipWithError(std::get<Failure>(written).text.c_str());
  }
}

void BM_WriteBatchSynchronousFull(benchmark::State& state) { writeOneBatch(state, Durability::Full); }
void BM_WriteBatchSynchronousNormal(benchmark::State& state) { writeOneBatch(state, Durability::Normal); }
BENCHMARK(BM_WriteBatchSynchronousFull)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_WriteBatchSynchronousNormal)->Unit(benchmark::kMillisecond)->Iterations(300);

// 100 000 versions: 200 fencers with their check-ins, every bout of 12 events' pools typed,
// corrected now and then, and some conflicts from a second device.
std::vector<facts::LogEntry> largeLog() {
  std::vector<facts::LogEntry> entries;
  entries.reserve(100000);
  for (int index = 0; entries.size() < 100000; ++index) {
    const auto device = index % 7 == 0 ? std::string("acct.bbbbbbbb") : std::string("acct.aaaaaaaa");
    const auto event = "e" + std::to_string(index % 12);
    const auto key = index % 10 < 2 ? "event/" + event + "/fencer/f" + std::to_string(index % 2400)
                                    : "event/" + event + "/bout/d1/f" + std::to_string(index % 30000) + ":g";
    nlohmann::json value = index % 10 < 2 ? nlohmann::json{{"given", "Zoë"}, {"family", "Ng"}, {"club", "Salle Île"}}
                                          : nlohmann::json{{"hits", {5, index % 5}}, {"winner", 0}};
    std::vector<std::string> replaces;
    if (index >= 40000 && index % 3 == 0) replaces.push_back(entries[static_cast<std::size_t>(index - 30000)].id);
    char sequence[16];
    std::snprintf(sequence, sizeof sequence, "%06d", index);
    entries.push_back({device + "/" + sequence, key, std::move(value), std::move(replaces), "2025-03-01T09:30:00.000Z"});
  }
  return entries;
}

void BM_OpenStoreOf100000Entries(benchmark::State& state) {
  ScratchDirectory directory;
  {
    auto opened = openEntryDatabase(directory.path(), competitionId);
    auto stored = std::get<EntryDatabase>(opened).add(largeLog());
    if (failed(stored)) state.SkipWithError(std::get<Failure>(stored).text.c_str());
  }
  for (auto _ : state) {
    auto store = openStore(directory.path(), Durability::Full);
    benchmark::DoNotOptimize(store.log().entries().size());
  }
}
BENCHMARK(BM_OpenStoreOf100000Entries)->Unit(benchmark::kMillisecond);

// Writing into that grown log: what the organiser waits for late in the day.
void BM_WriteBatchInto100000Entries(benchmark::State& state) {
  ScratchDirectory directory;
  {
    auto opened = openEntryDatabase(directory.path(), competitionId);
    auto stored = std::get<EntryDatabase>(opened).add(largeLog());
    if (failed(stored)) state.SkipWithError(std::get<Failure>(stored).text.c_str());
  }
  auto store = openStore(directory.path(), Durability::Full);
  std::int64_t number = 0;
  for (auto _ : state) {
    auto written = store.write(boutBatch(number++));
    if (failed(written)) state.SkipWithError(std::get<Failure>(written).text.c_str());
  }
}
BENCHMARK(BM_WriteBatchInto100000Entries)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
}  // namespace varnel::store
