// varnel-cli's log subcommands, run as built.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "tests/host/store/store_test_support.h"

namespace varnel::store {
namespace {

using varnel::testing::ScratchFolder;

struct Run {
  int exitCode;
  std::string out;
};

// Runs the tool through the shell (for the redirections); stderr is dropped.
Run runCli(const std::string& arguments) {
  const std::string command = std::string(VARNEL_BINARY_DIR) + "/bin/varnel-cli " + arguments + " 2>/dev/null";
  Run run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer;
  for (std::size_t count; (count = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) run.out.append(buffer.data(), count);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

void writeFile(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

const std::string first = R"({"id":"b.2/000001","key":"event/E/present/f1","value":false,"replaces":[],"at":"t2"})";
const std::string second = R"({"id":"a.1/000001","key":"event/E/present/f1","value":true,"replaces":[],"at":"t1"})";
const std::string third =
    R"({"id":"a.1/000002","key":"event/E/present/f1","value":null,"replaces":["a.1/000001","b.2/000001"],"at":"t3"})";

TEST(StoreCli, loadsAllLinesOrNoneAndDumpsInIdOrder) {
  ScratchFolder directory;
  const auto database = (directory.path() / "log.sqlite").string();
  const auto good = directory.path() / "good.jsonl";
  const auto bad = directory.path() / "bad.jsonl";
  writeFile(good, first + "\n\n" + second + "\n");
  writeFile(bad, third + "\n{\"id\": 3}\n");

  EXPECT_EQ(runCli("log load " + database + " < " + good.string()).exitCode, 0);
  EXPECT_EQ(runCli("log load " + database + " < " + good.string()).out, "0 of 2 entries were new\n");
  // The bad file's first line is a good entry: it must not be written either.
  EXPECT_EQ(runCli("log load " + database + " < " + bad.string()).exitCode, 1);
  const auto dumped = runCli("log dump " + database);
  EXPECT_EQ(dumped.exitCode, 0);
  EXPECT_EQ(dumped.out, second + "\n" + first + "\n");

  EXPECT_EQ(runCli("log dump " + (directory.path() / "missing.sqlite").string()).exitCode, 1);
  EXPECT_EQ(runCli("log copy " + database).exitCode, 2);
}

TEST(StoreCli, printsEachKeysHeads) {
  ScratchFolder directory;
  const auto log = directory.path() / "log.jsonl";
  writeFile(log, first + "\n" + second + "\n");
  auto printed = runCli("facts " + log.string());
  ASSERT_EQ(printed.exitCode, 0);
  EXPECT_EQ(nlohmann::json::parse(printed.out),
            nlohmann::json::parse(R"({"event/E/present/f1": [)" + second + "," + first + "]}"));

  writeFile(log, first + "\n" + second + "\n" + third + "\n");
  printed = runCli("facts " + log.string());
  EXPECT_EQ(nlohmann::json::parse(printed.out), nlohmann::json::parse(R"({"event/E/present/f1": [)" + third + "]}"));
  EXPECT_EQ(runCli("facts " + (directory.path() / "missing.jsonl").string()).exitCode, 1);
}

// One act run on a log file as the page's command runs it: stored, and its answer printed.
TEST(StoreCli, actStoresTheBatchAndPrintsTheAnswer) {
  ScratchFolder directory;
  const auto database = (directory.path() / "log.sqlite").string();
  const auto log = directory.path() / "log.jsonl";
  writeFile(log, R"({"id":"a.1/000001","key":"event/E/fencer/f1","value":{"family":"One"},"replaces":[],"at":"t1"})"
                 "\n"
                 R"({"id":"a.1/000002","key":"event/E/fencer/f2","value":{"family":"Two"},"replaces":[],"at":"t1"})"
                 "\n");
  ASSERT_EQ(runCli("log load " + database + " < " + log.string()).exitCode, 0);

  const auto acted = runCli("act --db " + database + " --event E '{\"act\":\"everyone_here\"}'");
  ASSERT_EQ(acted.exitCode, 0);
  const auto answer = nlohmann::json::parse(acted.out);
  EXPECT_EQ(answer["undo"]["pairs"].size(), 2u);
  EXPECT_EQ(answer["undo"]["label"]["key"], "undo_check_in");
  EXPECT_EQ(answer["parts"]["fencers"]["value"]["fencers"][0]["present"], true);

  const auto lines = [&] {
    const auto dumped = runCli("log dump " + database).out;
    return std::count(dumped.begin(), dumped.end(), '\n');
  };
  EXPECT_EQ(lines(), 4);
  // Refused: nothing more stored.
  EXPECT_EQ(runCli("act --db " + database + " --event E '{\"act\":\"fencer_remove\",\"fencer\":\"f9\"}'").exitCode, 1);
  EXPECT_EQ(runCli("act --db " + database + " --event E 'not json'").exitCode, 2);
  EXPECT_EQ(runCli("act --db " + (directory.path() / "missing.sqlite").string() + " --event E '{\"act\":\"nobody_here\"}'")
                .exitCode,
            1);
  EXPECT_EQ(lines(), 4);
}

}  // namespace
}  // namespace varnel::store
