// The pool engine at the size of a large open: 300 fencers from 60 clubs, 43 pools.
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/engine/pools/pool_club_draw.h"
#include "core/engine/pools/pool_round.h"
#include "core/facts/fact_keys.h"
#include "core/facts/fact_log.h"

namespace {

using namespace varnel::engine;
using nlohmann::json;

constexpr int fencerCount = 300;
constexpr int clubCount = 60;
const PoolSizes sizes = [] {
  PoolSizes result(43, 7);
  result.back() = 6;
  return result;
}();

std::string idOf(int i) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08x", 0x1000 + i * 7919);
  return buffer;
}

// Club sizes as a big open has them: a few large clubs and a long tail; a third of the field ranked.
std::vector<SeededFencer> field() {
  std::mt19937 random(300);
  std::geometric_distribution<int> club(0.06);
  std::vector<SeededFencer> fencers;
  for (int i = 0; i < fencerCount; ++i) {
    SeededFencer fencer;
    fencer.id = idOf(i);
    fencer.family = "Family" + std::to_string(i);
    fencer.given = "Given";
    fencer.club = "Club " + std::to_string(club(random) % clubCount);
    if (i < fencerCount / 3) fencer.rank = i + 1;
    fencer.seed = i + 1;
    fencers.push_back(fencer);
  }
  return fencers;
}

void drawClubPoolsFirstRound(benchmark::State& state) {
  const auto fencers = field();
  for (auto _ : state) benchmark::DoNotOptimize(drawClubPools(fencers, sizes, Later::No));
}
BENCHMARK(drawClubPoolsFirstRound)->Unit(benchmark::kMillisecond);

void drawClubPoolsLaterRound(benchmark::State& state) {
  const auto fencers = field();
  for (auto _ : state) benchmark::DoNotOptimize(drawClubPools(fencers, sizes, Later::Yes));
}
BENCHMARK(drawClubPoolsLaterRound)->Unit(benchmark::kMillisecond);

// A drawn round with its `made` pools and every bout scored.
struct ScoredEvent {
  varnel::facts::FactLog log{"local.bench000"};
  std::string event = "6f1c2d3e-0000-4000-8000-000000000001";

  explicit ScoredEvent(bool storeMade) {
    const auto fencers = field();
    const std::string at = "2025-05-01T10:00:00.000Z";
    json order = json::array();
    for (const auto& fencer : fencers) {
      log.write(varnel::facts::factKeys::fencer(event, fencer.id),
                {{"given", fencer.given}, {"family", fencer.family}, {"club", fencer.club},
                 {"rank", fencer.rank ? json(*fencer.rank) : json(nullptr)}},
                at);
      log.write(varnel::facts::factKeys::present(event, fencer.id), true, at);
      order.push_back(fencer.id);
    }
    json draw = {{"id", "d0000001"}, {"sizes", sizes}, {"order", order}};
    if (storeMade) {
      const auto made = drawClubPools(fencers, sizes, Later::No);
      draw["made"] = {{"pools", made.pools}, {"moves", json::array()}, {"clashes", json::array()}};
    }
    log.write(varnel::facts::factKeys::pools(event), draw, at);
    const auto map = log.read();
    const auto round = buildPoolRound(map, event, 1, {}, nullptr);
    std::mt19937 random(5);
    for (const auto& pool : round->pools)
      for (const auto& bout : pool.bouts) {
        const int loser = static_cast<int>(random() % 5);
        const auto pair = writePoolBout(event, round->draw, bout.right.id, bout.left.id, {5, loser},
                                        random() % 2 ? Side::Right : Side::Left);
        log.write(pair.key, pair.value, at);
      }
  }
};

void buildPoolRoundAllScored(benchmark::State& state) {
  const ScoredEvent scored(state.range(0) == 1);
  const auto map = scored.log.read();
  for (auto _ : state) {
    auto round = buildPoolRound(map, scored.event, 1, {}, nullptr);
    if (!round || round->fenced != round->bouts) state.SkipWithError("the round is not fully scored");
    benchmark::DoNotOptimize(round);
  }
}
BENCHMARK(buildPoolRoundAllScored)->Arg(1)->Arg(0)->ArgName("made")->Unit(benchmark::kMillisecond);

}  // namespace
