// A batch that `write` reported as stored must survive the process being killed right after, and a
// batch must never be found in part.

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "host/store/competition_store.h"
#include "tests/host/store/store_test_support.h"

namespace varnel::store {
namespace {

using fixture::competitionId;
using fixture::must;
using varnel::testing::ScratchFolder;

constexpr int pairsPerBatch = 5;
constexpr int batchesBeforeKill = 40;

std::string keyOf(int batch, int pair) {
  return "event/E/bout/d/b" + std::to_string(batch) + ":" + std::to_string(pair);
}

// The child: writes batches until killed and reports each one on `report` once `write` returned.
[[noreturn]] void writeUntilKilled(const std::filesystem::path& dataDir, int report) {
  auto opened = openCompetitionStore(dataDir, competitionId, std::nullopt, systemRandom(), systemClock());
  if (failed(opened)) _exit(2);
  auto& store = std::get<CompetitionStore>(opened);
  for (int batch = 1;; ++batch) {
    std::vector<facts::FactPair> pairs;
    for (int pair = 0; pair < pairsPerBatch; ++pair) {
      pairs.push_back({keyOf(batch, pair), {{"hits", {5, pair}}, {"winner", 0}, {"batch", batch}}});
    }
    if (failed(store.write(pairs))) _exit(3);
    const std::string line = std::to_string(batch) + "\n";
    if (::write(report, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(4);
  }
}

TEST(StoreKill, everyReportedBatchSurvivesAKillAndNoBatchIsFoundInPart) {
  ScratchFolder directory;
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    writeUntilKilled(directory.path(), pipeEnds[1]);
  }
  close(pipeEnds[1]);

  std::string reported;
  const auto lines = [&] { return std::count(reported.begin(), reported.end(), '\n'); };
  char buffer[256];
  bool killed = false;
  for (;;) {
    const ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
    if (count <= 0) break;  // the child is gone and everything it said has been read
    reported.append(buffer, static_cast<std::size_t>(count));
    if (!killed && lines() >= batchesBeforeKill) {
      kill(child, SIGKILL);
      killed = true;
    }
  }
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped on its own: " << status;

  int lastReported = 0;
  for (std::size_t start = 0; start < reported.size();) {
    const auto end = reported.find('\n', start);
    if (end == std::string::npos) break;  // a line cut by the kill was never reported whole
    lastReported = std::stoi(reported.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_GE(lastReported, batchesBeforeKill);

  auto store = must(openCompetitionStore(directory.path(), competitionId, std::nullopt, fixture::countingRandom(1),
                                         fixture::fixedClock()));
  std::map<int, std::set<std::string>> found;  // batch number to the keys of it that were stored
  for (const auto& entry : store.log().entries()) found[entry.value->at("batch").get<int>()].insert(entry.key);
  for (int batch = 1; batch <= lastReported; ++batch) {
    EXPECT_EQ(found[batch].size(), static_cast<std::size_t>(pairsPerBatch)) << "reported batch " << batch;
  }
  for (const auto& [batch, keys] : found) {
    // A batch that was being written at the kill may be there or not, but only whole.
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(pairsPerBatch)) << "batch " << batch;
    EXPECT_LE(batch, lastReported + 1);
  }
}

}  // namespace
}  // namespace varnel::store
