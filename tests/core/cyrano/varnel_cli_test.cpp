// varnel-cli's cyrano subcommands, run as built.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

namespace {

struct CliRun {
  int exitCode;
  std::string out;
  std::string err;
};

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

CliRun runCli(const std::string& arguments, const std::string& input) {
  // One folder per test, so that tests run in parallel do not share files.
  const auto folder = std::filesystem::path(testing::TempDir()) /
                      ("varnel_cli_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "in", std::ios::binary) << input;
  const std::string command = std::string(VARNEL_BINARY_DIR) + "/bin/varnel-cli " + arguments + " < " +
                              (folder / "in").string() + " > " + (folder / "out").string() + " 2> " +
                              (folder / "err").string();
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(folder / "out"), readFile(folder / "err")};
}

int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(VarnelCliCyrano, parse_then_format_gives_the_datagram_back) {
  // 0xE9 on the wire is "é": the JSON carries it as UTF-8 and format writes it as UTF-8 text.
  const CliRun parsed = runCli("cyrano parse", "|EFP1|INFO|3|c|||7|||2:59|||N|E|||%|a1|Dupont \xE9|FRA|5|V|%|\r\n");
  ASSERT_EQ(parsed.exitCode, 0) << parsed.err;
  const auto json = nlohmann::json::parse(parsed.out);
  EXPECT_EQ(json["right"]["name"], "Dupont é");
  EXPECT_EQ(json["state"], "E");

  const CliRun formatted = runCli("cyrano format", parsed.out);
  ASSERT_EQ(formatted.exitCode, 0) << formatted.err;
  EXPECT_EQ(formatted.out, "|EFP1|INFO|3|c|||7|||2:59|||N|E|%|a1|Dupont é|FRA|5|V|%|\n");
}

TEST(VarnelCliCyrano, refuses_bad_input_with_one_line_and_bad_usage_with_code_two) {
  struct Case {
    const char* arguments;
    const char* input;
    int exitCode;
  };
  const Case cases[] = {
      {"cyrano parse", "|EFP2|INFO|3|", 1},
      {"cyrano format", "{\"command\":", 1},
      {"cyrano format", "{\"command\":5}", 1},
      {"cyrano", "", 2},
      {"cyrano parse extra", "", 2},
      {"", "", 2},
      {"nonsense", "", 2},
  };
  for (const Case& each : cases) {
    const CliRun run = runCli(each.arguments, each.input);
    EXPECT_EQ(run.exitCode, each.exitCode) << each.arguments;
    EXPECT_EQ(run.out, "") << each.arguments;
    EXPECT_EQ(lines(run.err), 1) << each.arguments << ": " << run.err;
  }
}

// Endless input (the attack piped /dev/zero) is refused once past the command's limit, with one
// plain line, rather than read until the program is killed.
TEST(VarnelCliCyrano, endless_input_is_refused_past_a_limit_with_one_plain_line) {
  for (const auto* command : {"cyrano parse", "cyrano format", "pools order", "pools draw"}) {
    const std::string line = std::string(VARNEL_BINARY_DIR) + "/bin/varnel-cli " + command + " < /dev/zero 2>&1";
    FILE* pipe = popen(line.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char buffer[512];
    for (std::size_t count; (count = fread(buffer, 1, sizeof buffer, pipe)) > 0;) said.append(buffer, count);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << command;
    EXPECT_TRUE(said.starts_with(std::string(command) + ": the input is over ")) << said;
    EXPECT_EQ(lines(said), 1) << said;
  }
}

}  // namespace
