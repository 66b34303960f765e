#pragma once
// What the update tests share: a scratch folder, a throwaway signing key (made and used with the
// `minisign` program, as a maker would), and a release server on 127.0.0.1.

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sodium.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "host/update/run_program.h"
#include "tests/support/scratch_folder.h"

namespace varnel::update::testing {

using varnel::testing::ScratchFolder;

inline std::string readFile(const std::filesystem::path& file) {
  std::ifstream input(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(input), {}};
}

inline void writeFile(const std::filesystem::path& file, const std::string& contents) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << contents;
}

inline std::string randomBytes(std::size_t count, unsigned seed = 7) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (auto& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

inline std::string base64(const std::string& bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating zero
  return text;
}

// A key pair made for one test, without a password.
class SigningKey {
 public:
  explicit SigningKey(const std::filesystem::path& folder)
      : publicFile_(folder / "key.pub"), secretFile_(folder / "key.secret") {
    EXPECT_EQ(runProgram({"minisign", "-G", "-W", "-q", "-p", publicFile_.string(), "-s", secretFile_.string()}, Output::Discarded), 0);
  }

  // The setting's form: Base64 of the two-line key file.
  std::string publicKey() const { return base64(readFile(publicFile_)); }
  std::string keyLine() const {
    const auto file = readFile(publicFile_);
    const auto start = file.find('\n') + 1;
    return file.substr(start, file.find('\n', start) - start);
  }

  // The `.minisig` text; prehashed unless `legacy`.
  std::string sign(const std::filesystem::path& file, const std::string& trustedComment, bool legacy = false) const {
    const auto signatureFile = file.string() + ".minisig";
    std::vector<std::string> arguments{"minisign", "-S", "-q", "-s", secretFile_.string(), "-m", file.string(),
                                       "-x", signatureFile, "-t", trustedComment};
    if (legacy) arguments.push_back("-l");
    EXPECT_EQ(runProgram(arguments), 0);
    return readFile(signatureFile);
  }

 private:
  std::filesystem::path publicFile_;
  std::filesystem::path secretFile_;
};

enum class Delivery { FourChunks, SizeUnknown };

// Serves the feed at /app/latest/latest.json and the package at /varnel.deb.
class ReleaseServer {
 public:
  ReleaseServer() {
    server_.Get("/app/latest/latest.json", [this](const httplib::Request&, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      response.set_content(feed_, "application/json");
    });
    server_.Get("/varnel.deb", [this](const httplib::Request&, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      ++packageRequests_;
      auto package = std::make_shared<std::string>(package_);
      if (delivery_ == Delivery::FourChunks) {
        // A quarter at a time with a pause between, so each quarter arrives on its own.
        response.set_content_provider(package->size(), "application/octet-stream",
                                      [package](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                        if (offset > 0) std::this_thread::sleep_for(std::chrono::milliseconds(60));
                                        const auto quarter = package->size() / 4;
                                        return sink.write(package->data() + offset, std::min(quarter, package->size() - offset));
                                      });
      } else {
        response.set_chunked_content_provider("application/octet-stream",
                                              [package](std::size_t offset, httplib::DataSink& sink) {
                                                if (offset >= package->size()) {
                                                  sink.done();
                                                  return true;
                                                }
                                                return sink.write(package->data() + offset,
                                                                  std::min<std::size_t>(300000, package->size() - offset));
                                              });
      }
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~ReleaseServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string feedAddress() const { return base() + "/app/latest/latest.json"; }

  // Publishes `package` as `version` with its signature text.
  void publish(const std::string& version, const std::string& package, const std::string& signature,
               Delivery delivery = Delivery::FourChunks) {
    nlohmann::json feed{{"version", version},
                        {"date", "2026-12-13T22:00:00Z"},
                        {"packages", {{"linux-amd64", {{"url", base() + "/varnel.deb"}, {"signature", signature}}}}}};
    std::lock_guard lock(mutex_);
    feed_ = feed.dump();
    package_ = package;
    delivery_ = delivery;
  }
  void setFeed(std::string feed) {
    std::lock_guard lock(mutex_);
    feed_ = std::move(feed);
  }

  int packageRequests() const {
    std::lock_guard lock(mutex_);
    return packageRequests_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::string feed_ = "{}";
  std::string package_;
  Delivery delivery_ = Delivery::FourChunks;
  int packageRequests_ = 0;
};

}  // namespace varnel::update::testing
