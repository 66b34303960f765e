#pragma once
// The per-run secret of serve mode. The served pages carry it in a meta tag and present it with
// every bridge request, so that another program or a web page of a different origin that can
// reach 127.0.0.1 still cannot call the host's commands.

#include <optional>
#include <string>
#include <string_view>

namespace varnel::serve {

// 32 random bytes from the system, as 64 lower-case hexadecimal digits; nothing if the system
// gave no randomness.
std::optional<std::string> makeSecret();

// Compares in time that does not depend on where the texts differ.
bool sameSecret(std::string_view given, std::string_view expected);

// The page with `<meta name="varnel-secret" content="">` made to carry the secret; a page
// without that tag is returned unchanged.
std::string injectSecret(std::string_view html, std::string_view secret);

}  // namespace varnel::serve
