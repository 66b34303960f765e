#include "tools/varnel-cli/import_command.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "core/engine/import/entry_import.h"

namespace varnel::cli {

int importCommand(Arguments arguments, Streams streams) {
  if (arguments.size() != 1) {
    streams.err << "usage: varnel-cli import FILE\n";
    return exitUsage;
  }
  const std::string file(arguments.front());
  std::error_code error;
  std::ifstream in(file, std::ios::binary);
  if (!std::filesystem::is_regular_file(file, error) || !in) {
    streams.err << "import: cannot read " << file << '\n';
    return exitFailed;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto inspection = engine::readEntryFile(engine::decodeEntryBytes(bytes));
  streams.out << engine::inspectionToJson(inspection).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
              << '\n';
  return exitDone;
}

}  // namespace varnel::cli
