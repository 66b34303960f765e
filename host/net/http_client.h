#pragma once
// One HTTP connection handle to the online service. It keeps its connections open between
// requests, so a page that reads several paths in a row pays for the TLS handshake once.
//
// Not safe to share between threads: each thread that talks to the network makes its own.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/store/store_failure.h"

namespace varnel::net {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  Headers headers;
  std::string body;  // sent only by methods other than GET and HEAD
};

struct HttpResponse {
  int status = 0;
  std::string body;
  std::string contentType;  // empty when the answer named none
};

// A failure is the request getting no answer at all: no route, refused, timed out, a bad
// certificate, or an answer larger than the client keeps.
using HttpResult = store::Result<HttpResponse>;

class HttpClient {
 public:
  // The handle can be refused only when memory ran out.
  static store::Result<HttpClient> make();

  HttpClient(HttpClient&&) noexcept = default;
  HttpClient& operator=(HttpClient&&) noexcept = default;

  // Waits at most 5 s for the connection and 20 s for the whole answer. Follows no redirect (a
  // 3xx is handed back as it is), speaks only http and https, and verifies TLS certificates.
  HttpResult send(const HttpRequest& request);

 private:
  struct Cleanup {
    void operator()(void* handle) const;
  };
  explicit HttpClient(void* handle);
  std::unique_ptr<void, Cleanup> handle_;
};

}  // namespace varnel::net
