#include "host/assets/asset_table.h"

#include <algorithm>
#include <stdexcept>

#include <brotli/decode.h>

namespace varnel::assets {

namespace {

constexpr std::string_view appPage = "/index.html";

// A client-side route names no file: its last segment has no extension ("/", "/competitions").
bool isClientRoute(std::string_view path) {
  const auto slash = path.find_last_of('/');
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return last.find('.') == std::string_view::npos;
}

}  // namespace

const EmbeddedFile* findFile(std::string_view path) {
  const auto files = embeddedFiles();
  const auto found = std::ranges::lower_bound(files, path, std::less<>{}, &EmbeddedFile::path);
  return found != files.end() && found->path == path ? &*found : nullptr;
}

const EmbeddedFile* resolvePage(std::string_view path) {
  if (const auto* file = findFile(path)) return file;
  return isClientRoute(path) ? findFile(appPage) : nullptr;
}

std::string decompress(const EmbeddedFile& file) {
  std::string original(file.originalSize, '\0');
  std::size_t size = original.size();
  const auto result = BrotliDecoderDecompress(file.brotli.size(), file.brotli.data(), &size,
                                              reinterpret_cast<std::uint8_t*>(original.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || size != file.originalSize) {
    throw std::runtime_error("Embedded page file is corrupt: " + std::string(file.path));
  }
  return original;
}

}  // namespace varnel::assets
