#include "host/update/update_step.h"

#include <cstdlib>
#include <sstream>

#include "host/update/download.h"
#include "host/update/minisign.h"
#include "host/update/release_feed.h"
#include "host/update/version.h"

namespace varnel::update {
namespace {

constexpr std::size_t largestFeed = 1024 * 1024;

// A folder only this user can enter, removed with everything in it when the step ends.
class PrivateFolder {
 public:
  PrivateFolder() {
    std::error_code failure;
    auto pattern = (std::filesystem::temp_directory_path(failure) / "varnel-update-XXXXXX").string();
    if (!failure && ::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~PrivateFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The signer names the version in the trusted comment ("version:0.1.68 …"), so an older signed
// package offered under a newer version's number is refused.
bool namesVersion(const std::string& trustedComment, const std::string& version) {
  std::istringstream words(trustedComment);
  std::string word;
  while (words >> word) {
    if (word == "version:" + version) return true;
  }
  return false;
}

}  // namespace

std::optional<double> DownloadCount::add(std::size_t length, std::optional<std::uint64_t> announced) {
  received_ += length;
  if (!announced || *announced == 0) return std::nullopt;
  return static_cast<double>(received_) / static_cast<double>(*announced);
}

std::optional<std::filesystem::path> updateStep(const UpdateSource& source, Installer& installer,
                                                const Progress& progress) {
  // Without a readable key nothing could ever verify: no need to ask the network.
  const auto key = readPublicKey(source.publicKey);
  if (!key) return std::nullopt;

  const auto feed = fetchText(source.feed, largestFeed);
  if (!feed) return std::nullopt;
  const auto release = readFeed(*feed, source.platform);
  if (!release || !isNewer(release->version, source.currentVersion)) return std::nullopt;
  const auto signature = readSignature(release->signature);
  if (!signature || !namesVersion(signature->trustedComment, release->version)) return std::nullopt;

  const PrivateFolder folder;
  if (folder.path().empty()) return std::nullopt;
  const auto package = folder.path() / "package.deb";
  DownloadCount count;
  const bool downloaded = downloadFile(release->url, package, [&](std::size_t length, auto announced) {
    if (const auto fraction = count.add(length, announced)) progress(*fraction);
  });
  if (!downloaded || !verifyFile(*key, *signature, package)) return std::nullopt;
  if (!installer.install(package)) return std::nullopt;
  return installer.program();
}

}  // namespace varnel::update
