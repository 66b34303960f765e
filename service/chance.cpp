#include "service/chance.h"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace varnel::online {
namespace {

void ensureSodium() {
  // sodium_init is safe to call again and from several threads.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
}

std::string hexOf(const unsigned char* bytes, std::size_t size) {
  std::string text(size * 2 + 1, '\0');
  sodium_bin2hex(text.data(), text.size(), bytes, size);
  text.pop_back();
  return text;
}

}  // namespace

std::string newSignInCode() {
  ensureSodium();
  std::string code = std::to_string(randombytes_uniform(1'000'000));
  return std::string(6 - code.size(), '0') + code;
}

std::string randomHex(std::size_t bytes) {
  ensureSodium();
  std::vector<unsigned char> buffer(bytes);
  randombytes_buf(buffer.data(), buffer.size());
  return hexOf(buffer.data(), buffer.size());
}

std::string newUuid() {
  ensureSodium();
  std::array<unsigned char, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
  const std::string hex = hexOf(bytes.data(), bytes.size());
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

std::string sha256Hex(std::string_view text) {
  ensureSodium();
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(text.data()), text.size());
  return hexOf(digest.data(), digest.size());
}

}  // namespace varnel::online
