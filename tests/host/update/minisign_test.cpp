#include "host/update/minisign.h"

#include <gtest/gtest.h>

#include "tests/host/update/update_test_support.h"

namespace varnel::update {
namespace {

using testing::ScratchFolder;
using testing::SigningKey;

class Minisign : public ::testing::Test {
 protected:
  ScratchFolder folder;
  SigningKey key{folder.path()};
  std::filesystem::path package = folder.path() / "varnel.deb";

  void SetUp() override { testing::writeFile(package, testing::randomBytes(300000)); }

  bool verifies(const std::string& publicKey, const std::string& signatureText) const {
    const auto readKey = readPublicKey(publicKey);
    const auto signature = readSignature(signatureText);
    return readKey && signature && verifyFile(*readKey, *signature, package);
  }
};

TEST_F(Minisign, VerifiesBothFormsWithEitherFormOfTheKey) {
  for (const bool legacy : {false, true}) {
    const auto signature = key.sign(package, "version:0.1.68 file:varnel.deb", legacy);
    ASSERT_TRUE(readSignature(signature));
    EXPECT_EQ(readSignature(signature)->prehashed, !legacy);
    EXPECT_EQ(readSignature(signature)->trustedComment, "version:0.1.68 file:varnel.deb");
    EXPECT_TRUE(verifies(key.publicKey(), signature)) << "legacy " << legacy;
    EXPECT_TRUE(verifies(key.keyLine(), signature)) << "legacy " << legacy;
  }
}

TEST_F(Minisign, RefusesATamperedPackageAnotherKeyAndAChangedComment) {
  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "legacy" : "prehashed");
    const auto signature = key.sign(package, "version:0.1.68", legacy);

    const ScratchFolder otherFolder;
    const SigningKey other(otherFolder.path());
    EXPECT_FALSE(verifies(other.publicKey(), signature));

    // The same key id with another key's bytes: the signature itself must fail, not just the id.
    auto forged = *readPublicKey(other.publicKey());
    forged.id = readPublicKey(key.publicKey())->id;
    EXPECT_FALSE(verifyFile(forged, *readSignature(signature), package));

    auto changedComment = signature;
    changedComment.replace(changedComment.find("version:0.1.68"), 14, "version:0.9.99");
    EXPECT_FALSE(verifies(key.publicKey(), changedComment));

    auto bytes = testing::readFile(package);
    bytes[123456] = static_cast<char>(bytes[123456] ^ 0x01);
    testing::writeFile(package, bytes);
    EXPECT_FALSE(verifies(key.publicKey(), signature));
    bytes[123456] = static_cast<char>(bytes[123456] ^ 0x01);
    testing::writeFile(package, bytes + "x");
    EXPECT_FALSE(verifies(key.publicKey(), signature));
    testing::writeFile(package, bytes);
    EXPECT_TRUE(verifies(key.publicKey(), signature));

    std::filesystem::remove(package);
    EXPECT_FALSE(verifies(key.publicKey(), signature));
    testing::writeFile(package, bytes);
  }
}

TEST_F(Minisign, ReadsNothingFromTextsThatAreNotKeysOrSignatures) {
  const auto signature = key.sign(package, "version:0.1.68");
  const auto lines = [&] {
    std::vector<std::string> found;
    std::istringstream text(signature);
    for (std::string line; std::getline(text, line);) found.push_back(line);
    return found;
  }();
  ASSERT_EQ(lines.size(), 4u);
  for (const std::string& text : {
           std::string(),
           lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n",  // no comment signature
           lines[1] + "\n" + lines[0] + "\n" + lines[2] + "\n" + lines[3] + "\n",
           lines[0] + "\n" + lines[1].substr(0, 40) + "\n" + lines[2] + "\n" + lines[3] + "\n",
           lines[0] + "\n" + "QUF" + lines[1].substr(3) + "\n" + lines[2] + "\n" + lines[3] + "\n",  // another algorithm
       }) {
    EXPECT_FALSE(readSignature(text)) << text;
  }
  for (const std::string& text : {std::string(), std::string("RWQ"), std::string("not base64 at all"),
                                  key.keyLine().substr(0, 50), testing::base64("untrusted comment: x\n")}) {
    EXPECT_FALSE(readPublicKey(text)) << text;
  }
}

}  // namespace
}  // namespace varnel::update
