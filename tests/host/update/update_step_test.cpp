#include "host/update/update_step.h"

#include <gtest/gtest.h>

#include "tests/host/update/update_test_support.h"

namespace varnel::update {
namespace {

using testing::Delivery;
using testing::ReleaseServer;
using testing::ScratchFolder;
using testing::SigningKey;

// Installs by keeping a copy of the package in a throwaway folder.
class KeepingInstaller final : public Installer {
 public:
  explicit KeepingInstaller(std::filesystem::path folder) : folder_(std::move(folder)) {}
  bool install(const std::filesystem::path& package) override {
    ++installs;
    installed = testing::readFile(package);
    return succeeds;
  }
  std::filesystem::path program() const override { return folder_ / "usr" / "bin" / "varnel"; }

  bool succeeds = true;
  int installs = 0;
  std::string installed;

 private:
  std::filesystem::path folder_;
};

TEST(DownloadCount, GivesTheFractionOfTheAnnouncedSizeOnly) {
  DownloadCount quarters;
  std::vector<double> fractions;
  for (int chunk = 0; chunk < 4; ++chunk) fractions.push_back(*quarters.add(500000, 2000000));
  EXPECT_EQ(fractions, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));

  DownloadCount unknown;
  EXPECT_FALSE(unknown.add(500000, std::nullopt));
  EXPECT_FALSE(unknown.add(500000, 0));
  // A size announced late still counts what came before it.
  EXPECT_EQ(unknown.add(1000000, 4000000), 0.5);
}

class UpdateStep : public ::testing::Test {
 protected:
  ScratchFolder folder;
  SigningKey key{folder.path()};
  ReleaseServer server;
  KeepingInstaller installer{folder.path() / "copy"};
  std::vector<double> progress;
  std::string package = testing::randomBytes(2000000);

  UpdateSource source() const { return {server.feedAddress(), key.publicKey(), "0.1.67", "linux-amd64"}; }

  // Signs `package` as a maker would and publishes it.
  void publish(const std::string& version, Delivery delivery = Delivery::FourChunks) {
    const auto file = folder.path() / "varnel.deb";
    testing::writeFile(file, package);
    server.publish(version, package, key.sign(file, "version:" + version + " file:varnel.deb"), delivery);
  }

  std::optional<std::filesystem::path> run(const UpdateSource& from) {
    return updateStep(from, installer, [this](double fraction) { progress.push_back(fraction); });
  }
};

TEST_F(UpdateStep, DownloadsVerifiesAndInstallsANewerRelease) {
  publish("0.1.68");
  EXPECT_EQ(run(source()), folder.path() / "copy" / "usr" / "bin" / "varnel");
  EXPECT_EQ(installer.installs, 1);
  EXPECT_TRUE(installer.installed == package);
  // The server sends each quarter after a pause, so each quarter ends a chunk of its own.
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::ranges::is_sorted(progress));
  EXPECT_EQ(progress.back(), 1.0);
  for (const double quarter : {0.25, 0.5, 0.75}) {
    EXPECT_NE(std::ranges::find(progress, quarter), progress.end()) << quarter;
  }
}

TEST_F(UpdateStep, ReportsNoProgressWhenTheSizeIsNotAnnounced) {
  publish("0.2.0", Delivery::SizeUnknown);
  EXPECT_TRUE(run(source()));
  EXPECT_TRUE(installer.installed == package);
  EXPECT_TRUE(progress.empty());
}

TEST_F(UpdateStep, DownloadsNothingWhenTheFeedOffersNothingNewer) {
  for (const char* version : {"0.1.67", "0.1.66", "0.1.67-rc.3", "soon"}) {
    publish(version);
    EXPECT_FALSE(run(source())) << version;
  }
  for (const char* feed : {"", "not json", "[]", R"({"version":"0.1.68"})",
                           R"({"version":"0.1.68","packages":{"windows-x64":{"url":"https://x/y","signature":"s"}}})",
                           R"({"version":"0.1.68","packages":{"linux-amd64":{"url":"","signature":"s"}}})"}) {
    server.setFeed(feed);
    EXPECT_FALSE(run(source())) << feed;
  }
  EXPECT_EQ(server.packageRequests(), 0);
  EXPECT_EQ(installer.installs, 0);
  EXPECT_TRUE(progress.empty());
}

TEST_F(UpdateStep, InstallsNothingWhoseSignatureDoesNotVerify) {
  const auto file = folder.path() / "varnel.deb";
  testing::writeFile(file, package);
  const ScratchFolder otherFolder;
  const SigningKey other(otherFolder.path());

  // Signed by another key.
  server.publish("0.1.68", package, other.sign(file, "version:0.1.68"));
  EXPECT_FALSE(run(source()));
  // Signed by ours, but one byte changed on the way.
  auto tampered = package;
  tampered[1500000] = static_cast<char>(tampered[1500000] ^ 0x40);
  server.publish("0.1.68", tampered, key.sign(file, "version:0.1.68"));
  EXPECT_FALSE(run(source()));
  // Signed by ours for another version: an old package offered as a new one.
  server.publish("0.1.69", package, key.sign(file, "version:0.1.68"));
  EXPECT_FALSE(run(source()));
  // No signature the program can read.
  server.publish("0.1.68", package, "untrusted comment: none\n");
  EXPECT_FALSE(run(source()));

  EXPECT_EQ(installer.installs, 0);
  EXPECT_EQ(server.packageRequests(), 2);  // the last two are refused before any download
}

TEST_F(UpdateStep, EndsWhenTheInstallerFailsOrNothingCanBeReached) {
  publish("0.1.68");
  installer.succeeds = false;
  EXPECT_FALSE(run(source()));
  EXPECT_EQ(installer.installs, 1);
  installer.succeeds = true;

  // No network: nothing listens on the feed's port.
  auto offline = source();
  {
    const ReleaseServer gone;
    offline.feed = gone.feedAddress();
  }
  EXPECT_FALSE(run(offline));
  // A feed the server does not have; a package it refuses, or one over plain http elsewhere.
  auto missing = source();
  missing.feed = server.base() + "/elsewhere/app/latest/latest.json";
  EXPECT_FALSE(run(missing));
  const auto signature = key.sign(folder.path() / "varnel.deb", "version:0.1.68");
  for (const auto& url : {server.base() + "/missing.deb", std::string("http://example.org/varnel.deb")}) {
    const nlohmann::json feed{{"version", "0.1.68"},
                              {"packages", {{"linux-amd64", {{"url", url}, {"signature", signature}}}}}};
    server.setFeed(feed.dump());
    EXPECT_FALSE(run(source())) << url;
  }
  auto plain = source();
  plain.feed = "http://example.org/app/latest/latest.json";
  EXPECT_FALSE(run(plain));
  // A key the program cannot read: the network is not even asked.
  auto noKey = source();
  noKey.publicKey = "not a key";
  publish("0.1.68");
  const auto before = server.packageRequests();
  EXPECT_FALSE(run(noKey));
  EXPECT_EQ(server.packageRequests(), before);
  EXPECT_EQ(installer.installs, 1);
}

}  // namespace
}  // namespace varnel::update
