#pragma once
// The service's sense of time, given to it so tests can move it (code expiry, today's date).

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace varnel::online {

using Clock = std::function<std::chrono::system_clock::time_point()>;

inline std::int64_t millisecondsOf(std::chrono::system_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// The UTC date of the time, YYYY-MM-DD.
std::string isoDate(std::chrono::system_clock::time_point time);

}  // namespace varnel::online
