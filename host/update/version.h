#pragma once
// Release versions as the feed and the program write them: "MAJOR.MINOR.PATCH", optionally with a
// pre-release part ("0.2.0-rc.1", older than "0.2.0") and build metadata ("+…", ignored).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::update {

struct Version {
  std::vector<unsigned long> numbers;     // at least one
  std::vector<std::string> preRelease;  // empty for a release
};

// Nothing for a text that is not a version (an empty part, a letter among the numbers, …).
std::optional<Version> readVersion(std::string_view text);

// Whether `candidate` is a later version than `current`; false when either is unreadable, so an
// odd feed never triggers an update. Missing numbers count as 0 ("1.2" == "1.2.0").
bool isNewer(std::string_view candidate, std::string_view current);

}  // namespace varnel::update
