#pragma once
// Taking a service path apart: "/competitions/{id}/events/{event}?tab=pools" names a record by
// its segments, and the query and fragment play no part.

#include <string>
#include <string_view>
#include <vector>

namespace varnel::service {

// The non-empty segments before any query or fragment:
//   pathSegments("/competitions/abc/log?x=1") == {"competitions", "abc", "log"}
std::vector<std::string> pathSegments(std::string_view path);

// True for the shape of the random UUIDs that name competitions, events and venues:
// 8-4-4-4-12 lower-case hexadecimal digits. Ids from a path are checked with it before use.
bool isRecordId(std::string_view text);

}  // namespace varnel::service
