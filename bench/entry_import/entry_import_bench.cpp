// A national ranking list of 5 000 fencers brought into an event that already has 1 000: the
// organiser waits for the file to be read and compared with every entered fencer.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/engine/import/entry_import.h"

namespace {

using namespace varnel::engine;

constexpr int listSize = 5000;
constexpr int enteredCount = 1000;
constexpr int clubCount = 180;

std::string clubOf(int i) { return "Cercle d'escrime n\u00B0" + std::to_string(i % clubCount); }

// Family, given, club, licence and rank, as a spreadsheet saves them: every fifth fencer has no
// licence, and accented names make the case-free keys work.
std::string rankingList() {
  std::string text = "\xEF\xBB\xBFNom;Pr\u00E9nom;Club;Licence;Classement\r\n";
  for (int i = 0; i < listSize; ++i) {
    text += "LEF\u00C8VRE-" + std::to_string(i) + ";Cl\u00E9mence;" + clubOf(i) + ";" +
            (i % 5 == 0 ? std::string() : "L" + std::to_string(100000 + i)) + ";" + std::to_string(i + 1) + "\r\n";
  }
  return text;
}

// The first thousand of the list already entered: a third unchanged, a third with another rank,
// a third typed by hand without licence and in other case (updates and doubtful ones).
std::vector<EventFencer> enteredFencers(const std::vector<ImportedEntry>& list) {
  std::vector<EventFencer> fencers;
  for (int i = 0; i < enteredCount; ++i) {
    EventFencer fencer;
    static_cast<FencerRecord&>(fencer) = list[static_cast<std::size_t>(i)];
    fencer.id = std::to_string(10000000 + i);
    if (i % 3 == 1) fencer.rank = *fencer.rank + 1;
    if (i % 3 == 2) {
      fencer.licence.clear();
      fencer.given = "CL\u00C9MENCE";
      fencer.club = "Another club";
    }
    fencers.push_back(std::move(fencer));
  }
  return fencers;
}

void BM_ReadAndMerge5000Into1000(benchmark::State& state) {
  const auto text = rankingList();
  const auto entered = enteredFencers(readEntries(text));
  for (auto _ : state) {
    const auto merge = mergeEntries(entered, readEntries(text), false);
    benchmark::DoNotOptimize(merge);
  }
}
BENCHMARK(BM_ReadAndMerge5000Into1000)->Unit(benchmark::kMillisecond);

void BM_Read5000(benchmark::State& state) {
  const auto text = rankingList();
  for (auto _ : state) benchmark::DoNotOptimize(readEntries(text));
}
BENCHMARK(BM_Read5000)->Unit(benchmark::kMillisecond);

void BM_Merge5000Into1000(benchmark::State& state) {
  const auto list = readEntries(rankingList());
  const auto entered = enteredFencers(list);
  for (auto _ : state) benchmark::DoNotOptimize(mergeEntries(entered, list, false));
}
BENCHMARK(BM_Merge5000Into1000)->Unit(benchmark::kMillisecond);

}  // namespace
