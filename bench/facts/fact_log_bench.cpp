// Reading and merging a competition log of 100 000 versions: a day of four events typed on
// three devices, with most keys written once, some several times and a few in conflict.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/facts/fact_keys.h"
#include "core/facts/fact_log.h"
#include "core/facts/read_fact.h"

namespace {

using varnel::facts::FactLog;
using varnel::facts::LogEntry;
using nlohmann::json;
namespace factKeys = varnel::facts::factKeys;

constexpr std::size_t logSize = 100'000;

std::string hexId(std::mt19937& random) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(random()));
  return text;
}

json valueFor(std::string_view key, std::mt19937& random) {
  if (key.find("/fencer/") != std::string_view::npos) {
    return {{"given", "Given" + std::to_string(random() % 1000)}, {"family", "FAMILY"}, {"club", "Club"},
            {"nation", "GBR"}, {"licence", std::to_string(random() % 100000)}, {"rank", random() % 300 + 1}};
  }
  if (key.find("/present/") != std::string_view::npos) return random() % 4 != 0;
  if (key.find("/where/") != std::string_view::npos) {
    return {{"piste", std::to_string(random() % 12 + 1)}, {"referee", "Referee"}, {"official", ""}};
  }
  return {{"hits", {5, random() % 5}}, {"winner", 0}};
}

std::vector<LogEntry> competitionLog() {
  std::mt19937 random(20250301);
  const std::vector<std::string> devices{"acct.aaaa0001", "acct.bbbb0002", "local.cccc0003"};
  std::vector<unsigned> counters(devices.size(), 0);
  std::vector<std::string> events;
  for (int i = 0; i < 4; ++i) events.push_back("event-" + hexId(random));

  struct Key {
    std::string key;
    std::vector<std::string> versions;
  };
  std::vector<Key> keys;
  std::vector<LogEntry> entries;
  entries.reserve(logSize);

  const auto nextId = [&](std::size_t device) {
    char sequence[16];
    std::snprintf(sequence, sizeof sequence, "%06u", ++counters[device]);
    return devices[device] + "/" + sequence;
  };
  const auto newKey = [&]() {
    const auto& event = events[random() % events.size()];
    const auto draw = "d" + std::to_string(random() % 6);
    switch (random() % 4) {
      case 0: return factKeys::fencer(event, hexId(random));
      case 1: return factKeys::present(event, hexId(random));
      case 2: return factKeys::where(event, "pool/" + draw + "/" + std::to_string(random() % 40 + 1));
      default: return factKeys::bout(event, draw, hexId(random), hexId(random));
    }
  };

  while (entries.size() < logSize) {
    const auto roll = random() % 100;
    const auto device = static_cast<std::size_t>(random() % devices.size());
    if (roll < 70 || keys.size() < 10) {
      keys.push_back({newKey(), {}});
      auto& key = keys.back();
      key.versions.push_back(nextId(device));
      entries.push_back({key.versions.back(), key.key, valueFor(key.key, random), {}, "2025-03-01T09:30:00.000Z"});
      continue;
    }
    auto& key = keys[random() % keys.size()];
    // A new version replaces the newest; now and then one replaces the one before it, as a
    // device that had not yet received the newest would, and the key is in conflict.
    const bool concurrent = roll >= 98 && key.versions.size() >= 2;
    const auto& replaced = concurrent ? key.versions[key.versions.size() - 2] : key.versions.back();
    LogEntry entry{nextId(device), key.key, valueFor(key.key, random), {replaced}, "2025-03-01T10:30:00.000Z"};
    key.versions.push_back(entry.id);
    entries.push_back(std::move(entry));
  }
  return entries;
}

const std::vector<LogEntry>& sharedLog() {
  static const std::vector<LogEntry> entries = competitionLog();
  return entries;
}

void factLogRead(benchmark::State& state) {
  FactLog log("acct.dddd0004");
  log.merge(sharedLog());
  std::size_t conflicts = 0;
  for (auto _ : state) {
    const auto map = log.read();
    benchmark::DoNotOptimize(map.size());
    state.PauseTiming();
    conflicts = 0;
    for (const auto& key : map) conflicts += key.inConflict();
    state.ResumeTiming();
  }
  state.counters["keys"] = static_cast<double>(log.read().size());
  state.counters["conflicts"] = static_cast<double>(conflicts);
}
BENCHMARK(factLogRead)->Unit(benchmark::kMillisecond);

void factLogMerge(benchmark::State& state) {
  for (auto _ : state) {
    FactLog log("acct.dddd0004");
    benchmark::DoNotOptimize(log.merge(sharedLog()).size());
    state.PauseTiming();
    { FactLog released = std::move(log); }
    state.ResumeTiming();
  }
}
BENCHMARK(factLogMerge)->Unit(benchmark::kMillisecond);

// Each opening receives the whole log again from the service; all of it is already held.
void factLogMergeHeld(benchmark::State& state) {
  FactLog log("acct.dddd0004");
  log.merge(sharedLog());
  for (auto _ : state) benchmark::DoNotOptimize(log.merge(sharedLog()).size());
}
BENCHMARK(factLogMergeHeld)->Unit(benchmark::kMillisecond);

// One organiser action on a full log: the write, then the fresh read the page asks for.
void factLogWriteThenRead(benchmark::State& state) {
  FactLog log("acct.dddd0004");
  log.merge(sharedLog());
  const auto key = sharedLog()[logSize / 2].key;
  for (auto _ : state) {
    log.write(key, true, "2025-03-01T11:00:00.000Z");
    const auto map = log.read();
    benchmark::DoNotOptimize(varnel::facts::readFact(map, key));
  }
}
BENCHMARK(factLogWriteThenRead)->Unit(benchmark::kMillisecond);

}  // namespace
