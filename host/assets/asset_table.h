#pragma once
// The page files built from web/, compressed with Brotli into the program at build time.
// Files stay compressed in memory; a file is decompressed only when it is asked for.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::assets {

struct EmbeddedFile {
  std::string_view path;         // absolute: "/index.html", "/_app/immutable/..."
  std::string_view contentType;  // from the file name's extension
  std::span<const std::uint8_t> brotli;
  std::size_t originalSize = 0;  // bytes after decompression
};

// Every embedded file, in path order.
std::span<const EmbeddedFile> embeddedFiles();

// The file at an absolute path, or nothing.
const EmbeddedFile* findFile(std::string_view path);

// The file a page address resolves to: the file itself, else (for a client-side route such as
// "/competitions/{id}/machines", which has no extension) the app's "/index.html".
const EmbeddedFile* resolvePage(std::string_view path);

// The file's original bytes. Throws std::runtime_error only if the embedded data is corrupt,
// which the build rules out.
std::string decompress(const EmbeddedFile& file);

// The content type for a file name, by its extension ("application/octet-stream" when unknown).
std::string_view contentTypeFor(std::string_view path);

}  // namespace varnel::assets
