#pragma once
// Installing a downloaded, verified package, in the way this copy of the program was installed:
//  - a system install (the program is /usr/bin/varnel, from the .deb through apt): the package goes
//    through `pkexec apt-get install`, so apt resolves any new dependency, dpkg keeps knowing
//    which files are ours, and the system asks an administrator to agree;
//  - a per-user copy (the package unpacked into a folder of the user's, program at
//    FOLDER/usr/bin/varnel): the folder is replaced by the new package's contents, no
//    administrator needed;
//  - anything else (a build folder): no installer, and then the update step does not even ask.

#include <filesystem>
#include <memory>

namespace varnel::update {

class Installer {
 public:
  virtual ~Installer() = default;
  // False when the package was not installed (declined, failed); the old program stays as it was.
  virtual bool install(const std::filesystem::path& package) = 0;
  // The program to start once the package is installed.
  virtual std::filesystem::path program() const = 0;
};

// Replaces the per-user copy unpacked into `folder` (the package's files, program at usr/bin/varnel).
std::unique_ptr<Installer> userCopyInstaller(std::filesystem::path folder);

// Installs through `pkexec apt-get install` as the system's package.
std::unique_ptr<Installer> systemInstaller();

// The installer for the program at `runningProgram`, or nothing when it cannot be updated.
std::unique_ptr<Installer> installerFor(const std::filesystem::path& runningProgram);

}  // namespace varnel::update
