/*
 * Reads minisign public keys and signatures and checks a file against them with libsodium. Both
 * readers decode Base64 and cut the bytes at fixed offsets: two algorithm bytes, an eight-byte key
 * id, then the 32-byte key or the 64-byte signature. verifyFile first requires the key ids to
 * match. It then verifies the file's signature, over the whole file held in memory or over its
 * streamed BLAKE2b hash, and only after that the comment signature. libsodium is initialised once,
 * on the first verification.
 */
#include "host/update/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace varnel::update {
namespace {

constexpr std::string_view untrusted = "untrusted comment: ";
constexpr std::string_view trusted = "trusted comment: ";
// A legacy signature covers the whole file, which is then read into memory; packages are far smaller.
constexpr std::uintmax_t largestLegacyFile = 512ull * 1024 * 1024;

bool sodiumReady() {
  // A function-local static is initialised once even when several threads arrive; a failed
  // initialisation makes every later verification fail.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::optional<std::vector<unsigned char>> fromBase64(std::string_view text) {
  std::vector<unsigned char> bytes(text.size());
  std::size_t length = 0;
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> found;
  // Splits on newlines and drops one trailing carriage return per line; a final newline adds no
  // empty line, so "a\r\nb\n" gives "a" and "b".
  while (!text.empty()) {
    auto line = text.substr(0, text.find('\n'));
    text.remove_prefix(std::min(text.size(), line.size() + 1));
    if (line.ends_with('\r')) line.remove_suffix(1);
    found.push_back(line);
  }
  return found;
}

template <std::size_t N>
void copyInto(std::array<unsigned char, N>& target, const std::vector<unsigned char>& bytes, std::size_t from) {
  // Callers check the decoded size first, so from plus N always stays within bytes.
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), N, target.begin());
}

bool hashFile(const std::filesystem::path& file, std::array<unsigned char, crypto_generichash_BYTES_MAX>& hash) {
  std::ifstream input(file, std::ios::binary);
  if (!input) return false;
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, hash.size());
  std::vector<char> buffer(1 << 16);
  while (input) {
    input.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto count = input.gcount();
    if (count > 0) {
      crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                                static_cast<unsigned long long>(count));
    }
  }
  // The loop ends on any failed read; only a stop at end of file means the whole file was hashed,
  // and any other stop is a read error.
  if (!input.eof()) return false;
  crypto_generichash_final(&state, hash.data(), hash.size());
  return true;
}

std::optional<std::string> readWhole(const std::filesystem::path& file) {
  std::error_code failure;
  const auto size = std::filesystem::file_size(file, failure);
  if (failure || size > largestLegacyFile) return std::nullopt;
  std::ifstream input(file, std::ios::binary);
  std::string contents(size, '\0');
  if (!input.read(contents.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return contents;
}

}  // namespace

std::optional<PublicKey> readPublicKey(std::string_view text) {
  std::string keyLine(text);
  // A bare key line of 42 bytes is exactly 56 Base64 characters, so only longer text that decodes
  // is taken as the Base64 of the whole key file.
  if (const auto file = fromBase64(text); file && text.size() > 56) {
    const std::string decoded(file->begin(), file->end());
    const auto found = lines(decoded);
    if (found.size() != 2 || !found[0].starts_with(untrusted)) return std::nullopt;
    keyLine = found[1];
  }
  const auto bytes = fromBase64(keyLine);
  // 42 bytes: two algorithm bytes, the eight-byte id at offset 2 and the 32-byte key at offset 10.
  if (!bytes || bytes->size() != 42 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') return std::nullopt;
  PublicKey key;
  copyInto(key.id, *bytes, 2);
  copyInto(key.key, *bytes, 10);
  return key;
}

std::optional<Signature> readSignature(std::string_view text) {
  const auto found = lines(text);
  if (found.size() != 4 || !found[0].starts_with(untrusted) || !found[2].starts_with(trusted)) return std::nullopt;
  const auto signed_ = fromBase64(found[1]);
  const auto comment = fromBase64(found[3]);
  // 74 bytes: the algorithm, the eight-byte key id at 2 and the 64-byte file signature at 10; the
  // comment line must decode to a bare 64-byte signature.
  if (!signed_ || signed_->size() != 74 || !comment || comment->size() != 64) return std::nullopt;
  Signature signature;
  const auto algorithm = std::string_view(reinterpret_cast<const char*>(signed_->data()), 2);
  if (algorithm != "Ed" && algorithm != "ED") return std::nullopt;
  signature.prehashed = algorithm == "ED";
  copyInto(signature.keyId, *signed_, 2);
  copyInto(signature.fileSignature, *signed_, 10);
  // Kept as the raw text after the prefix, since these exact bytes are what the comment signature
  // covers.
  signature.trustedComment = std::string(found[2].substr(trusted.size()));
  copyInto(signature.commentSignature, *comment, 0);
  return signature;
}

bool verifyFile(const PublicKey& key, const Signature& signature, const std::filesystem::path& file) {
  if (!sodiumReady() || key.id != signature.keyId) return false;

  bool fileVerifies = false;
  // With "ED" the signature covers the 64-byte hash, so the file is read in chunks rather than
  // held whole.
  if (signature.prehashed) {
    std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
    fileVerifies = hashFile(file, hash) && crypto_sign_verify_detached(signature.fileSignature.data(), hash.data(),
                                                                       hash.size(), key.key.data()) == 0;
  } else if (const auto contents = readWhole(file)) {
    fileVerifies = crypto_sign_verify_detached(signature.fileSignature.data(),
                                               reinterpret_cast<const unsigned char*>(contents->data()),
                                               contents->size(), key.key.data()) == 0;
  }
  if (!fileVerifies) return false;

  // The trusted comment is signed together with the file's signature, so neither can be swapped.
  std::vector<unsigned char> covered(signature.fileSignature.begin(), signature.fileSignature.end());
  covered.insert(covered.end(), signature.trustedComment.begin(), signature.trustedComment.end());
  return crypto_sign_verify_detached(signature.commentSignature.data(), covered.data(), covered.size(),
                                     key.key.data()) == 0;
}

}  // namespace varnel::update
