// varnel-cli export, run as built on a competition's log: a JSON-lines file, and a database in a
// data folder whose records hold the competition's and the event's details.

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "core/facts/log_entry_json.h"
#include "host/store/local_lists.h"
#include "host/store/local_records.h"
#include "host/store/store_commands.h"
#include "tests/core/exports/exports_fixture.h"
#include "tests/support/scratch_folder.h"

namespace varnel::exports::testing {
namespace {

// exitCode stays -1 when the pipe cannot be opened or the child does not exit normally. out holds
// whatever the tool wrote to standard output.
struct Run {
  int exitCode = -1;
  std::string out;
};

// Runs the built varnel-cli through the shell with the given redirections appended, by default
// discarding standard error. Output is read in 4096-byte chunks until fread returns 0.
Run run(const std::string& arguments, const std::string& streams = "2>/dev/null") {
  const std::string command = std::string(VARNEL_BINARY_DIR) + "/bin/varnel-cli " + arguments + " " + streams;
  Run result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer;
  for (std::size_t count; (count = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    result.out.append(buffer.data(), count);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The competition id ties the database file's name to the record that writeRecords stores for it.
const std::string competitionId = "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0";

class ExportCli : public ::testing::Test {
 protected:
  // Fences the fixture's pools-and-tableau event, then writes its log as one JSON object per line,
  // the form "log load" reads.
  void SetUp() override {
    poolsAndTableau(competition_);
    std::ofstream out(logFile());
    for (const auto& entry : competition_.log().entries()) out << facts::logEntryToJson(entry).dump() << '\n';
  }
  std::string logFile() const { return (folder_.path() / "event.jsonl").string(); }
  std::string databaseFile() const { return (folder_.path() / ("competition-" + competitionId + ".sqlite")).string(); }
  // An ASSERT inside a void helper ends only the helper, so callers keep running after a failed
  // load.
  void loadDatabase() { ASSERT_EQ(run("log load '" + databaseFile() + "' < '" + logFile() + "'").exitCode, 0); }
  // A decoy competition comes first in the list, so the export must find its record by id. The
  // real one's name and venue hold characters that XML must escape.
  void writeRecords() {
    auto opened = store::LocalRecords::open(folder_.path());
    auto& records = std::get<store::LocalRecords>(opened);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    list.push_back({{"id", "another"}, {"name", "Not this one"}});
    list.push_back({{"name", "Autumn <Open>"},
                    {"venue", "Hall & Annexe"},
                    {"country", "GBR"},
                    {"starts", "2026-03-01"},
                    {"ends", "2026-03-02"},
                    {"id", competitionId},
                    {"events", nlohmann::ordered_json::array({nlohmann::ordered_json{
                                   {"id", eventId}, {"weapon", "sabre"}, {"gender", "women"}, {"category", "Cadet"}}})}});
    ASSERT_FALSE(store::failed(store::writeCompetitions(records, list)));
  }

  Competition competition_;
  varnel::testing::ScratchFolder folder_{"export-cli"};
};

// CSV lines end in CRLF. A field with a comma or quotes is quoted, with inner quotes doubled. The
// excluded fencer f006 gets no place and the note Excluded.
TEST_F(ExportCli, ALogGivesTheResultsAndAnXmlWithOnlyWhatTheFactsHold) {
  const auto csv = run("export --log '" + logFile() + "' --event " + eventId + " --format csv");
  ASSERT_EQ(csv.exitCode, 0);
  EXPECT_TRUE(csv.out.starts_with("Place,Family name,Given name,Club,Nation,Licence,Note\r\n1,")) << csv.out;
  EXPECT_NE(csv.out.find(",\"Salle \"\"Bo\"\" & <Fils>, Paris\","), std::string::npos);
  EXPECT_NE(csv.out.find("\r\n,Famf006,Ann,Club 2,,,Excluded\r\n"), std::string::npos) << csv.out;

  const auto xml = run("export --log '" + logFile() + "' --event " + eventId + " --format xml");
  ASSERT_EQ(xml.exitCode, 0);
  EXPECT_TRUE(xml.out.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CompetitionIndividuelle ID=\"" + eventId +
                                  "\">\n"))
      << xml.out.substr(0, 200);
}

TEST_F(ExportCli, ADatabaseInADataFolderTakesTheDetailsFromItsRecords) {
  loadDatabase();
  // Without records, the XML root carries only the ID, and reading the database creates no
  // local.sqlite in the folder.
  const auto withoutRecords = run("export --db '" + databaseFile() + "' --event " + eventId + " --format xml");
  ASSERT_EQ(withoutRecords.exitCode, 0);
  EXPECT_NE(withoutRecords.out.find("<CompetitionIndividuelle ID=\"" + eventId + "\">"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "local.sqlite"));

  writeRecords();
  const auto xml = run("export --db '" + databaseFile() + "' --event " + eventId + " --format xml");
  ASSERT_EQ(xml.exitCode, 0);
  // With the records written, the root gains the season, the weapon, gender and category letters,
  // the dotted start date, and the escaped name and venue.
  EXPECT_NE(xml.out.find("<CompetitionIndividuelle ID=\"" + eventId +
                         "\" Annee=\"2025/2026\" Arme=\"S\" Sexe=\"F\" Categorie=\"C\" Date=\"01.03.2026\" "
                         "TitreLong=\"Autumn &lt;Open&gt;\" Lieu=\"Hall &amp; Annexe\">"),
            std::string::npos)
      << xml.out.substr(0, 300);
  // The CSV holds no competition details, so the database and the log give identical text.
  EXPECT_EQ(run("export --db '" + databaseFile() + "' --event " + eventId + " --format csv").out,
            run("export --log '" + logFile() + "' --event " + eventId + " --format csv").out);
}

TEST_F(ExportCli, FailuresAreOneLineAndExitOne) {
  loadDatabase();
  const std::pair<std::string, std::string> cases[] = {
      {"export --log '" + logFile() + ".missing' --event " + eventId + " --format csv", "export: cannot read"},
      {"export --db '" + databaseFile() + ".missing' --event " + eventId + " --format xml", "export: "},
      {"export --log '" + logFile() + "' --event 6b0c8a31-0000-4000-8000-000000000000 --format xml",
       "export: no facts for event"},
      {"export --log '" + logFile() + "' --event " + eventId + " --format pdf", "export: unknown format pdf"},
  };
  for (const auto& [arguments, start] : cases) {
    // "2>&1 >/dev/null" sends standard error into the pipe and discards standard output, so out
    // holds only the error line.
    const auto failed = run(arguments, "2>&1 >/dev/null");
    EXPECT_EQ(failed.exitCode, 1) << arguments;
    EXPECT_EQ(std::count(failed.out.begin(), failed.out.end(), '\n'), 1) << failed.out;
    EXPECT_TRUE(failed.out.starts_with(start)) << failed.out;
  }
  // Exporting from a missing database must not create the file. Omitting --format, or giving both
  // --log and --db, exits with 2 rather than 1.
  EXPECT_FALSE(std::filesystem::exists(databaseFile() + ".missing"));
  EXPECT_EQ(run("export --log '" + logFile() + "' --event " + eventId).exitCode, 2);
  EXPECT_EQ(run("export --log a --db b --event " + eventId + " --format csv").exitCode, 2);
}

// The event page's download asks the program for the same text the tool writes, with the details
// found for the competition the page opened.
TEST_F(ExportCli, TheEventPagesDownloadsAreTheToolsText) {
  loadDatabase();
  writeRecords();
  bridge::CommandTable table;
  // The store commands work over the scratch folder. store_open yields a handle, and each
  // event_export must return exactly what the tool prints for that format.
  store::addStoreCommands(table, {.dataDir = folder_.path()});
  const auto opened = table.call("store_open", {{"competition", competitionId}});
  ASSERT_FALSE(bridge::refused(opened));
  const auto handle = std::get<bridge::Answer>(opened).at("handle");
  for (const std::string format : {"csv", "xml"}) {
    const auto exported = table.call("event_export", {{"handle", handle}, {"event", eventId}, {"format", format}});
    ASSERT_FALSE(bridge::refused(exported)) << std::get<bridge::Refusal>(exported).text;
    const auto tool = run("export --db '" + databaseFile() + "' --event " + eventId + " --format " + format);
    ASSERT_EQ(tool.exitCode, 0);
    EXPECT_EQ(std::get<bridge::Answer>(exported).at("text").get<std::string>(), tool.out) << format;
  }

  // An unknown format, a missing format and an extra argument are all refused as malformed. A
  // handle that was never opened and an event id containing a slash get their own refusals.
  const std::pair<nlohmann::json, std::string> refused[] = {
      {{{"handle", handle}, {"event", eventId}, {"format", "pdf"}}, "Malformed arguments for event_export"},
      {{{"handle", handle}, {"event", eventId}}, "Malformed arguments for event_export"},
      {{{"handle", handle}, {"event", eventId}, {"format", "csv"}, {"more", 1}}, "Malformed arguments for event_export"},
      {{{"handle", 999}, {"event", eventId}, {"format", "csv"}}, "Unknown store"},
      {{{"handle", handle}, {"event", "a/b"}, {"format", "csv"}}, "Not an event id"},
  };
  for (const auto& [args, text] : refused) {
    const auto outcome = table.call("event_export", args);
    ASSERT_TRUE(bridge::refused(outcome)) << args.dump();
    EXPECT_EQ(std::get<bridge::Refusal>(outcome).text, text) << args.dump();
  }
}

}  // namespace
}  // namespace varnel::exports::testing
