#include "host/serve/served_host.h"

#include <cctype>
#include <string>

namespace varnel::serve {

bool isServedHost(std::string_view host, std::uint16_t port) {
  std::string lower;
  for (const char letter : host) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  const auto suffix = ":" + std::to_string(port);
  return lower == "127.0.0.1" + suffix || lower == "localhost" + suffix;
}

}  // namespace varnel::serve
