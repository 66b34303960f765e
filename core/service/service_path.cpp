#include "core/service/service_path.h"

namespace varnel::service {

std::vector<std::string> pathSegments(std::string_view path) {
  path = path.substr(0, path.find_first_of("?#"));
  std::vector<std::string> segments;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const auto segment = path.substr(0, slash);
    if (!segment.empty()) segments.emplace_back(segment);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return segments;
}

bool isRecordId(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char character = text[at];
    const bool dash = at == 8 || at == 13 || at == 18 || at == 23;
    if (dash ? character != '-' : !((character >= '0' && character <= '9') || (character >= 'a' && character <= 'f'))) {
      return false;
    }
  }
  return true;
}

}  // namespace varnel::service
