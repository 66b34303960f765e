#pragma once
// Texts typed by people, handled as the pages handle them: trimmed with the pages' trim set and
// measured in UTF-16 units, so a limit means the same here as in a form's `maxlength`.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/facts/unicode_text.h"

namespace varnel::service {

// The text without surrounding white space (Unicode spaces, line breaks, the byte order mark).
using facts::trimmed;

// The length a page's script would measure: UTF-16 units.
std::size_t typedLength(std::string_view text);

// At most `units` UTF-16 units from the start, never cutting a character in two.
//   cutToLength("Hall 🤺 A", 6) == "Hall "
std::string cutToLength(std::string_view text, std::size_t units);

// The key under which two typed names are the same name: trimmed, in lower case.
//   nameKey("  City HALL ") == nameKey("city hall")
std::string nameKey(std::string_view text);

// The text itself when it is well-formed UTF-8, else with every ill-formed sequence replaced by
// U+FFFD, so that anything answered or stored is valid JSON text.
std::string wellFormed(std::string_view text);

}  // namespace varnel::service
