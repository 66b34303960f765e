#pragma once
// One file of the built pages, as the packer reads and compresses it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace varnel::packer {

struct PageFile {
  std::string path;  // absolute within the pages: "/_app/version.json"
  std::string contentType;
  std::vector<std::uint8_t> brotli;
  std::size_t originalSize = 0;
};

// Every regular file under `root`, compressed, sorted by path byte for byte (the order the
// program's lookup relies on). Nothing when the folder cannot be read.
std::optional<std::vector<PageFile>> readPageFiles(const std::filesystem::path& root);

// Brotli at its strongest setting: the files are compressed once, at build time, and read
// many times.
std::vector<std::uint8_t> compressStrongest(const std::string& original);

}  // namespace varnel::packer
