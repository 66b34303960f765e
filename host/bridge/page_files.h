#pragma once
// The page files as both transports see them: a lookup from a request path to the file's
// content type and its Brotli bytes. The program passes the embedded asset table; tests pass
// a few files of their own.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace varnel::bridge {

struct PageFile {
  std::string_view contentType;
  std::span<const std::uint8_t> brotli;  // must outlive every transport that serves it
};

using PageLookup = std::function<std::optional<PageFile>(std::string_view path)>;

// The original bytes of a Brotli stream, or nothing when the stream is corrupt or truncated.
std::optional<std::string> decompressBrotli(std::span<const std::uint8_t> compressed);

inline bool isHtml(std::string_view contentType) { return contentType.starts_with("text/html"); }

}  // namespace varnel::bridge
