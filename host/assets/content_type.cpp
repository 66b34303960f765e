#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>

#include "host/assets/asset_table.h"

// Compiled into the asset packer as well, so a file's type is decided once, at build time, by
// the same table the program would use.

namespace varnel::assets {

namespace {

// Text types carry their charset: the web view must never guess the encoding of a page.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> typesByExtension{{
    {"css", "text/css; charset=utf-8"},
    {"gif", "image/gif"},
    {"html", "text/html; charset=utf-8"},
    {"ico", "image/x-icon"},
    {"jpeg", "image/jpeg"},
    {"jpg", "image/jpeg"},
    {"js", "text/javascript; charset=utf-8"},
    {"json", "application/json; charset=utf-8"},
    {"map", "application/json; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"png", "image/png"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain; charset=utf-8"},
    {"webp", "image/webp"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
}};

std::string lowerCase(std::string_view text) {
  std::string lowered(text);
  std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

}  // namespace

std::string_view contentTypeFor(std::string_view path) {
  const auto slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  const std::string extension = lowerCase(name.substr(dot + 1));
  const auto found = std::ranges::find(typesByExtension, std::string_view(extension),
                                       &std::pair<std::string_view, std::string_view>::first);
  return found == typesByExtension.end() ? "application/octet-stream" : found->second;
}

}  // namespace varnel::assets
