#include "core/cyrano/piste_key.h"

#include "core/cyrano/white_space.h"

namespace varnel::cyrano {

std::optional<std::string> pisteKey(std::string_view text) {
  std::size_t start = 0;
  for (int skipped = 0; skipped < 3; ++skipped) {
    const std::size_t bar = text.find('|', start);
    if (bar == std::string_view::npos) return std::nullopt;
    start = bar + 1;
  }
  const std::size_t end = text.find('|', start);
  const std::string_view piste = trimWhiteSpace(text.substr(start, end == std::string_view::npos ? end : end - start));
  if (piste.empty()) return std::nullopt;
  return std::string(piste);
}

}  // namespace varnel::cyrano
