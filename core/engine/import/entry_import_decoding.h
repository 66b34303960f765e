#pragma once
// Turning an entry file's bytes into text. Exports of other fencing software are often in a
// Western single-byte encoding named only by their XML declaration, so the declaration decides.

#include <optional>
#include <string>
#include <string_view>

namespace varnel::engine {

// The encoding an XML declaration names within the first 200 bytes, read as ASCII:
//   declaredEncoding("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") == "ISO-8859-1"
std::optional<std::string> declaredEncoding(std::string_view bytes);

// The bytes as UTF-8 text: by a byte-order mark when there is one, else by the declared
// encoding, else as UTF-8 when they are valid UTF-8 and as Windows-1252 when not. ISO-8859-1 is
// read as Windows-1252, its superset in every file that really exists, so typographic quotes
// and Œ arrive too. Bytes that do not decode become U+FFFD.
std::string decodeEntryBytes(std::string_view bytes);

}  // namespace varnel::engine
