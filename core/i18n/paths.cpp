#include "core/i18n/paths.h"

#include <algorithm>
#include <array>

namespace varnel::i18n {

namespace {

constexpr std::array<std::string_view, 17> publicSegments{
    "",     "live",   "archive", "fencers", "rankings", "clubs", "nations", "ratings", "hands",
    "2026", "run",    "search",  "vs",      "watch",    "contact", "privacy", "terms"};

bool endsPrefix(std::string_view rest) {
  return rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#';
}

// The path without a leading language prefix ("/fr/live" → "/live", "/fr?x" → "/?x").
std::string_view withoutLanguage(std::string_view path, std::string& storage) {
  for (const Language& language : languages) {
    const std::string_view rest = path.substr(1);
    if (rest.starts_with(language.code) && endsPrefix(rest.substr(language.code.size()))) {
      const std::string_view after = rest.substr(language.code.size());
      if (after.starts_with('/')) return after;
      storage = "/" + std::string(after);
      return storage;
    }
  }
  return path;
}

}  // namespace

std::string localisedPath(std::string_view path, const Language& language) {
  if (!path.starts_with('/') || path.starts_with("//")) return std::string(path);
  std::string storage;
  const std::string_view rest = withoutLanguage(path, storage);
  const std::string_view pathname = rest.substr(0, rest.find_first_of("?#"));
  const std::string_view firstSegment = pathname.substr(1, pathname.find('/', 1) - 1);
  if (std::ranges::find(publicSegments, firstSegment) == publicSegments.end()) return std::string(path);
  if (language.code == english.code) return std::string(rest);
  std::string localised = "/" + std::string(language.code);
  localised.append(pathname == "/" ? rest.substr(1) : rest);
  return localised;
}

}  // namespace varnel::i18n
