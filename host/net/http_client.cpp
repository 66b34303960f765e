#include "host/net/http_client.h"

#include <curl/curl.h>

#include <cstddef>

namespace varnel::net {
namespace {

// Far above any answer of the service; a larger one is a fault, not something to keep in memory.
constexpr std::size_t largestAnswer = 64 * 1024 * 1024;

struct Received {
  std::string body;
  bool tooLarge = false;
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* target) {
  auto& received = *static_cast<Received*>(target);
  const auto length = size * count;
  if (received.body.size() + length > largestAnswer) {
    received.tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  received.body.append(data, length);
  return length;
}

struct HeaderListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

void HttpClient::Cleanup::operator()(void* handle) const { curl_easy_cleanup(static_cast<CURL*>(handle)); }

HttpClient::HttpClient(void* handle) : handle_(handle) {}

store::Result<HttpClient> HttpClient::make() {
  // Thread-safe in this curl (7.84 and later); the first call sets the library up.
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (initialised != CURLE_OK) return store::Failure{curl_easy_strerror(initialised)};
  CURL* handle = curl_easy_init();
  if (handle == nullptr) return store::Failure{"No memory for a network request"};
  return HttpClient(handle);
}

HttpResult HttpClient::send(const HttpRequest& request) {
  auto* curl = static_cast<CURL*>(handle_.get());
  // A reset keeps the open connections and forgets the previous request's options.
  curl_easy_reset(curl);

  Received received;
  char errorText[CURL_ERROR_SIZE] = {};
  std::unique_ptr<curl_slist, HeaderListFree> headerList;
  for (const auto& [name, value] : request.headers) {
    const auto line = name + ": " + value;
    curl_slist* extended = curl_slist_append(headerList.get(), line.c_str());
    if (extended == nullptr) return store::Failure{"No memory for a network request"};
    static_cast<void>(headerList.release());
    headerList.reset(extended);
  }

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 20000L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Signals cannot interrupt other threads' waits; the time-outs above still hold.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // A proxy from the environment must not see requests meant for this very computer.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList.get());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &receive);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

  if (request.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "HEAD") {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
    if (request.method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }

  const CURLcode outcome = curl_easy_perform(curl);
  if (received.tooLarge) return store::Failure{"The answer was too large"};
  if (outcome != CURLE_OK) {
    return store::Failure{errorText[0] != '\0' ? std::string(errorText) : std::string(curl_easy_strerror(outcome))};
  }

  HttpResponse response;
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  const char* contentType = nullptr;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType);
  if (contentType != nullptr) response.contentType = contentType;
  response.body = std::move(received.body);
  return response;
}

}  // namespace varnel::net
