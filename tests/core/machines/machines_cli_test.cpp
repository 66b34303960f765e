// varnel-cli machines, run as built on a competition's SQLite file.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "core/engine/pools/pool_results.h"
#include "core/facts/log_entry_json.h"
#include "tests/core/machines/competition.h"

namespace varnel::machines {
namespace {

using testing::Competition;
using testing::json;

// `exitCode` stays -1 when the pipe cannot be opened or the process does not exit normally.
struct Run {
  int exitCode = -1;
  std::string out;
};

Run runCli(const std::string& arguments) {
  // `VARNEL_BINARY_DIR` locates the built binary, and stderr is discarded so `out` holds stdout
  // alone.
  const std::string command = std::string(VARNEL_BINARY_DIR) + "/bin/varnel-cli " + arguments + " 2>/dev/null";
  Run run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer;
  // Reads in blocks of up to 4096 bytes until `fread` returns 0.
  for (std::size_t count; (count = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) run.out.append(buffer.data(), count);
  const int status = pclose(pipe);
  // A process ended by a signal reports -1 rather than a status.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A unique temporary directory that is removed with its contents on destruction. Copying is
// deleted so the directory is removed only once.
class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnel-machines-XXXXXX").string();
    // `mkdtemp` replaces the XXXXXX in place, which is why it gets the string's own buffer.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    path_ = pattern;
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Parses one JSON document per line, so a blank line makes `json::parse` throw.
std::vector<json> lines(const std::string& text) {
  std::vector<json> parsed;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) parsed.push_back(json::parse(line));
  return parsed;
}

TEST(MachinesCli, AnswersEachDatagramAndStoresWhatItRecords) {
  Folder folder;
  Competition competition;
  // Pool 1 goes on piste 3 with a referee, so the DISP text carries "Martin".
  competition.place("pool/d1/1", "3", "Martin");
  {
    std::ofstream log(folder.file("competition.jsonl"));
    // The log is exported as JSON lines and loaded through the CLI, so the database holds exactly
    // these facts.
    for (const auto& entry : competition.log().entries()) log << facts::logEntryToJson(entry).dump() << '\n';
  }
  const auto database = folder.file("competition.sqlite");
  ASSERT_EQ(runCli("log load " + database + " < " + folder.file("competition.jsonl")).exitCode, 0);

  const auto bout = competition.bouts("3")[0];
  // The compe, phase, poultab and match fields of that bout, as the datagrams spell them.
  const std::string keys = "5f0c2a9e|1|1|1";
  {
    std::ofstream in(folder.file("datagrams.txt"), std::ios::binary);
    in << "|EFP1.1|NEXT|3|%|\n"
       << "not a datagram\n"
       << "|EFP1.1|INFO|3|" << keys << "|1|14:02|1:10|I|E|N|F|||||%|" << bout.right.id << "|E. DURAND|FRA|5|U|%|"
       << bout.left.id << "|A. PEREZ|ESP|3|U|%|\r\n"
       // Partial end: scores unchanged, so empty; a Latin-1 byte in the referee's name.
       << "|EFP1.1|INFO|3|" << keys << "|||||||E||Mart\xEDn||%|" << bout.right.id << "||||V|%|" << bout.left.id
       << "||||D|%|\n"
       << "|EFP1.1|INFO|3|" << keys << "|||||||E|||||%|\n"
       << "|EFP1.1|NEXT|3|%|\n";
  }
  // The competition record's list of events gives the weapon.
  const auto events = json::array({{{"id", competition.event}, {"weapon", "epee"}}}).dump();
  const auto run = runCli("machines --db " + database + " --events '" + events + "' < " + folder.file("datagrams.txt"));
  ASSERT_EQ(run.exitCode, 0);
  const auto answers = lines(run.out);
  // There is one answer per input line, the unparsable one included, and it comes back as
  // `answers[1]` with nothing to send or record.
  ASSERT_EQ(answers.size(), 6u) << run.out;

  EXPECT_EQ(answers[0].at("shown"), "5f0c2a9e/1/1/1");
  // The first 48 characters cover the DISP head through the referee field.
  EXPECT_EQ(answers[0].at("send")[0].get<std::string>().substr(0, 48), "|EFP1.1|DISP|3|5f0c2a9e|1|1|1||||I|E|N|||Martin|");
  EXPECT_EQ(answers[1], (json{{"send", json::array()}, {"record", json::array()}, {"shown", nullptr}}));
  EXPECT_EQ(answers[2].at("send"), json::array());
  EXPECT_EQ(answers[2].at("shown"), "5f0c2a9e/1/1/1");

  // The expected record is 5-3 to the right: the partial end left its scores empty, so the scores
  // from the earlier full report stand.
  const auto fact = engine::writePoolBout(competition.event, "d1", bout.right.id, bout.left.id, {5, 3}, engine::Side::Right);
  EXPECT_EQ(answers[3], (json{{"send", {"|EFP1.1|ACK|3||%|"}},
                              {"record", {{{"key", fact.key}, {"value", fact.value}}}},
                              {"shown", nullptr}}));
  // The repeated end: acknowledged again, nothing recorded.
  EXPECT_EQ(answers[4], (json{{"send", {"|EFP1.1|ACK|3||%|"}}, {"record", json::array()}, {"shown", nullptr}}));
  // NEXT after the recorded end shows the pool's next bout, match 2.
  EXPECT_EQ(answers[5].at("shown"), "5f0c2a9e/1/1/2");

  // Stored once, in the competition's file.
  const auto dump = runCli("log dump " + database);
  ASSERT_EQ(dump.exitCode, 0);
  // Counting this key's entries in the dump shows the repeated end was not stored a second time.
  int versions = 0;
  for (const auto& entry : lines(dump.out))
    if (entry.at("key") == fact.key) {
      ++versions;
      EXPECT_EQ(entry.at("value"), fact.value);
    }
  EXPECT_EQ(versions, 1);
}

TEST(MachinesCli, RefusesWithOnePlainLine) {
  Folder folder;
  // Exit code 2 for usage errors (no `--db`, a repeated `--db`, malformed `--events` JSON), and 1
  // when the database file is missing.
  EXPECT_EQ(runCli("machines").exitCode, 2);
  EXPECT_EQ(runCli("machines --db a --db b").exitCode, 2);
  EXPECT_EQ(runCli("machines --db " + folder.file("x.sqlite") + " --events '{' </dev/null").exitCode, 2);
  EXPECT_EQ(runCli("machines --db " + folder.file("missing.sqlite") + " </dev/null").exitCode, 1);
}

}  // namespace
}  // namespace varnel::machines
