#pragma once
// The two requests of the update step: the feed (a small text) and the package (to a file, with
// a report per chunk). Each makes its own connection; nothing here is shared between threads.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace varnel::update {

// Whether the update step may ask this address at all: https://, or plain http:// to this very
// computer (the tests' feed), where nobody can change what passes.
bool allowedAddress(std::string_view url);

// The body of a 200 answer, at most `largest` bytes; nothing for any failure.
std::optional<std::string> fetchText(const std::string& url, std::size_t largest);

// Called for every chunk received with its length and the size the server announced, if any.
using ChunkReport = std::function<void(std::size_t length, std::optional<std::uint64_t> announced)>;

// Writes the body of a 200 answer to `target` (made or emptied), reporting each chunk; false for
// any failure, the file then being whatever arrived.
bool downloadFile(const std::string& url, const std::filesystem::path& target, const ChunkReport& report);

}  // namespace varnel::update
