#include "tools/varnel-cli/log_command.h"

#include <istream>
#include <ostream>
#include <string>

#include "core/facts/log_entry_json.h"
#include "host/store/entry_database.h"

namespace varnel::cli {
namespace {

int usage(Streams streams) {
  streams.err << "usage: varnel-cli log dump DB | varnel-cli log load DB < FILE\n";
  return exitUsage;
}

int dump(const std::filesystem::path& file, Streams streams) {
  auto opened = store::openEntryDatabaseFile(file, store::Durability::Full, store::Creation::ExistingOnly);
  if (auto* failure = std::get_if<store::Failure>(&opened)) {
    streams.err << "log dump: " << file.string() << ": " << failure->text << '\n';
    return exitFailed;
  }
  auto entries = std::get<store::EntryDatabase>(opened).all();
  if (auto* failure = std::get_if<store::Failure>(&entries)) {
    streams.err << "log dump: " << failure->text << '\n';
    return exitFailed;
  }
  for (const auto& entry : std::get<std::vector<facts::LogEntry>>(entries)) {
    streams.out << facts::logEntryToJson(entry).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                << '\n';
  }
  return exitDone;
}

int load(const std::filesystem::path& file, Streams streams) {
  // Every line is read before the database is touched, so a bad line leaves it as it was.
  const auto entries = readLogLines(streams.in, "log load", streams.err);
  if (!entries) return exitFailed;
  auto opened = store::openEntryDatabaseFile(file, store::Durability::Full);
  if (auto* failure = std::get_if<store::Failure>(&opened)) {
    streams.err << "log load: " << file.string() << ": " << failure->text << '\n';
    return exitFailed;
  }
  auto added = std::get<store::EntryDatabase>(opened).addMissing(*entries);
  if (auto* failure = std::get_if<store::Failure>(&added)) {
    streams.err << "log load: " << failure->text << '\n';
    return exitFailed;
  }
  streams.out << std::get<std::size_t>(added) << " of " << entries->size() << " entries were new\n";
  return exitDone;
}

}  // namespace

std::optional<std::vector<facts::LogEntry>> readLogLines(std::istream& in, std::string_view context, std::ostream& err) {
  std::vector<facts::LogEntry> entries;
  std::string line;
  for (std::size_t number = 1; std::getline(in, line); ++number) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    auto entry = facts::parseLogEntry(line);
    if (!entry) {
      err << context << ": line " << number << " is not a log entry\n";
      return std::nullopt;
    }
    entries.push_back(std::move(*entry));
  }
  return entries;
}

int logCommand(Arguments arguments, Streams streams) {
  if (arguments.size() != 2) return usage(streams);
  const std::filesystem::path file(arguments[1]);
  if (arguments[0] == "dump") return dump(file, streams);
  if (arguments[0] == "load") return load(file, streams);
  return usage(streams);
}

}  // namespace varnel::cli
