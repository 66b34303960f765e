// Rebuilding the largest tableau the engine meets: 256 seeds, a repechage from the table of 64,
// the final of 8 with a third-place bout and the 5th-8th placements, every bout decided.

#include <benchmark/benchmark.h>

#include <random>
#include <stdexcept>
#include <string>

#include "core/engine/tableau/build_tableau.h"
#include "core/engine/tableau/tableau_bout_fact.h"
#include "core/facts/fact_keys.h"
#include "core/facts/fact_log.h"

namespace {

using namespace varnel;
using nlohmann::json;

const std::string event = "5d1f0c2e-7a43-4b8e-9f60-3c2b1a0d9e87";
const std::string tableauId = "b3nch256";
const std::string at = "2025-05-01T10:00:00.000Z";

std::string fencerId(int n) { return "f" + std::to_string(1000 + n); }

// Fences the whole tableau, the stronger seed winning two bouts in three, and returns the log.
facts::FactLog fencedTableau() {
  facts::FactLog log("local.0a1b2c3d");
  json seeds = json::array();
  for (int n = 1; n <= 256; ++n) {
    log.write(facts::factKeys::fencer(event, fencerId(n)), {{"given", "Ann"}, {"family", "Fam" + fencerId(n)}}, at);
    seeds.push_back(fencerId(n));
  }
  log.write(facts::factKeys::tableau(event),
            {{"id", tableauId}, {"pools", ""}, {"seeds", seeds}, {"repechage", 64}, {"placement", 8}, {"third", true}},
            at);
  std::mt19937 random(7);
  for (int pass = 0; pass < 64; ++pass) {
    const auto map = log.read();
    const auto tableau = engine::buildTableau(map, event, 1, {}, nullptr);
    if (!tableau) throw std::logic_error("the benchmark's tableau is not drawn");
    if (tableau->finished) return log;
    for (const auto& bout : tableau->ready) {
      const bool strongerOnTop = bout.top->seed < bout.bottom->seed;
      const bool strongerWins = std::uniform_int_distribution<int>(0, 2)(random) > 0;
      const auto winner = strongerOnTop == strongerWins ? engine::BoutSide::Top : engine::BoutSide::Bottom;
      const auto pair = engine::writeTableauBout(
          event, tableauId, bout.key, {bout.top->id, bout.bottom->id},
          winner == engine::BoutSide::Top ? std::array{15, 11} : std::array{11, 15}, winner, std::nullopt);
      log.write(pair.key, pair.value, at);
    }
  }
  throw std::logic_error("the benchmark's tableau never finished");
}

void BM_BuildTableau256WithRepechageAndPlacements(benchmark::State& state) {
  const auto log = fencedTableau();
  const auto map = log.read();
  for (auto _ : state) {
    auto tableau = engine::buildTableau(map, event, 1, {}, nullptr);
    benchmark::DoNotOptimize(tableau);
  }
}
BENCHMARK(BM_BuildTableau256WithRepechageAndPlacements)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
