#pragma once
// Secrets and ids from the system's CSPRNG (libsodium): sign-in codes, tokens, record UUIDs, and
// the SHA-256 under which codes and tokens are stored instead of themselves.

#include <cstddef>
#include <string>
#include <string_view>

namespace varnel::online {

// Six decimal digits, uniformly drawn: "042917".
std::string newSignInCode();

// `bytes` random bytes in lower-case hexadecimal.
std::string randomHex(std::size_t bytes);

// A random version 4 UUID in lower case.
std::string newUuid();

// SHA-256 of the text, in lower-case hexadecimal.
std::string sha256Hex(std::string_view text);

}  // namespace varnel::online
