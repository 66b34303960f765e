#include "host/net/form_body.h"

namespace varnel::net {
namespace {

void appendEncoded(std::string& body, std::string_view text) {
  constexpr std::string_view hex = "0123456789ABCDEF";
  for (const char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    const bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                      byte == '*' || byte == '-' || byte == '.' || byte == '_';
    if (kept) {
      body += character;
    } else if (byte == ' ') {
      body += '+';
    } else {
      body += '%';
      body += hex[byte >> 4];
      body += hex[byte & 0x0F];
    }
  }
}

}  // namespace

std::string formBody(const service::Form& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    appendEncoded(body, name);
    body += '=';
    appendEncoded(body, value);
  }
  return body;
}

}  // namespace varnel::net
