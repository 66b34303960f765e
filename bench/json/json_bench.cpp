// What bounding the nesting of outside JSON costs: a log answer of 10 000 versions (about 1.3 MB,
// the size of a busy day's first exchange) parsed as before, with the bound, and item by item as
// the exchange reads it.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "core/json/bounded_json.h"

namespace {

using nlohmann::json;

std::string logAnswer() {
  json entries = json::array();
  for (int place = 0; place < 10'000; ++place) {
    const auto id = "acc.1a2b3c4d/" + std::to_string(100'000 + place).substr(1);
    json value = place % 3 == 0 ? json{{"given", "Given \"[{" + std::to_string(place)}, {"family", "FAMILY"}, {"club", "Club"},
                                       {"nation", "GBR"}, {"rank", place % 300}}
                 : place % 3 == 1 ? json{{"hits", {5, place % 5}}, {"winner", 0}}
                                  : json(place % 2 == 0);
    entries.push_back({{"id", id}, {"key", "event/e1/fencer/f" + std::to_string(place)}, {"value", std::move(value)},
                       {"replaces", json::array()}, {"at", "2026-03-01T10:00:00.000Z"}});
  }
  return json{{"entries", std::move(entries)}, {"next", 10'000}, {"refused", json::array()}}.dump();
}

const std::string& answerText() {
  static const std::string text = logAnswer();
  return text;
}

void BM_ParseLogAnswerUnbounded(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(json::parse(answerText(), nullptr, false));
}
void BM_ParseLogAnswerBounded(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(varnel::bounded::parse(answerText()));
}
void BM_ParseLogAnswerItemByItem(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(varnel::bounded::parseItems(answerText(), 3));
}
BENCHMARK(BM_ParseLogAnswerUnbounded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseLogAnswerBounded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseLogAnswerItemByItem)->Unit(benchmark::kMillisecond);

}  // namespace
