#pragma once
// Standard input read whole, but never without end: a pipe that keeps giving (by mistake, or
// `< /dev/zero`) would otherwise grow the program until the system stops it.

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace varnel::cli {

// All of `in`, or nothing once it holds more than `limit` bytes (reading stops there).
std::optional<std::string> readAtMost(std::istream& in, std::size_t limit);

// The plain line that refuses such input: "{command}: the input is over {limit}, more than it
// ever needs; nothing was done\n", the limit in KiB or MiB.
std::string tooLongLine(std::string_view command, std::size_t limit);

}  // namespace varnel::cli
