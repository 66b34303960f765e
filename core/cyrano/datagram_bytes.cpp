#include "core/cyrano/datagram_bytes.h"

#include "core/cyrano/utf8.h"

namespace varnel::cyrano {

std::string decodeDatagram(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) appendUtf8(text, byte);
  return text;
}

DatagramBytes encodeDatagram(std::string_view text) {
  DatagramBytes bytes;
  bytes.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Step step = readCodePoint(text, at);
    const bool fits = step.codePoint && *step.codePoint <= 0xFF;
    bytes.push_back(fits ? static_cast<std::uint8_t>(*step.codePoint) : std::uint8_t{'?'});
    at += step.length;
  }
  return bytes;
}

}  // namespace varnel::cyrano
