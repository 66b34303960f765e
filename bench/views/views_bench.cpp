// The event's whole view as `varnel-cli view` prints it (derived, built as JSON and written as
// text), beside rebuilding the event's stages alone from the same facts. The event: 300 fencers
// through 43 pools, an 80% cut and a tableau of 256 with repechage and placements, every bout
// fenced, in a competition log of about 20 000 entries (ten more events fenced the same way).
// The same view again with another event of 100 000 entries in the log: it must cost the same.
// Every read goes through the log's live map, as the store's commands read it. Beside them, the
// pistes in use over every event of the competition.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/engine/pistes/piste_occupancy.h"
#include "core/views/event_view.h"
#include "tests/core/stages/stages_fixture.h"

namespace {

using namespace varnel::engine;

constexpr int fencers = 300;
constexpr int events = 11;
constexpr int otherEventEntries = 100'000;

std::string eventId(int n) { return "5d1f0c2e-7a43-4b8e-9f60-3c2b1a0d9e" + std::to_string(10 + n); }

const Rounds& benchmarkRounds() {
  static const Rounds rounds{PoolRoundSpec{.hits = 5}, CutRound{.keep = 80, .percent = true},
                             TableauRoundSpec{.hits = 15, .third = true, .placement = 8, .repechage = 32}};
  return rounds;
}

testing::Competition fencedCompetition(bool withLargeEvent) {
  testing::Competition competition(11);
  for (int n = 0; n < events; ++n) {
    testing::EventRun run(competition, eventId(n));
    run.enter(1, fencers, 120, 40);
    run.rounds(benchmarkRounds());
    run.run();
    const auto results = run.results();
    if (!results || !results->final) throw std::logic_error("the benchmark's event did not finish");
  }
  if (withLargeEvent) {
    // Entered and checked in, never drawn: only its number of facts matters here.
    testing::EventRun large(competition, "0e9d8c7b-6a5f-4e3d-8c2b-1a0f9e8d7c6b");
    large.enter(1000, 1000 + otherEventEntries / 2 - 1);
  }
  return competition;
}

const testing::Competition& benchmarkCompetition() {
  static const auto competition = fencedCompetition(false);
  return competition;
}

const testing::Competition& competitionWithLargeEvent() {
  static const auto competition = fencedCompetition(true);
  return competition;
}

void countLog(benchmark::State& state, const testing::Competition& competition) {
  state.counters["log_entries"] = static_cast<double>(competition.log().entries().size());
}

void BM_EventStages(benchmark::State& state) {
  const auto& competition = benchmarkCompetition();
  const auto& map = competition.log().map();
  countLog(state, competition);
  for (auto _ : state) {
    auto stages = eventStages(map, eventId(0));
    benchmark::DoNotOptimize(stages);
  }
}
BENCHMARK(BM_EventStages)->Unit(benchmark::kMillisecond);

// The whole view once the store's facts are read: the view, then its text.
std::string viewText(const varnel::facts::FactMap& map) {
  return varnel::views::eventView(map, eventId(0)).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// 32 bits of the text's FNV-1a hash: work on speed must leave the text as it was.
double textHash(const std::string& text) {
  std::uint32_t hash = 2166136261u;
  for (const unsigned char byte : text) hash = (hash ^ byte) * 16777619u;
  return static_cast<double>(hash);
}

void BM_StoreView(benchmark::State& state) {
  const auto& competition = benchmarkCompetition();
  const auto& map = competition.log().map();
  countLog(state, competition);
  const auto firstText = viewText(map);
  state.counters["view_bytes"] = static_cast<double>(firstText.size());
  state.counters["view_hash"] = textHash(firstText);
  for (auto _ : state) {
    auto text = viewText(map);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_StoreView)->Unit(benchmark::kMillisecond);

void BM_StoreViewBesideLargeEvent(benchmark::State& state) {
  const auto& competition = competitionWithLargeEvent();
  const auto& map = competition.log().map();
  countLog(state, competition);
  for (auto _ : state) {
    auto text = viewText(map);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_StoreViewBesideLargeEvent)->Unit(benchmark::kMillisecond);

void BM_EventStagesBesideLargeEvent(benchmark::State& state) {
  const auto& competition = competitionWithLargeEvent();
  const auto& map = competition.log().map();
  countLog(state, competition);
  for (auto _ : state) {
    auto stages = eventStages(map, eventId(0));
    benchmark::DoNotOptimize(stages);
  }
}
BENCHMARK(BM_EventStagesBesideLargeEvent)->Unit(benchmark::kMillisecond);

// Every event's stages are read for the pistes in use; the large event, never drawn, must cost nothing.
void BM_UsedPistes(benchmark::State& state) {
  const auto& competition = benchmarkCompetition();
  countLog(state, competition);
  for (auto _ : state) benchmark::DoNotOptimize(usedPistes(competition.log().map()));
}
BENCHMARK(BM_UsedPistes)->Unit(benchmark::kMillisecond);

void BM_UsedPistesBesideLargeEvent(benchmark::State& state) {
  const auto& competition = competitionWithLargeEvent();
  countLog(state, competition);
  for (auto _ : state) benchmark::DoNotOptimize(usedPistes(competition.log().map()));
}
BENCHMARK(BM_UsedPistesBesideLargeEvent)->Unit(benchmark::kMillisecond);

}  // namespace
