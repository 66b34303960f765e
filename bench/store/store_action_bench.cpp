// What an organiser waits for, through the dispatcher as a page's command would go (no HTTP): two
// facts written and the event's view read back, on the 300-fencer event in a competition log of
// about 19 700 entries and of 100 740 (another event's late-day log beside it); each beside one
// durable commit of two rows, the floor of any write. Also: opening the 100 740-entry store beside
// a raw read of the same rows, and the memory each stored entry costs.

#include <benchmark/benchmark.h>

#include <mimalloc.h>
#include <sqlite3.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "bench/support/competition_logs.h"
#include "bench/support/durable_commit.h"
#include "bench/support/stored_competition.h"
#include "core/facts/fact_keys.h"
#include "host/bridge/dispatcher.h"
#include "host/store/competition_store.h"
#include "host/store/local_lists.h"
#include "host/store/local_records.h"
#include "host/sync/log_transport.h"
#include "host/sync/sync_commands.h"

namespace varnel::store {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

constexpr const char* competitionId = bench::storedCompetitionId;
using bench::fillStore;

// The program's page commands on their own domain thread, with the store of `entries` open.
class Program {
 public:
  explicit Program(const std::vector<facts::LogEntry>& entries) {
    fillStore(directory_.path(), entries);
    bridge::CommandTable table;
    sync::addSyncCommands(table, StoreSettings{directory_.path()},
                          sync::SyncSettings{sync::deviceOrOnline(directory_.path())}, link_);
    dispatcher_ = std::make_unique<bridge::Dispatcher>(std::move(table));
    onDomain_.emplace(link_->attach(*dispatcher_));
    handle_ = answer("store_open", {{"competition", competitionId}})["handle"].get<StoreHandle>();
  }

  bridge::Answer answer(const std::string& command, json args) {
    std::promise<bridge::Outcome> promise;
    auto future = promise.get_future();
    dispatcher_->post(command, std::move(args), [&promise](bridge::Outcome outcome) { promise.set_value(outcome); });
    auto outcome = future.get();
    if (auto* refusal = std::get_if<bridge::Refusal>(&outcome)) throw std::runtime_error(refusal->text);
    return std::get<bridge::Answer>(std::move(outcome));
  }

  StoreHandle handle() const { return handle_; }

 private:
  testing::ScratchFolder directory_;
  std::shared_ptr<sync::DomainLink> link_ = std::make_shared<sync::DomainLink>();
  std::unique_ptr<bridge::Dispatcher> dispatcher_;
  std::optional<sync::DomainLink::Attachment> onDomain_;
  StoreHandle handle_ = 0;
};

// Two fencers checked in or out: the smallest real change to the event.
json twoFacts(std::int64_t number) {
  const bool present = number % 2 == 0;
  return json::array({{{"key", facts::factKeys::present(bench::benchEvent(), engine::testing::fencerId(1))}, {"value", present}},
                      {{"key", facts::factKeys::present(bench::benchEvent(), engine::testing::fencerId(2))}, {"value", present}}});
}

void writeAndView(benchmark::State& state, const std::vector<facts::LogEntry>& entries) {
  Program program(entries);
  state.counters["log_entries"] = static_cast<double>(entries.size());
  std::int64_t number = 0;
  for (auto _ : state) {
    program.answer("store_write", {{"handle", program.handle()}, {"batch", twoFacts(number++)}});
    auto view = program.answer("event_view", {{"handle", program.handle()}, {"event", bench::benchEvent()}});
    benchmark::DoNotOptimize(view.dump());
  }
}

void writeOnly(benchmark::State& state, const std::vector<facts::LogEntry>& entries) {
  Program program(entries);
  state.counters["log_entries"] = static_cast<double>(entries.size());
  std::int64_t number = 0;
  for (auto _ : state) program.answer("store_write", {{"handle", program.handle()}, {"batch", twoFacts(number++)}});
}

void BM_ActionWrite2AndView19700(benchmark::State& state) { writeAndView(state, bench::fencedEntries()); }
void BM_ActionWrite2AndView100740(benchmark::State& state) { writeAndView(state, bench::grownCompetition()); }
void BM_StoreWrite2Into19700(benchmark::State& state) { writeOnly(state, bench::fencedEntries()); }
void BM_StoreWrite2Into100740(benchmark::State& state) { writeOnly(state, bench::grownCompetition()); }
BENCHMARK(BM_ActionWrite2AndView19700)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_ActionWrite2AndView100740)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_StoreWrite2Into19700)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
BENCHMARK(BM_StoreWrite2Into100740)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

// The floor, by wall-clock time as the writes beside it are measured.
void BM_DurableCommitOf2Rows(benchmark::State& state) { bench::durableCommitsOf2Rows(state); }
BENCHMARK(BM_DurableCommitOf2Rows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

// Opening, beside reading the same rows raw: every text of every row, nothing built from them.
class GrownStore {
 public:
  GrownStore() { fillStore(directory_.path(), bench::grownCompetition()); }
  const std::filesystem::path& dataDir() const { return directory_.path(); }
  std::filesystem::path file() const { return entryDatabaseFile(directory_.path(), competitionId); }

 private:
  testing::ScratchFolder directory_;
};

const GrownStore& grownStore() {
  static const GrownStore store;
  return store;
}

// The bytes of every block in use in this thread's heap, as the allocator rounds them.
std::size_t heapBytesInUse() {
  std::size_t bytes = 0;
  mi_heap_visit_blocks(
      mi_heap_get_default(), true,
      [](const mi_heap_t*, const mi_heap_area_t*, void* block, std::size_t size, void* total) {
        if (block != nullptr) *static_cast<std::size_t*>(total) += size;
        return true;
      },
      &bytes);
  return bytes;
}

void BM_OpenStoreOf100740Entries(benchmark::State& state) {
  const auto& grown = grownStore();
  double bytesPerEntry = 0;
  for (auto _ : state) {
    // Counting the heap walks every free list: it stays outside the time measured.
    state.PauseTiming();
    const auto before = heapBytesInUse();
    state.ResumeTiming();
    auto opened = openCompetitionStore(grown.dataDir(), competitionId, std::nullopt, systemRandom(), systemClock());
    state.PauseTiming();
    if (auto* failure = std::get_if<Failure>(&opened)) throw std::runtime_error(failure->text);
    const auto& store = std::get<CompetitionStore>(opened);
    const auto entries = store.log().entries().size();
    bytesPerEntry = static_cast<double>(heapBytesInUse() - before) / static_cast<double>(entries);
    opened = Failure{};
    state.ResumeTiming();
  }
  state.counters["bytes_per_entry"] = bytesPerEntry;
}
BENCHMARK(BM_OpenStoreOf100740Entries)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_RawSqliteReadOf100740Rows(benchmark::State& state) {
  const auto file = grownStore().file();
  for (auto _ : state) {
    sqlite3* connection = nullptr;
    sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection, "SELECT id, key, value, replaces, at FROM entries ORDER BY id", -1, &statement,
                       nullptr);
    std::size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int column = 0; column < 5; ++column) {
        benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
        bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
      }
    }
    sqlite3_finalize(statement);
    sqlite3_close(connection);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_RawSqliteReadOf100740Rows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace varnel::store
