#include "service/server_secret.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace varnel::online {
namespace {

constexpr const char* fileName = "secret.key";

OpenFailure failure(std::string_view what, const std::filesystem::path& file) {
  return OpenFailure{std::string(what) + " " + file.string() + ": " + std::strerror(errno)};
}

// The whole of a descriptor's file, up to one byte more than a secret so a wrong size shows.
std::variant<std::string, OpenFailure> readAll(int descriptor, const std::filesystem::path& file) {
  std::string bytes(ServerSecret::size + 1, '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const auto got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failure("Cannot read", file);
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace

std::variant<ServerSecret, OpenFailure> ServerSecret::loadOrMake(const std::filesystem::path& directory) {
  if (sodium_init() < 0) return OpenFailure{"libsodium could not start"};
  const auto file = directory / fileName;
  std::array<unsigned char, size> bytes{};
  // Made whole under a temporary name and linked into place, so two starts at once, or a start
  // cut short, never leave a half-written or replaced secret.
  if (!std::filesystem::exists(file)) {
    const auto made = directory / (std::string(fileName) + ".new-" + std::to_string(::getpid()));
    const int descriptor = ::open(made.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0) return failure("Cannot make", made);
    randombytes_buf(bytes.data(), bytes.size());
    const bool written = ::write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                         ::fsync(descriptor) == 0;
    ::close(descriptor);
    const bool linked = written && (::link(made.c_str(), file.c_str()) == 0 || errno == EEXIST);
    ::unlink(made.c_str());
    if (!linked) return failure("Cannot make", file);
  }
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return failure("Cannot open", file);
  auto read = readAll(descriptor, file);
  ::close(descriptor);
  if (auto* problem = std::get_if<OpenFailure>(&read)) return *problem;
  const auto& stored = std::get<std::string>(read);
  if (stored.size() != size) return OpenFailure{"The secret in " + file.string() + " is damaged"};
  std::memcpy(bytes.data(), stored.data(), size);
  ServerSecret secret(bytes);
  sodium_memzero(bytes.data(), bytes.size());
  return secret;
}

std::string ServerSecret::keyedHashHex(std::string_view text) const {
  std::array<unsigned char, crypto_generichash_BYTES> digest{};
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                     bytes_.data(), bytes_.size());
  std::string hex(digest.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  hex.pop_back();
  return hex;
}

}  // namespace varnel::online
