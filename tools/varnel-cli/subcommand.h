#pragma once
// What every subcommand of varnel-cli is given. Each area adds its own `<area>_command.cpp`
// and one line to the table in main.cpp.

#include <iosfwd>
#include <span>
#include <string_view>

namespace varnel::cli {

struct Streams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

// Exit codes shared by all subcommands.
inline constexpr int exitDone = 0;
inline constexpr int exitFailed = 1;  // the input was read but is not acceptable
inline constexpr int exitUsage = 2;   // the command line itself is wrong

// The words after the subcommand's name.
using Arguments = std::span<const std::string_view>;

}  // namespace varnel::cli
