// varnel-asset-packer PAGES_DIR OUTPUT.cpp
// Compresses every file of the built pages and writes them as one C++ source for the program.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/asset-packer/page_file.h"
#include "tools/asset-packer/source_writer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: varnel-asset-packer PAGES_DIR OUTPUT.cpp\n";
    return 2;
  }
  const std::filesystem::path pages = argv[1];
  const std::filesystem::path output = argv[2];

  const auto files = varnel::packer::readPageFiles(pages);
  if (!files) {
    std::cerr << "varnel-asset-packer: cannot read the pages in " << pages << '\n';
    return 1;
  }
  if (files->empty()) {
    std::cerr << "varnel-asset-packer: no page files in " << pages << '\n';
    return 1;
  }

  // Written beside the target and renamed, so a failed run never leaves half a source behind.
  const std::filesystem::path partial = output.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    varnel::packer::writeSource(out, *files);
    if (!out.flush()) {
      std::cerr << "varnel-asset-packer: cannot write " << partial << '\n';
      return 1;
    }
  }
  std::error_code failure;
  std::filesystem::rename(partial, output, failure);
  if (failure) {
    std::cerr << "varnel-asset-packer: cannot write " << output << ": " << failure.message() << '\n';
    return 1;
  }
  return 0;
}
