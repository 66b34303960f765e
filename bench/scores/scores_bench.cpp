// One pool score typed on the sheet as an organiser waits for it, on the 300-fencer event fenced
// through pools, an 80% cut and a tableau (about 19 700 log entries): the two boxes read and
// checked, the bout stored durably, the changed parts serialised for a page that holds every part.
// Beside it, in the same run, one durable commit of two rows in a file of the same log: the floor
// of any write. The score typed swings between two losing counts, so the winner stays and every
// act writes a new value.

#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/competition_logs.h"
#include "host/store/competition_store.h"
#include "host/store/entry_database.h"
#include "host/store/event_commands.h"
#include "tests/support/scratch_folder.h"

namespace varnel::store {
namespace {

using nlohmann::json;

constexpr const char* competitionId = "7c1d2e3f-4a5b-4c6d-8e7f-9a0b1c2d3e4f";

class OpenStore {
 public:
  OpenStore() {
    auto database = openEntryDatabase(folder_.path(), competitionId);
    if (auto* failure = std::get_if<Failure>(&database)) throw std::runtime_error(failure->text);
    if (failed(std::get<EntryDatabase>(database).add(bench::fencedEntries())))
      throw std::runtime_error("could not fill the store");
    auto opened = openCompetitionStore(folder_.path(), competitionId, std::nullopt, systemRandom(), systemClock());
    if (auto* failure = std::get_if<Failure>(&opened)) throw std::runtime_error(failure->text);
    store_.emplace(std::move(std::get<CompetitionStore>(opened)));
  }

  CompetitionStore& store() { return *store_; }
  const std::filesystem::path& folder() const { return folder_.path(); }

 private:
  testing::ScratchFolder folder_{"scores-bench"};
  std::optional<CompetitionStore> store_;
};

PartVersions versionsOf(const bridge::Answer& answer) {
  PartVersions versions;
  for (const auto& [name, part] : answer.at("parts").items()) versions[name] = part.at("version").get<std::string>();
  return versions;
}

// The first pool's first bout, as the sheet would send it: the winner's box and the loser's.
struct TypedBout {
  std::string key;
  engine::Side winner = engine::Side::Right;
};

TypedBout firstBout(CompetitionStore& store) {
  const auto derived = engine::deriveEvent(store.log().map(), bench::benchEvent());
  for (const auto& stage : derived.stages)
    if (stage.drawn)
      for (const auto& bout : stage.drawn->pools.at(0).bouts)
        if (bout.result && !bout.annulled) return {bout.key, bout.result->winner};
  throw std::logic_error("the benchmark's event has no scored pool bout");
}

void BM_ScoreTyped19700(benchmark::State& state) {
  OpenStore open;
  EventActHooks hooks;
  hooks.random = systemRandom();
  EventMemo memo;
  auto versions = versionsOf(eventViewAnswer(open.store(), bench::benchEvent(), {}, memo));
  const auto bout = firstBout(open.store());
  int loser = 1;
  double answerBytes = 0;
  for (auto _ : state) {
    loser = loser == 1 ? 2 : 1;
    const auto lost = "D" + std::to_string(loser);
    const bool right = bout.winner == engine::Side::Right;
    const json act{{"act", "bout_boxes"}, {"bout", bout.key}, {"right", right ? "V" : lost}, {"left", right ? lost : "V"}};
    auto outcome = eventActOutcome(open.store(), bench::benchEvent(), act, versions, hooks, memo);
    if (auto* refusal = std::get_if<bridge::Refusal>(&outcome)) {
      state.SkipWithError(refusal->text.c_str());
      break;
    }
    const auto& answer = std::get<bridge::Answer>(outcome);
    if (answer.contains("problem") || answer.contains("refused")) {
      state.SkipWithError("the score was not taken");
      break;
    }
    answerBytes = static_cast<double>(answer.dump().size());
    for (auto& [name, version] : versionsOf(answer)) versions[name] = version;
  }
  state.counters["answer_bytes"] = answerBytes;
}
BENCHMARK(BM_ScoreTyped19700)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_DurableCommitOf2RowsBesideScores(benchmark::State& state) {
  OpenStore open;
  auto database = std::get<EntryDatabase>(openEntryDatabase(open.folder(), competitionId));
  std::int64_t number = 0;
  for (auto _ : state) {
    std::vector<facts::LogEntry> rows;
    for (int row = 0; row < 2; ++row)
      rows.push_back({"local.floor000/" + std::to_string(number++), "event/e/present/f" + std::to_string(row), true, {},
                      "2025-05-01T10:00:00.000Z"});
    if (failed(database.add(rows))) state.SkipWithError("the commit failed");
  }
}
BENCHMARK(BM_DurableCommitOf2RowsBesideScores)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
}  // namespace varnel::store
