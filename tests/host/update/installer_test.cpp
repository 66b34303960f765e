#include "host/update/installer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/host/update/update_test_support.h"

namespace varnel::update {
namespace {

using testing::ScratchFolder;

// A small package of the real layout, built the way dpkg builds any package.
std::filesystem::path buildPackage(const std::filesystem::path& folder, const std::string& version) {
  const auto tree = folder / ("tree-" + version);
  std::filesystem::create_directories(tree / "DEBIAN");
  std::filesystem::create_directories(tree / "usr" / "bin");
  testing::writeFile(tree / "DEBIAN" / "control", "Package: varnel\nVersion: " + version +
                                                      "\nArchitecture: all\nMaintainer: Test <t@example.org>\n"
                                                      "Description: test\n");
  testing::writeFile(tree / "usr" / "bin" / "varnel", "#!/bin/sh\necho " + version + "\n");
  ::chmod((tree / "usr" / "bin" / "varnel").c_str(), 0755);
  const auto package = folder / ("varnel_" + version + ".deb");
  EXPECT_EQ(runProgram({"dpkg-deb", "--root-owner-group", "-Zgzip", "--build", tree.string(), package.string()}), 0);
  return package;
}

TEST(UserCopyInstaller, ReplacesTheCopyWithThePackagesFiles) {
  const ScratchFolder folder;
  const auto copy = folder.path() / "copy";
  std::filesystem::create_directories(copy / "usr" / "bin");
  testing::writeFile(copy / "usr" / "bin" / "varnel", "old");
  testing::writeFile(copy / "left-over", "from the old copy");

  const auto installer = installerFor(copy / "usr" / "bin" / "varnel");
  ASSERT_TRUE(installer);
  EXPECT_EQ(installer->program(), copy / "usr" / "bin" / "varnel");
  ASSERT_TRUE(installer->install(buildPackage(folder.path(), "0.1.68")));
  EXPECT_EQ(testing::readFile(copy / "usr" / "bin" / "varnel"), "#!/bin/sh\necho 0.1.68\n");
  EXPECT_EQ(::access((copy / "usr" / "bin" / "varnel").c_str(), X_OK), 0);
  EXPECT_FALSE(std::filesystem::exists(copy / "left-over"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "copy.new"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "copy.old"));

  // Something that is not a package, or a package without the program, leaves the copy alone.
  testing::writeFile(folder.path() / "broken.deb", "!<arch>\nnot really");
  EXPECT_FALSE(installer->install(folder.path() / "broken.deb"));
  const auto empty = folder.path() / "tree-empty";
  std::filesystem::create_directories(empty / "DEBIAN");
  testing::writeFile(empty / "DEBIAN" / "control",
                     "Package: varnel\nVersion: 9\nArchitecture: all\nMaintainer: T <t@example.org>\nDescription: t\n");
  ASSERT_EQ(runProgram({"dpkg-deb", "--root-owner-group", "--build", empty.string(),
                        (folder.path() / "empty.deb").string()}),
            0);
  EXPECT_FALSE(installer->install(folder.path() / "empty.deb"));
  EXPECT_EQ(testing::readFile(copy / "usr" / "bin" / "varnel"), "#!/bin/sh\necho 0.1.68\n");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "copy.new"));
}

TEST(InstallerFor, FollowsHowTheProgramWasInstalled) {
  EXPECT_EQ(installerFor("/usr/bin/varnel")->program(), "/usr/bin/varnel");
  const ScratchFolder folder;
  std::filesystem::create_directories(folder.path() / "opt" / "usr" / "bin");
  EXPECT_EQ(installerFor(folder.path() / "opt" / "usr" / "bin" / "varnel")->program(),
            folder.path() / "opt" / "usr" / "bin" / "varnel");
  // A build folder and another program of the package.
  EXPECT_FALSE(installerFor(folder.path() / "build" / "bin" / "varnel"));
  EXPECT_FALSE(installerFor(folder.path() / "opt" / "usr" / "bin" / "varnel-cli"));
}

}  // namespace
}  // namespace varnel::update
