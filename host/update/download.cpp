#include "host/update/download.h"

#include <curl/curl.h>

#include <fstream>
#include <memory>

namespace varnel::update {
namespace {

// Far above any package of ours; a larger answer is a fault, not something to fill the disk with.
constexpr curl_off_t largestPackage = 1024ll * 1024 * 1024;

struct CurlFree {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using Curl = std::unique_ptr<CURL, CurlFree>;

bool loopbackHost(std::string_view rest) {
  for (const std::string_view host : {"127.0.0.1", "localhost", "[::1]"}) {
    if (rest.starts_with(host) && (rest.size() == host.size() || rest[host.size()] == ':' || rest[host.size()] == '/')) {
      return true;
    }
  }
  return false;
}

Curl prepared(const std::string& url) {
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (initialised != CURLE_OK || !allowedAddress(url)) return nullptr;
  Curl curl(curl_easy_init());
  if (!curl) return nullptr;
  auto* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // Release hosts often answer from a mirror; a redirect may only lead to https.
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  // No limit on the whole transfer (a slow line still gets its update), but a server that stops
  // sending for a minute is given up, so the main window does not wait for ever.
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, 30000L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
  return curl;
}

bool answeredOk(CURL* handle, CURLcode outcome) {
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return outcome == CURLE_OK && status == 200;
}

struct TextTarget {
  std::string body;
  std::size_t largest = 0;
};

std::size_t receiveText(char* data, std::size_t size, std::size_t count, void* target) {
  auto& text = *static_cast<TextTarget*>(target);
  const auto length = size * count;
  if (text.body.size() + length > text.largest) return 0;  // stops the transfer with an error
  text.body.append(data, length);
  return length;
}

struct FileTarget {
  CURL* handle = nullptr;
  std::ofstream file;
  const ChunkReport* report = nullptr;
};

std::size_t receiveFile(char* data, std::size_t size, std::size_t count, void* target) {
  auto& into = *static_cast<FileTarget*>(target);
  const auto length = size * count;
  if (!into.file.write(data, static_cast<std::streamsize>(length))) return 0;
  curl_off_t announced = -1;
  curl_easy_getinfo(into.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  (*into.report)(length, announced >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(announced))
                                        : std::nullopt);
  return length;
}

}  // namespace

bool allowedAddress(std::string_view url) {
  if (url.starts_with("https://")) return true;
  return url.starts_with("http://") && loopbackHost(url.substr(7));
}

std::optional<std::string> fetchText(const std::string& url, std::size_t largest) {
  const auto curl = prepared(url);
  if (!curl) return std::nullopt;
  TextTarget target{{}, largest};
  curl_easy_setopt(curl.get(), CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &receiveText);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &target);
  if (!answeredOk(curl.get(), curl_easy_perform(curl.get()))) return std::nullopt;
  return std::move(target.body);
}

bool downloadFile(const std::string& url, const std::filesystem::path& target, const ChunkReport& report) {
  const auto curl = prepared(url);
  if (!curl) return false;
  FileTarget into{curl.get(), std::ofstream(target, std::ios::binary | std::ios::trunc), &report};
  if (!into.file) return false;
  // No Accept-Encoding: the size announced and the bytes counted are the package's own.
  curl_easy_setopt(curl.get(), CURLOPT_MAXFILESIZE_LARGE, largestPackage);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &receiveFile);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &into);
  const bool ok = answeredOk(curl.get(), curl_easy_perform(curl.get()));
  into.file.close();
  return ok && !into.file.fail();
}

}  // namespace varnel::update
