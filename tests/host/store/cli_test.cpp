// varnel-cli's log subcommands, run as built.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "tests/host/store/store_test_support.h"

namespace varnel::store {
namespace {

using fixture::TemporaryDirectory;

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
  TemporaryDirectory directory;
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
  TemporaryDirectory directory;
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

}  // namespace
}  // namespace varnel::store
