#pragma once
// Competition ids become part of file names, so only the exact shape of a random UUID is let
// through: 8-4-4-4-12 lower-case hexadecimal digits. "../x", an empty text or a path separator can
// therefore never reach the file system.

#include <string_view>

namespace varnel::store {

bool isCompetitionId(std::string_view text);

}  // namespace varnel::store
