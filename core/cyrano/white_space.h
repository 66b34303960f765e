#pragma once
// The Unicode White_Space set, which bounds piste names and datagram values at both ends.

#include <string_view>

namespace varnel::cyrano {

bool isWhiteSpace(char32_t codePoint);

// The text without white space at either end; inner white space and ill-formed bytes stay.
// trimWhiteSpace("\t Dupont J\u00A0\r\n") == "Dupont J"
std::string_view trimWhiteSpace(std::string_view text);

}  // namespace varnel::cyrano
