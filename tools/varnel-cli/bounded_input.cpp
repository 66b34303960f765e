#include "tools/varnel-cli/bounded_input.h"

#include <array>
#include <istream>

namespace varnel::cli {

std::optional<std::string> readAtMost(std::istream& in, std::size_t limit) {
  std::string text;
  std::array<char, 64 * 1024> chunk;
  while (in) {
    in.read(chunk.data(), chunk.size());
    text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (text.size() > limit) return std::nullopt;
  }
  return text;
}

std::string tooLongLine(std::string_view command, std::size_t limit) {
  const auto size = limit >= 1024 * 1024 ? std::to_string(limit / (1024 * 1024)) + " MiB"
                                         : std::to_string(limit / 1024) + " KiB";
  return std::string(command) + ": the input is over " + size + ", more than it ever needs; nothing was done\n";
}

}  // namespace varnel::cli
