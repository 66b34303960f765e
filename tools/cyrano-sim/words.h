#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varnel::sim {

// Splits a command line at spaces; "double quotes" keep spaces inside one word.
// splitWords(R"(info name "E. DURAND" X)") == {"info", "name", "E. DURAND", "X"}
std::vector<std::string> splitWords(std::string_view line);

}  // namespace varnel::sim
