// Serve mode as the organiser runs it: the real program in a child process, driven over HTTP as
// a page drives it. Reported as counters (the iteration's time is only how long it waited):
//   - resident memory idle, with the benchmark competition open (about 19 700 entries) once an
//     exchange has passed, and after the 300-fencer event's view was read;
//   - the CPU the whole process spends every 3 s (one exchange) while the 100 740-entry store
//     stays open and nothing happens.
// VARNEL_PROGRAM=PATH measures another build of the program with the same data.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "bench/support/competition_logs.h"
#include "bench/support/stored_competition.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/serve_program.h"

namespace varnel::bench {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

std::filesystem::path programPath() {
  if (const char* other = std::getenv("VARNEL_PROGRAM"); other != nullptr && *other != '\0') return other;
  return std::filesystem::path(VARNEL_BINARY_DIR) / "bin" / "varnel";
}

// A data folder with the competition of `entries`, and the program serving it.
class ServedCompetition {
 public:
  explicit ServedCompetition(const std::vector<facts::LogEntry>& entries)
      : program_((fillStore(folder_.path(), entries), programPath()), folder_.path()),
        client_("127.0.0.1", program_.port()) {
    if (program_.port() == 0) throw std::runtime_error("the program did not serve");
    client_.set_read_timeout(120s);
    // The page carries this run's secret; every command must present it.
    const auto page = client_.Get("/");
    std::smatch match;
    if (!page || !std::regex_search(page->body, match, std::regex(R"(name="varnel-secret" content="([0-9a-f]+)\")"))) {
      throw std::runtime_error("the served page has no secret");
    }
    secret_ = match[1];
  }

  json call(const std::string& command, const json& args) {
    const auto answer = client_.Post("/bridge/" + command, {{"x-varnel-secret", secret_}}, args.dump(), "application/json");
    if (!answer || answer->status != 200) {
      throw std::runtime_error(command + " failed: " + (answer ? answer->body : httplib::to_string(answer.error())));
    }
    return json::parse(answer->body);
  }

  std::int64_t open() { return call("store_open", {{"competition", storedCompetitionId}})["handle"].get<std::int64_t>(); }

  double megabytes(const std::string& field) const {
    return static_cast<double>(program_.statusBytes(field).value_or(0)) / (1024.0 * 1024.0);
  }

  // CPU time of every thread of the program so far.
  std::chrono::nanoseconds cpuTime() const {
    std::chrono::nanoseconds total{0};
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(program_.pid()) + "/task")) {
      std::ifstream schedstat(task.path() / "schedstat");
      long long onCpu = 0;
      if (schedstat >> onCpu) total += std::chrono::nanoseconds(onCpu);
    }
    return total;
  }

 private:
  testing::ScratchFolder folder_{"bench-serve"};
  testing::ServeProgram program_;
  httplib::Client client_;
  std::string secret_;
};

void BM_ServeMemoryWith19700Entries(benchmark::State& state) {
  const auto entries = fencedEntries();
  for (auto _ : state) {
    ServedCompetition served(entries);
    std::this_thread::sleep_for(1s);
    state.counters["idle_rss_mb"] = served.megabytes("VmRSS");
    const auto handle = served.open();
    // The exchange that follows opening has passed, and one of the 3-second ones.
    std::this_thread::sleep_for(4s);
    state.counters["open_rss_mb"] = served.megabytes("VmRSS");
    const auto view = served.call("event_view", {{"handle", handle}, {"event", benchEvent()}});
    benchmark::DoNotOptimize(view);
    std::this_thread::sleep_for(3s);
    state.counters["viewed_rss_mb"] = served.megabytes("VmRSS");
    state.counters["peak_rss_mb"] = served.megabytes("VmHWM");
    state.counters["log_entries"] = static_cast<double>(entries.size());
  }
}
BENCHMARK(BM_ServeMemoryWith19700Entries)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_ServeIdleCpuWith100740Entries(benchmark::State& state) {
  ServedCompetition served(grownCompetition());
  served.open();
  std::this_thread::sleep_for(2s);
  for (auto _ : state) {
    const auto before = served.cpuTime();
    std::this_thread::sleep_for(9s);
    const auto spent = served.cpuTime() - before;
    state.counters["cpu_ms_per_3s"] = std::chrono::duration<double, std::milli>(spent).count() / 3.0;
  }
}
BENCHMARK(BM_ServeIdleCpuWith100740Entries)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace varnel::bench
