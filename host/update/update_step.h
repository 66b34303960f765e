#pragma once
// The update at start: ask the release feed, and when it offers a newer version for this
// platform, download the package, check its signature against the program's public key, and
// hand it to the installer. Any failure ends the step without a word: the organiser then just
// gets the main window of the program as it is.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "host/update/installer.h"

namespace varnel::update {

struct UpdateSource {
  std::string feed;            // the feed's address
  std::string publicKey;       // Base64 of the minisign key file
  std::string currentVersion;  // this program's
  std::string platform;        // the feed's key for this build
};

// Counts the bytes of a download: the fraction of the announced size after each chunk, or
// nothing when the size is unknown or 0.
class DownloadCount {
 public:
  std::optional<double> add(std::size_t length, std::optional<std::uint64_t> announced);

 private:
  std::uint64_t received_ = 0;
};

// Receives the fraction downloaded so far.
using Progress = std::function<void(double fraction)>;

// The program to start when a newer package was installed; nothing otherwise. The package is
// kept in a private folder of its own (removed afterwards) from download to installation, so
// what was verified is what is installed.
std::optional<std::filesystem::path> updateStep(const UpdateSource& source, Installer& installer,
                                                const Progress& progress);

}  // namespace varnel::update
