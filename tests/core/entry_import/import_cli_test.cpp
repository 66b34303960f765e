// varnel-cli import, run as built on the fixture files.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

namespace varnel::engine {
namespace {

using nlohmann::json;

struct Run {
  int exitCode = -1;
  std::string out;
};

Run runImport(const std::string& arguments, const std::string& streams) {
  const std::string command = std::string(VARNEL_BINARY_DIR) + "/bin/varnel-cli import " + arguments + " " + streams;
  Run run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer;
  for (std::size_t count; (count = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) run.out.append(buffer.data(), count);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string fixture(const std::string& name) {
  return std::string(VARNEL_SOURCE_DIR) + "/tests/core/entry_import/files/" + name;
}

TEST(ImportCli, PrintsTheInspectionWithItsEntries) {
  const auto run = runImport(fixture("spreadsheet_bom.csv"), "2>/dev/null");
  ASSERT_EQ(run.exitCode, 0);
  const auto printed = json::parse(run.out);
  EXPECT_EQ(printed["format"], "csv");
  EXPECT_EQ(printed["delimiter"], ";");
  EXPECT_EQ(printed["headed"], true);
  EXPECT_EQ(printed["columns"], (json{"family", "given", "club", "rank"}));
  EXPECT_EQ(printed["unsplit"], false);
  EXPECT_EQ(printed["rows"].size(), 4u);
  ASSERT_EQ(printed["entries"].size(), 3u);
  EXPECT_EQ(printed["entries"][0], (json{{"given", "Ada"}, {"family", "Okafor"}, {"club", "Salle Paul"},
                                         {"nation", ""}, {"licence", ""}, {"rank", 3}}));
  EXPECT_FALSE(printed["entries"][1].contains("rank"));
}

TEST(ImportCli, XmlGivesEntriesAndTheEvent) {
  const auto run = runImport(fixture("fie_tireurs_latin1.xml"), "2>/dev/null");
  ASSERT_EQ(run.exitCode, 0);
  const auto printed = json::parse(run.out);
  EXPECT_EQ(printed["format"], "xml");
  EXPECT_EQ(printed["event"], (json{{"weapon", "epee"}, {"gender", "women"}}));
  EXPECT_EQ(printed["entries"][1]["given"], "H\u00E9l\u00E8ne");
  EXPECT_EQ(printed["entries"][1]["gender"], "women");
  EXPECT_FALSE(printed.contains("rows"));
}

TEST(ImportCli, AFileThatCannotBeReadFailsWithOneLine) {
  for (const std::string& path : {fixture("no-such-file.csv"), fixture("")}) {
    const auto run = runImport(path, "2>&1 >/dev/null");
    EXPECT_EQ(run.exitCode, 1) << path;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    EXPECT_TRUE(run.out.starts_with("import: cannot read")) << run.out;
  }
  EXPECT_EQ(runImport("", "2>/dev/null").exitCode, 2);
}

}  // namespace
}  // namespace varnel::engine
