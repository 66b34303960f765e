// Rebuilding the whole chain of an event's stages, as after every write: 300 fencers through
// pools, an 80% cut and a tableau to the final, every bout scored, in a competition log of about
// 20 000 entries (the other entries are ten more events fenced the same way).

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "tests/core/stages/stages_fixture.h"

namespace {

using namespace varnel::engine;

constexpr int fencers = 300;
constexpr int events = 11;

std::string eventId(int n) { return "5d1f0c2e-7a43-4b8e-9f60-3c2b1a0d9e" + std::to_string(10 + n); }

testing::Competition fencedCompetition() {
  testing::Competition competition(11);
  for (int n = 0; n < events; ++n) {
    testing::EventRun run(competition, eventId(n));
    run.enter(1, fencers, 120, 40);
    run.format("fie_cut");
    run.run();
    const auto results = run.results();
    if (!results || !results->final) throw std::logic_error("the benchmark's event did not finish");
  }
  return competition;
}

void BM_EventStages300FencersPoolsCutTableau(benchmark::State& state) {
  // Fencing eleven events takes seconds; every repetition measures the same log.
  static const auto competition = fencedCompetition();
  const auto map = competition.read();
  state.counters["log_entries"] = static_cast<double>(competition.log().entries().size());
  for (auto _ : state) {
    auto stages = eventStages(map, eventId(0));
    benchmark::DoNotOptimize(stages);
  }
}
BENCHMARK(BM_EventStages300FencersPoolsCutTableau)->Unit(benchmark::kMillisecond);

}  // namespace
