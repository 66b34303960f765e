// What a competition day costs on disk: one write batch with each `synchronous` level. Opening and
// writing into a grown log are measured with the organiser's actions (store_action_bench.cpp).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "host/store/competition_store.h"

namespace varnel::store {
namespace {

constexpr const char* competitionId = "0b5e8f2c-1d2a-4c3b-9e4f-5a6b7c8d9e0f";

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
  testing::ScratchFolder directory;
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

}  // namespace
}  // namespace varnel::store
