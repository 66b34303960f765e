// The event page's acts as an organiser waits for them, on the 300-fencer event fenced through
// pools, an 80% cut and a tableau in a competition log of about 19 700 entries, and again with
// another event's 100 740-entry log beside it (the cost must not follow the other event):
//   - one `here` act: read, its batch built, stored durably, the changed parts serialised (the
//     page sends the versions it holds, so only those parts are built into the answer); beside
//     one durable commit of two rows in the same file, the floor of any write;
//   - the whole view as event_view answers a page that holds nothing, with its size in bytes;
//   - a pools section's texts before the draw of 300 present fencers, beside deriving that event.
// The act is a late fencer checking in and out: entered but in no draw, so each act changes
// the fencers part and nothing else.

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/competition_logs.h"
#include "bench/support/durable_commit.h"
#include "host/store/competition_store.h"
#include "host/store/entry_database.h"
#include "host/store/event_commands.h"
#include "core/views/pools_screen.h"
#include "core/views/view_parts.h"
#include "tests/support/scratch_folder.h"

namespace varnel::store {
namespace {

using nlohmann::json;

constexpr const char* competitionId = "0b5e8f2c-1d2a-4c3b-9e4f-5a6b7c8d9e0f";
const std::string lateFencer = "f301";

std::string text(const bridge::Answer& answer) {
  return answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// A store of `entries` on disk, opened as the page's store_open opens it, with the late fencer.
class OpenStore {
 public:
  explicit OpenStore(const std::vector<facts::LogEntry>& entries) {
    auto database = openEntryDatabase(folder_.path(), competitionId);
    if (auto* failure = std::get_if<Failure>(&database)) throw std::runtime_error(failure->text);
    if (failed(std::get<EntryDatabase>(database).add(entries))) throw std::runtime_error("could not fill the store");
    auto opened = openCompetitionStore(folder_.path(), competitionId, std::nullopt, systemRandom(), systemClock());
    if (auto* failure = std::get_if<Failure>(&opened)) throw std::runtime_error(failure->text);
    store_.emplace(std::move(std::get<CompetitionStore>(opened)));
    const std::vector<facts::FactPair> late{
        {facts::factKeys::fencer(bench::benchEvent(), lateFencer), {{"given", "Ann"}, {"family", "Late"}, {"club", "Nord"}}}};
    if (failed(store_->write(late))) throw std::runtime_error("could not enter the late fencer");
  }

  CompetitionStore& store() { return *store_; }

 private:
  testing::ScratchFolder folder_{"event-bench"};
  std::optional<CompetitionStore> store_;
};

PartVersions versionsOf(const bridge::Answer& answer) {
  PartVersions versions;
  for (const auto& [name, part] : answer.at("parts").items()) versions[name] = part.at("version").get<std::string>();
  return versions;
}

void hereAct(benchmark::State& state, const std::vector<facts::LogEntry>& entries) {
  OpenStore open(entries);
  const EventActHooks hooks{systemRandom(), nullptr, nullptr, systemClock(), nullptr};
  EventMemo memo;
  // The page holds every part, as it does after loading.
  auto versions = versionsOf(eventViewAnswer(open.store(), bench::benchEvent(), {}, memo));
  bool here = true;
  double answerBytes = 0;
  for (auto _ : state) {
    const json act{{"act", "here"}, {"fencer", lateFencer}, {"here", here}};
    here = !here;
    auto outcome = eventActOutcome(open.store(), bench::benchEvent(), act, versions, hooks, memo);
    if (auto* refusal = std::get_if<bridge::Refusal>(&outcome)) {
      state.SkipWithError(refusal->text.c_str());
      break;
    }
    const auto& answer = std::get<bridge::Answer>(outcome);
    const auto sent = text(answer);
    answerBytes = static_cast<double>(sent.size());
    for (auto& [name, version] : versionsOf(answer)) versions[name] = version;
  }
  state.counters["answer_bytes"] = answerBytes;
  state.counters["log_entries"] = static_cast<double>(open.store().log().entries().size());
}

void BM_EventActHere19700(benchmark::State& state) { hereAct(state, bench::fencedEntries()); }
void BM_EventActHere100740(benchmark::State& state) { hereAct(state, bench::grownCompetition()); }
BENCHMARK(BM_EventActHere19700)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_EventActHere100740)->Unit(benchmark::kMillisecond)->MinTime(2);

// The floor beside it, by CPU time as the act is measured.
void BM_DurableCommitOf2Rows(benchmark::State& state) { bench::durableCommitsOf2Rows(state); }
BENCHMARK(BM_DurableCommitOf2Rows)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_EventViewWhole19700(benchmark::State& state) {
  OpenStore open(bench::fencedEntries());
  double bytes = 0;
  for (auto _ : state) {
    EventMemo memo;  // a page that holds nothing, in a program that has answered nothing yet
    const auto sent = text(eventViewAnswer(open.store(), bench::benchEvent(), {}, memo));
    bytes = static_cast<double>(sent.size());
  }
  state.counters["view_bytes"] = bytes;
}
BENCHMARK(BM_EventViewWhole19700)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace varnel::store

namespace varnel::store {
namespace {

// Where an act's time goes: deriving the event, and building and hashing every part.
void BM_DeriveEvent19700(benchmark::State& state) {
  OpenStore open(bench::fencedEntries());
  for (auto _ : state) benchmark::DoNotOptimize(engine::deriveEvent(open.store().log().map(), bench::benchEvent()));
}
BENCHMARK(BM_DeriveEvent19700)->Unit(benchmark::kMillisecond)->MinTime(1);

void BM_BuildAndHashEveryPart19700(benchmark::State& state) {
  OpenStore open(bench::fencedEntries());
  const auto& map = open.store().log().map();
  const auto derived = engine::deriveEvent(map, bench::benchEvent());
  for (auto _ : state)
    for (const auto& part : views::viewParts(derived, map)) benchmark::DoNotOptimize(views::partVersion(part.value));
}
BENCHMARK(BM_BuildAndHashEveryPart19700)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace
}  // namespace varnel::store

namespace varnel::store {
namespace {

// A pools section's texts are built with every answer that holds the stage; before the draw they
// seed the 300 present fencers to count them. Beside deriving that same event, the floor of any
// answer.
const facts::FactLog& enteredLog() {
  static const auto competition = [] {
    engine::testing::Competition entered(12);
    engine::testing::EventRun run(entered, bench::benchEvent());
    run.enter(1, bench::benchFencers, 120, 40);
    run.format("fie_cut");
    return entered;
  }();
  return competition.log();
}

void BM_PoolsScreenBeforeTheDraw300(benchmark::State& state) {
  const auto map = enteredLog().read();
  const auto derived = engine::deriveEvent(map, bench::benchEvent());
  for (auto _ : state) benchmark::DoNotOptimize(views::poolsScreenJson(derived, map, derived.stages.front()));
}
BENCHMARK(BM_PoolsScreenBeforeTheDraw300)->Unit(benchmark::kMillisecond)->MinTime(1);

void BM_DeriveEventBeforeTheDraw300(benchmark::State& state) {
  const auto map = enteredLog().read();
  for (auto _ : state) benchmark::DoNotOptimize(engine::deriveEvent(map, bench::benchEvent()));
}
BENCHMARK(BM_DeriveEventBeforeTheDraw300)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace
}  // namespace varnel::store
