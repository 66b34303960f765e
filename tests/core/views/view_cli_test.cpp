// varnel-cli view, run as built on the log of a whole event.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "core/facts/log_entry_json.h"
#include "tests/core/views/small_event.h"

namespace varnel::views {
namespace {

using testing::json;
using testing::SmallEvent;

// exitCode stays -1 when the shell could not be started or the tool did not exit normally.
struct Run {
  int exitCode = -1;
  std::string out;
};

// Runs the tool through the shell, for the redirections; `streams` picks what is read back.
Run runCli(const std::string& arguments, const std::string& streams = "2>/dev/null") {
  // The streams text goes last, so its redirections apply to the tool's output.
  const std::string command = std::string(VARNEL_BINARY_DIR) + "/bin/varnel-cli " + arguments + " " + streams;
  Run run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer;
  // Reads until fread returns 0, appending only the bytes read each time.
  for (std::size_t count; (count = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) run.out.append(buffer.data(), count);
  const int status = pclose(pipe);
  // A run ended by a signal is not WIFEXITED and is reported as -1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A fresh temporary directory, removed with everything in it when the object goes; copies are
// deleted so two objects never remove the same directory.
class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnel-view-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so the pattern is passed as a writable buffer.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    path_ = pattern;
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string writeLog(const SmallEvent& small, const std::filesystem::path& file) {
  std::ofstream out(file);
  // One JSON object per line, in the log's own order: the form that --log reads and that log load
  // reads on stdin.
  for (const auto& entry : small.log().entries()) out << facts::logEntryToJson(entry).dump() << '\n';
  return file.string();
}

TEST(ViewCli, PrintsAWholeEventsStagesAndResults) {
  Folder folder;
  SmallEvent small;
  small.runToResults();
  const auto log = writeLog(small, folder.path() / "event.jsonl");

  // The default streams throw stderr away, so out holds only the printed view.
  const auto printed = runCli("view --log " + log + " --event " + small.event);
  ASSERT_EQ(printed.exitCode, 0);
  const auto view = json::parse(printed.out);
  ASSERT_EQ(view.at("stages").size(), 2u);
  EXPECT_EQ(view.at("stages")[0].at("pools").at("fenced"), 15);
  EXPECT_EQ(view.at("stages")[1].at("tableau").at("finished"), true);
  EXPECT_EQ(view.at("results").at("final"), true);
  EXPECT_EQ(view.at("results").at("places")[0].at("fencer").at("id"), "f001");
  EXPECT_EQ(view.at("results").at("places")[1].at("fencer").at("id"), "f002");
  // Pretty-printed, as a person reads it.
  EXPECT_NE(printed.out.find("\n  \"fencers\": [\n"), std::string::npos);

  // The same log loaded into a competition database gives the same view.
  const auto database = (folder.path() / "competition.sqlite").string();
  ASSERT_EQ(runCli("log load " + database + " < " + log).exitCode, 0);
  // The view from the database must match the one from the log, byte for byte.
  EXPECT_EQ(runCli("view --db " + database + " --event " + small.event).out, printed.out);
}

TEST(ViewCli, RefusesWithOnePlainLine) {
  Folder folder;
  SmallEvent small;
  const auto log = writeLog(small, folder.path() / "event.jsonl");
  const auto missing = (folder.path() / "missing.sqlite").string();

  struct Case {
    std::string arguments;
    int exitCode;
    std::string message;  // the start of the one line on stderr
  };
  // Exit 1 for an event with no facts or a file that cannot be read, 2 for usage errors: no
  // --event, both --log and --db, or --event twice.
  const Case cases[] = {
      {"view --log " + log + " --event nobody", 1, "No facts for event nobody\n"},
      {"view --log " + (folder.path() / "none.jsonl").string() + " --event x", 1, "view: cannot read "},
      {"view --db " + missing + " --event x", 1, "view: " + missing + ": "},
      {"view --log " + log, 2, "usage: "},
      {"view --log " + log + " --db " + missing + " --event x", 2, "usage: "},
      {"view --event x --event y --log " + log, 2, "usage: "},
  };
  for (const auto& test : cases) {
    // Order matters: stderr is first joined to the pipe and only then is stdout sent to /dev/null,
    // so out holds stderr alone.
    const auto run = runCli(test.arguments, "2>&1 >/dev/null");
    EXPECT_EQ(run.exitCode, test.exitCode) << test.arguments;
    EXPECT_TRUE(run.out.starts_with(test.message)) << test.arguments << ": " << run.out;
    // Exactly one newline: the refusal is a single line.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
  }
  // The database was not made by looking for it.
  EXPECT_FALSE(std::filesystem::exists(missing));

  // A line that parses as JSON but is not a log entry still makes the read fail, with exit 1.
  std::ofstream(folder.path() / "bad.jsonl") << "{\"id\": 3}\n";
  EXPECT_EQ(runCli("view --log " + (folder.path() / "bad.jsonl").string() + " --event x").exitCode, 1);
}

}  // namespace
}  // namespace varnel::views
