#pragma once
// Texts are cleaned before they are stored: every U+0000 is removed and every ill-formed UTF-8
// sequence becomes one U+FFFD per maximal subpart (the Unicode standard's recommended practice).
// A NUL or a stray byte would otherwise break file names, exports and the pages' JSON.
//
// Each function answers nothing when its input is already clean, so callers learn cheaply whether
// a record has to be written back.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/facts/log_entry.h"

namespace varnel::store {

std::optional<std::string> cleanText(std::string_view text);

// Cleans every string of the value, object member names included. When two member names become
// equal, the member whose name was clean already is kept. Only the levels a stored value may have
// (bounded::maxValueDepth) are cleaned: deeper values are refused before they reach here.
std::optional<nlohmann::json> cleanValue(const nlohmann::json& value);

// Cleans the entry's key, value and time. Ids are identities and are kept byte for byte: cleaning
// one could make it equal to another entry's id.
std::optional<facts::LogEntry> cleanEntry(const facts::LogEntry& entry);

}  // namespace varnel::store
