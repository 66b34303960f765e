#pragma once
// Checking a file's minisign signature with libsodium: Ed25519 over the file itself ("Ed"), or
// over its BLAKE2b-512 hash ("ED", the form signers use by default), plus the signature over the
// trusted comment that comes with it.

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

namespace varnel::update {

struct PublicKey {
  std::array<unsigned char, 8> id{};
  std::array<unsigned char, 32> key{};
};

// The key as the program keeps it: Base64 of the two-line key file. The bare key line
// ("RW…") is read too. Nothing for anything else.
std::optional<PublicKey> readPublicKey(std::string_view text);

struct Signature {
  bool prehashed = false;
  std::array<unsigned char, 8> keyId{};
  std::array<unsigned char, 64> fileSignature{};
  std::string trustedComment;
  std::array<unsigned char, 64> commentSignature{};
};

// The text of a `.minisig` file (four lines). Nothing when it is not one.
std::optional<Signature> readSignature(std::string_view text);

// Whether `file` is what `key` signed: the key ids match, the file's signature and the trusted
// comment's both verify. A file that cannot be read does not verify.
bool verifyFile(const PublicKey& key, const Signature& signature, const std::filesystem::path& file);

}  // namespace varnel::update
