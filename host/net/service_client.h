#pragma once
// The host's one way to the competition service: while nobody is signed in, the requests under
// /competitions and /venues are answered by the device itself (core/service); everything else goes
// to the online service at {base}/api{path} with the signed-in account's token.
//
// The token and the account live in the local records, read afresh for every request, so a request
// made after a sign-in carries the new token. The token never leaves this client except in the
// authorization header.
//
// Not safe to share between threads: the domain thread has its own client, and so does every
// worker that waits for the network.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "core/service/service_request.h"
#include "host/net/http_client.h"
#include "host/store/local_records.h"
#include "host/store/store_failure.h"
#include "host/store/store_sources.h"

namespace varnel::net {

struct ServiceContext {
  std::filesystem::path dataDir;
  // The online service's origin without a trailing slash; nothing when none was given, and then
  // every network request fails at once.
  std::optional<std::string> base;
  std::string language = "en";  // the page's language, for the device's own answers
  store::RandomSource random = store::systemRandom();
  store::Clock clock = store::systemClock();
};

// Who answered a request: the wording of a failed read names it.
enum class Answerer { Device, Online };

struct ServiceResponse {
  int status = 0;
  std::string body;
  std::string contentType;
  Answerer answerer = Answerer::Online;
  bool success() const { return status >= 200 && status < 300; }
};

struct FetchRequest {
  std::string method = "GET";
  Headers headers;  // given by the caller; they replace the client's own headers of the same name
  // No body, a JSON body, or form fields (sent form-encoded, or handed to the device's service).
  std::variant<std::monostate, nlohmann::ordered_json, service::Form> body;
};

// A form submission's outcome: whether the status was a success, and the parsed answer (which holds
// the `problem` to show when it was not).
struct SubmitAnswer {
  bool ok = false;
  nlohmann::ordered_json answer;
};

inline constexpr std::string_view noServiceText = "No online service is set up";

class ServiceClient {
 public:
  static store::Result<ServiceClient> open(ServiceContext context);

  void setLanguage(std::string_view code);
  const ServiceContext& context() const { return context_; }
  store::LocalRecords& records() { return records_; }

  // The stored account when it is an object with a text `id`; anything else is nobody.
  std::optional<nlohmann::ordered_json> account();
  std::optional<std::string> token();

  // One request, answered by the device or by the online service. Fails only when no answer came:
  // "Not a service path", "No online service is set up", no connection (service_offline, in the
  // page's language: never the network library's own text), or the device failing to keep the
  // lists it changed.
  store::Result<ServiceResponse> fetch(std::string_view path, const FetchRequest& request);

  // A GET whose answer is JSON. With an account signed in, a good answer is kept per account and
  // path, and any failure falls back to the kept answer; without one there is nothing to keep.
  // Failures: "This device answered {status}", the online service's status in the page's language
  // (service_answered), or fetch's own.
  store::Result<nlohmann::ordered_json> read(std::string_view path);

  // POSTs the fields as a form; fails when no answer came or the answer is not JSON.
  store::Result<SubmitAnswer> submit(std::string_view path, service::Form fields);

 private:
  ServiceClient(ServiceContext context, store::LocalRecords records, HttpClient http);
  store::Result<ServiceResponse> answerOnDevice(std::string_view path, const FetchRequest& request);
  store::Result<ServiceResponse> answerOnline(std::string_view path, const FetchRequest& request);

  ServiceContext context_;
  store::LocalRecords records_;
  HttpClient http_;
};

// The text of a failed status: answeredText({404, ..., Answerer::Device}) == "This device answered 404";
// the online service's is the catalogue's service_answered in `language`.
std::string answeredText(const ServiceResponse& response, std::string_view language = "en");
// The same for an answer that is not JSON.
std::string notJsonText(const ServiceResponse& response, std::string_view language = "en");
// There is no connection to the online service, in `language`.
std::string offlineText(std::string_view language);

// The JSON of a body, or nothing when it is not JSON or nests deeper than outside JSON may.
std::optional<nlohmann::ordered_json> parseBody(std::string_view body);

}  // namespace varnel::net
