// Rebuilding the whole chain of an event's stages, as after every write: 300 fencers through
// pools, an 80% cut and a tableau to the final, every bout scored, in a competition log of about
// 20 000 entries (the other entries are ten more events fenced the same way).

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "bench/support/competition_logs.h"

namespace {

using namespace varnel::engine;
using varnel::bench::benchEvent;
using varnel::bench::fencedCompetition;

void BM_EventStages300FencersPoolsCutTableau(benchmark::State& state) {
  const auto& competition = fencedCompetition();
  const auto map = competition.read();
  state.counters["log_entries"] = static_cast<double>(competition.log().entries().size());
  for (auto _ : state) {
    auto stages = eventStages(map, benchEvent());
    benchmark::DoNotOptimize(stages);
  }
}
BENCHMARK(BM_EventStages300FencersPoolsCutTableau)->Unit(benchmark::kMillisecond);

}  // namespace
