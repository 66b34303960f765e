#include "host/net/service_path_check.h"

namespace varnel::net {

bool isServicePath(std::string_view path) {
  if (!path.starts_with('/')) return false;
  for (const char character : path) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte <= 0x20 || byte == 0x7F || character == '\\' || character == '#') return false;
  }
  const auto pathPart = path.substr(0, path.find('?'));
  std::size_t start = 1;
  while (start <= pathPart.size()) {
    auto end = pathPart.find('/', start);
    if (end == std::string_view::npos) end = pathPart.size();
    const auto segment = pathPart.substr(start, end - start);
    if (segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

bool isOnDevicePath(std::string_view path) {
  return path.starts_with("/competitions") || path.starts_with("/venues") || path.starts_with("/lookup");
}

}  // namespace varnel::net
