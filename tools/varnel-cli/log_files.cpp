#include "tools/varnel-cli/log_files.h"

#include <fstream>
#include <ostream>
#include <variant>

#include "host/store/entry_database.h"
#include "tools/varnel-cli/log_command.h"

namespace varnel::cli {

std::optional<std::vector<facts::LogEntry>> entriesOfLogFile(const std::string& file, std::string_view command,
                                                             std::ostream& err) {
  std::ifstream in(file);
  if (!in) {
    err << command << ": cannot read " << file << '\n';
    return std::nullopt;
  }
  return readLogLines(in, command, err);
}

std::optional<std::vector<facts::LogEntry>> entriesOfDatabaseFile(const std::string& file, std::string_view command,
                                                                  std::ostream& err) {
  auto opened = store::openEntryDatabaseFile(file, store::Durability::Full, store::Creation::ExistingOnly);
  if (auto* failure = std::get_if<store::Failure>(&opened)) {
    err << command << ": " << file << ": " << failure->text << '\n';
    return std::nullopt;
  }
  auto entries = std::get<store::EntryDatabase>(opened).all();
  if (auto* failure = std::get_if<store::Failure>(&entries)) {
    err << command << ": " << failure->text << '\n';
    return std::nullopt;
  }
  return std::move(std::get<std::vector<facts::LogEntry>>(entries));
}

}  // namespace varnel::cli
