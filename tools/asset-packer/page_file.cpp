#include "tools/asset-packer/page_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include <brotli/encode.h>

#include "host/assets/asset_table.h"

namespace varnel::packer {

namespace {

std::optional<std::string> readWhole(const std::filesystem::path& file) {
  std::ifstream input(file, std::ios::binary);
  if (!input) return std::nullopt;
  std::string contents{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
  if (input.bad()) return std::nullopt;
  return contents;
}

}  // namespace

std::vector<std::uint8_t> compressStrongest(const std::string& original) {
  std::vector<std::uint8_t> compressed(BrotliEncoderMaxCompressedSize(original.size()));
  std::size_t size = compressed.size();
  const bool done = BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                                          original.size(), reinterpret_cast<const std::uint8_t*>(original.data()),
                                          &size, compressed.data()) == BROTLI_TRUE;
  // The bound above is what the encoder promises to fit in; failing it is the library's fault.
  if (!done) throw std::logic_error("Brotli could not compress within its own bound");
  compressed.resize(size);
  return compressed;
}

std::optional<std::vector<PageFile>> readPageFiles(const std::filesystem::path& root) {
  std::error_code failure;
  std::filesystem::recursive_directory_iterator walk(root, failure);
  if (failure) return std::nullopt;
  std::vector<PageFile> files;
  for (const auto end = std::filesystem::recursive_directory_iterator(); walk != end; walk.increment(failure)) {
    if (failure) return std::nullopt;
    if (!walk->is_regular_file()) continue;
    const auto original = readWhole(walk->path());
    if (!original) return std::nullopt;
    std::string path = "/" + walk->path().lexically_relative(root).generic_string();
    std::string contentType(assets::contentTypeFor(path));
    files.push_back({std::move(path), std::move(contentType), compressStrongest(*original), original->size()});
  }
  if (failure) return std::nullopt;
  std::ranges::sort(files, {}, &PageFile::path);
  return files;
}

}  // namespace varnel::packer
