#include "core/i18n/fill.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace varnel::i18n {

namespace {

bool isWordCharacter(char character) {
  return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
         (character >= '0' && character <= '9') || character == '_';
}

// The length of a word after position `from`, when a closing brace follows it; else 0.
std::size_t placeholderLength(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && isWordCharacter(text[end])) ++end;
  return end > from && end < text.size() && text[end] == '}' ? end - from : 0;
}

}  // namespace

std::string textOf(const nlohmann::json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // Whole numbers read as the pages write them: 5, not 5.0.
    if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 1e21) {
      char digits[32];
      std::snprintf(digits, sizeof digits, "%.0f", number);
      return digits;
    }
  }
  return value.dump();
}

std::string fill(std::string_view text, const nlohmann::json& params) {
  std::string filled;
  filled.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('{', at);
    if (open == std::string_view::npos) break;
    filled.append(text.substr(at, open - at));
    const std::size_t length = placeholderLength(text, open + 1);
    if (length == 0) {
      filled.push_back('{');
      at = open + 1;
      continue;
    }
    const std::string name(text.substr(open + 1, length));
    const auto value = params.is_object() ? params.find(name) : params.end();
    if (!params.is_object() || value == params.end()) {
      throw std::invalid_argument("Missing parameter " + name + " in " + std::string(text));
    }
    filled.append(textOf(*value));
    at = open + length + 2;
  }
  if (at < text.size()) filled.append(text.substr(at));
  return filled;
}

}  // namespace varnel::i18n
