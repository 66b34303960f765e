#include "host/update/installer.h"

#include <unistd.h>

#include "host/update/run_program.h"

namespace varnel::update {
namespace {

const std::filesystem::path programInPackage = std::filesystem::path("usr") / "bin" / "varnel";

class UserCopyInstaller final : public Installer {
 public:
  explicit UserCopyInstaller(std::filesystem::path folder) : folder_(std::move(folder)) {}

  bool install(const std::filesystem::path& package) override {
    // Unpacked beside the copy, so the swap below is two renames on one file system.
    auto unpacked = folder_;
    unpacked += ".new";
    auto previous = folder_;
    previous += ".old";
    std::error_code failure;
    std::filesystem::remove_all(unpacked, failure);
    std::filesystem::remove_all(previous, failure);
    if (runProgram({"dpkg-deb", "--extract", package.string(), unpacked.string()}) != 0 ||
        ::access((unpacked / programInPackage).c_str(), X_OK) != 0) {
      std::filesystem::remove_all(unpacked, failure);
      return false;
    }
    std::filesystem::rename(folder_, previous, failure);
    if (failure) {
      std::filesystem::remove_all(unpacked, failure);
      return false;
    }
    std::filesystem::rename(unpacked, folder_, failure);
    if (failure) {
      std::error_code ignored;
      std::filesystem::rename(previous, folder_, ignored);
      std::filesystem::remove_all(unpacked, ignored);
      return false;
    }
    // The running program's file stays readable to it until it ends; only its name went.
    std::filesystem::remove_all(previous, failure);
    return true;
  }

  std::filesystem::path program() const override { return folder_ / programInPackage; }

 private:
  std::filesystem::path folder_;
};

class SystemInstaller final : public Installer {
 public:
  bool install(const std::filesystem::path& package) override {
    // --no-remove: an update never takes another package away without the organiser seeing it.
    return runProgram({"pkexec", "/usr/bin/apt-get", "install", "--yes", "--quiet", "--no-remove",
                       std::filesystem::absolute(package).string()}) == 0;
  }

  std::filesystem::path program() const override { return "/" / programInPackage; }
};

}  // namespace

std::unique_ptr<Installer> userCopyInstaller(std::filesystem::path folder) {
  return std::make_unique<UserCopyInstaller>(std::move(folder));
}

std::unique_ptr<Installer> systemInstaller() { return std::make_unique<SystemInstaller>(); }

std::unique_ptr<Installer> installerFor(const std::filesystem::path& runningProgram) {
  const auto program = runningProgram.lexically_normal();
  if (program == "/" / programInPackage) return systemInstaller();
  if (program.filename() != "varnel" || program.parent_path().filename() != "bin" ||
      program.parent_path().parent_path().filename() != "usr") {
    return nullptr;
  }
  const auto folder = program.parent_path().parent_path().parent_path();
  // A copy under /opt or /usr/local that the user cannot write belongs to whoever put it there.
  if (folder.empty() || folder == folder.root_path() || ::access(folder.parent_path().c_str(), W_OK) != 0 ||
      ::access(folder.c_str(), W_OK) != 0) {
    return nullptr;
  }
  return userCopyInstaller(folder);
}

}  // namespace varnel::update
