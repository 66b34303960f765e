#pragma once
// A data directory on the same disk as the temporary folder (not a memory file system, where a
// sync would cost nothing), removed when the benchmark ends.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace varnel::store {

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnel-store-bench-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace varnel::store
