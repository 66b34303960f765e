#pragma once
// Datagrams are ISO-8859-1 on the wire and UTF-8 everywhere else in the program.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::cyrano {

using DatagramBytes = std::vector<std::uint8_t>;

// One character per byte, the byte's value being the code point; no byte is invalid.
// decodeDatagram({0xB0}) == "°"
std::string decodeDatagram(std::span<const std::uint8_t> bytes);

// One byte per character: code points up to U+00FF as that byte, any other as "?". Nothing is
// added or removed. Each ill-formed UTF-8 sequence (as `readCodePoint` delimits it) also becomes
// one "?", so a damaged text still leaves with one mark where each damage was.
// encodeDatagram("Łukasz") == "?ukasz"
DatagramBytes encodeDatagram(std::string_view text);

}  // namespace varnel::cyrano
