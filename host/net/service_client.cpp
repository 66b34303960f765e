#include "host/net/service_client.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/i18n/languages.h"
#include "core/i18n/translators.h"
#include "core/json/bounded_json.h"
#include "core/service/answer_on_device.h"
#include "host/net/form_body.h"
#include "host/net/service_path_check.h"
#include "host/store/competition_store.h"
#include "host/store/entry_database.h"
#include "host/store/local_lists.h"

namespace varnel::net {
namespace {

using nlohmann::ordered_json;

bool sameHeaderName(std::string_view left, std::string_view right) {
  return std::ranges::equal(left, right, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// Adds or replaces a header: the caller's headers come last and win.
void setHeader(Headers& headers, std::string name, std::string value) {
  std::erase_if(headers, [&](const auto& header) { return sameHeaderName(header.first, name); });
  headers.emplace_back(std::move(name), std::move(value));
}

}  // namespace

std::string answeredText(const ServiceResponse& response, std::string_view language) {
  if (response.answerer == Answerer::Device) return "This device answered " + std::to_string(response.status);
  return i18n::translatorFor(language).t("service_answered", {{"value1", std::to_string(response.status)}});
}

std::string offlineText(std::string_view language) { return i18n::translatorFor(language).t("service_offline"); }

std::string notJsonText(const ServiceResponse& response, std::string_view language) {
  if (response.answerer == Answerer::Online) return answeredText(response, language);
  return answeredText(response, language) + " with something that is not JSON";
}

std::optional<ordered_json> parseBody(std::string_view body) {
  auto parsed = bounded::parse<ordered_json>(body);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

ServiceClient::ServiceClient(ServiceContext context, store::LocalRecords records, HttpClient http)
    : context_(std::move(context)), records_(std::move(records)), http_(std::move(http)) {}

store::Result<ServiceClient> ServiceClient::open(ServiceContext context) {
  auto records = store::LocalRecords::open(context.dataDir);
  if (auto* failure = std::get_if<store::Failure>(&records)) return *failure;
  auto http = HttpClient::make();
  if (auto* failure = std::get_if<store::Failure>(&http)) return *failure;
  context.language = std::string(i18n::languageOf(context.language).code);
  return ServiceClient(std::move(context), std::move(std::get<store::LocalRecords>(records)),
                       std::move(std::get<HttpClient>(http)));
}

void ServiceClient::setLanguage(std::string_view code) { context_.language = std::string(i18n::languageOf(code).code); }

std::optional<ordered_json> ServiceClient::account() {
  const auto text = records_.read(store::localKeys::account);
  if (!text) return std::nullopt;
  auto account = parseBody(*text);
  if (!account || !account->is_object()) return std::nullopt;
  const auto id = account->find("id");
  if (id == account->end() || !id->is_string() || id->get_ref<const std::string&>().empty()) return std::nullopt;
  return account;
}

std::optional<std::string> ServiceClient::token() {
  auto token = records_.read(store::localKeys::token);
  if (!token || token->empty()) return std::nullopt;
  return token;
}

store::Result<ServiceResponse> ServiceClient::fetch(std::string_view path, const FetchRequest& request) {
  if (!isServicePath(path)) return store::Failure{"Not a service path"};
  if (isOnDevicePath(path) && !account()) return answerOnDevice(path, request);
  return answerOnline(path, request);
}

store::Result<ServiceResponse> ServiceClient::answerOnDevice(std::string_view path, const FetchRequest& request) {
  service::ServiceRequest asked{request.method, {}};
  if (const auto* form = std::get_if<service::Form>(&request.body)) asked.form = *form;

  service::OnDeviceRecords lists{store::readCompetitions(records_), store::readVenues(records_, context_.random)};
  const auto& random = context_.random;
  const auto& dataDir = context_.dataDir;
  service::OnDeviceSources sources{
      .newUuid = [&random] { return store::randomUuid(random); },
      .today = store::isoTime(context_.clock()).substr(0, 10),
      // A log that cannot be read is taken to hold facts, so that removing its event asks to be sure.
      .eventHasFacts =
          [&dataDir](std::string_view competition, std::string_view event) {
            const auto held = store::eventHasFacts(dataDir, competition, event);
            return store::failed(held) || std::get<bool>(held);
          },
  };
  auto answer = service::answerOnDevice(path, asked, i18n::translatorFor(context_.language), std::move(lists), sources);

  // An answer that reports a change the device did not keep would lose the organiser's work
  // silently, so a failed write fails the request instead.
  if (answer.venuesChanged == service::Change::Yes) {
    const auto written = store::writeVenues(records_, answer.records.venues);
    if (const auto* failure = std::get_if<store::Failure>(&written)) {
      return store::Failure{"This device could not keep the change: " + failure->text};
    }
  }
  if (answer.competitionsChanged == service::Change::Yes) {
    const auto written = store::writeCompetitions(records_, answer.records.competitions);
    if (const auto* failure = std::get_if<store::Failure>(&written)) {
      return store::Failure{"This device could not keep the change: " + failure->text};
    }
  }
  // The competition has already left the list; a log file left behind is never read again.
  if (answer.deletedCompetition) static_cast<void>(store::deleteEntryDatabase(dataDir, *answer.deletedCompetition));

  return ServiceResponse{answer.status, answer.body.dump(), "application/json", Answerer::Device};
}

store::Result<ServiceResponse> ServiceClient::answerOnline(std::string_view path, const FetchRequest& request) {
  if (!context_.base) return store::Failure{std::string(noServiceText)};
  HttpRequest http{.method = request.method, .url = *context_.base + "/api" + std::string(path), .headers = {}, .body = {}};
  setHeader(http.headers, "accept", "application/json");
  if (const auto bearer = token()) setHeader(http.headers, "authorization", "Bearer " + *bearer);
  if (const auto* json = std::get_if<ordered_json>(&request.body)) {
    setHeader(http.headers, "content-type", "application/json");
    http.body = json->dump();
  } else if (const auto* form = std::get_if<service::Form>(&request.body)) {
    setHeader(http.headers, "content-type", "application/x-www-form-urlencoded");
    http.body = formBody(*form);
  }
  for (const auto& [name, value] : request.headers) setHeader(http.headers, name, value);

  auto sent = http_.send(http);
  // The network's own wording (the library's) means nothing to an organiser, so it is not passed on.
  if (std::holds_alternative<store::Failure>(sent)) return store::Failure{offlineText(context_.language)};
  auto& response = std::get<HttpResponse>(sent);
  return ServiceResponse{response.status, std::move(response.body), std::move(response.contentType), Answerer::Online};
}

store::Result<ordered_json> ServiceClient::read(std::string_view path) {
  const auto reader = account();
  auto fetched = fetch(path, FetchRequest{});

  std::optional<store::Failure> failure;
  if (auto* fetchFailure = std::get_if<store::Failure>(&fetched)) {
    failure = *fetchFailure;
  } else if (const auto& response = std::get<ServiceResponse>(fetched); !response.success()) {
    failure = store::Failure{answeredText(response, context_.language)};
  } else if (auto parsed = parseBody(response.body)) {
    // Kept only once it reads as JSON: a broken answer must not push out the last good one.
    if (reader) static_cast<void>(records_.write(store::localKeys::serviceAnswer((*reader)["id"].get<std::string>(), path), response.body));
    return std::move(*parsed);
  } else {
    failure = store::Failure{notJsonText(response, context_.language)};
  }

  if (reader) {
    if (const auto kept = records_.read(store::localKeys::serviceAnswer((*reader)["id"].get<std::string>(), path))) {
      if (auto parsed = parseBody(*kept)) return std::move(*parsed);
    }
  }
  return *failure;
}

store::Result<SubmitAnswer> ServiceClient::submit(std::string_view path, service::Form fields) {
  auto fetched = fetch(path, FetchRequest{.method = "POST", .headers = {}, .body = std::move(fields)});
  if (auto* failure = std::get_if<store::Failure>(&fetched)) return *failure;
  const auto& response = std::get<ServiceResponse>(fetched);
  auto parsed = parseBody(response.body);
  if (!parsed) return store::Failure{notJsonText(response, context_.language)};
  return SubmitAnswer{response.success(), std::move(*parsed)};
}

}  // namespace varnel::net
