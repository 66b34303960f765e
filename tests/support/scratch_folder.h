#pragma once
// A folder of its own under the system's temporary folder (on disk, so a sync costs what it
// costs), removed with everything in it when the test or benchmark ends.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace varnel::testing {

class ScratchFolder {
 public:
  // `label` only names the folder, to tell whose it is when one is left behind.
  explicit ScratchFolder(std::string_view label = "test") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("varnel-" + std::string(label) + "-XXXXXX")).string();
    path_ = mkdtemp(pattern.data());
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace varnel::testing
