#include "host/serve/accept_encoding.h"

#include <cctype>
#include <string>

namespace varnel::serve {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::string lowered(std::string_view text) {
  std::string lower;
  for (char letter : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  return lower;
}

// q=0, q=0.0, q=0.000 refuse the coding; any other weight accepts it.
bool refusedByWeight(std::string_view parameters) {
  std::size_t start = 0;
  while (start <= parameters.size()) {
    auto end = parameters.find(';', start);
    if (end == std::string_view::npos) end = parameters.size();
    const auto parameter = lowered(trimmed(parameters.substr(start, end - start)));
    if (parameter.starts_with("q=")) {
      const auto weight = std::string_view(parameter).substr(2);
      return !weight.empty() && weight.find_first_not_of("0.") == std::string_view::npos;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

bool acceptsBrotli(std::string_view acceptEncoding) {
  std::size_t start = 0;
  while (start <= acceptEncoding.size()) {
    auto end = acceptEncoding.find(',', start);
    if (end == std::string_view::npos) end = acceptEncoding.size();
    const auto item = acceptEncoding.substr(start, end - start);
    const auto semicolon = item.find(';');
    const auto coding = lowered(trimmed(item.substr(0, semicolon)));
    if (coding == "br") {
      return semicolon == std::string_view::npos || !refusedByWeight(item.substr(semicolon + 1));
    }
    start = end + 1;
  }
  return false;
}

}  // namespace varnel::serve
