#pragma once
// The largest request body each route takes, read from the headers before any of the body is.
// A device that synced nothing all day sends its whole log at once: a 300-fencer event's full log
// is about 1.7 MB of JSON and a day of 100 000 versions about 15 MB, so the log takes 64 MiB.
// Sign-in takes an address and a code; the records (competitions, venues, machines, payouts)
// take small forms.

#include <cstddef>
#include <string_view>

namespace varnel::online {

inline constexpr std::size_t largestLogBody = std::size_t{64} << 20;
inline constexpr std::size_t largestRecordBody = std::size_t{4} << 20;
inline constexpr std::size_t largestSignInBody = std::size_t{64} << 10;

// `path` as requested, such as "/api/competitions/{id}/log".
std::size_t bodyLimitOf(std::string_view path);

}  // namespace varnel::online
