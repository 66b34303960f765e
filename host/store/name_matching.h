#pragma once
// Texts compared the way the pages compare names typed by people: surrounding white space (the
// pages' trim set, which includes no-break spaces and line separators) removed, then lower case
// with Unicode's full case mapping.

#include <string>
#include <string_view>

namespace varnel::store {

std::string trimmedLowerCase(std::string_view text);

}  // namespace varnel::store
