#include "host/serve/secret.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>

namespace varnel::serve {

std::optional<std::string> makeSecret() {
  std::array<std::uint8_t, 32> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const auto got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string secret;
  for (auto byte : bytes) {
    secret += digits[byte >> 4];
    secret += digits[byte & 0x0f];
  }
  return secret;
}

bool sameSecret(std::string_view given, std::string_view expected) {
  // The length is not secret (always 64); only the content comparison must not leak timing.
  if (given.size() != expected.size()) return false;
  unsigned char difference = 0;
  for (std::size_t index = 0; index < expected.size(); ++index) {
    difference |= static_cast<unsigned char>(given[index] ^ expected[index]);
  }
  return difference == 0;
}

std::string injectSecret(std::string_view html, std::string_view secret) {
  // Only the opening of the tag is matched, so `>` and ` />` endings both work.
  static constexpr std::string_view emptyTag = R"(<meta name="varnel-secret" content="")";
  std::string page(html);
  const auto at = page.find(emptyTag);
  if (at == std::string::npos) return page;
  const auto valueAt = at + emptyTag.size() - 1;  // between the two quotes
  page.insert(valueAt, secret);
  return page;
}

}  // namespace varnel::serve
