#pragma once
// Filling a message's `{name}` placeholders from a JSON object of parameters.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace varnel::i18n {

// fill("Hello {name}", {{"name", "Ann"}}) == "Hello Ann". A placeholder whose parameter is absent
// throws std::invalid_argument("Missing parameter name in Hello {name}"); a null parameter is
// empty text; text in braces that is not a word stays as it is.
std::string fill(std::string_view text, const nlohmann::json& params);

// A parameter's text as the pages show it: numbers without a needless ".0", true and false.
std::string textOf(const nlohmann::json& value);

}  // namespace varnel::i18n
