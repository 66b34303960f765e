#include "service/server.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/i18n/translators.h"
#include "service/body_limits.h"
#include "core/json/bounded_json.h"
#include "core/service/service_path.h"
#include "service/competition_access.h"
#include "service/competitions.h"
#include "service/log_exchange.h"
#include "service/machines.h"
#include "service/payout_stub.h"
#include "service/payouts.h"
#include "service/reply.h"
#include "service/tokens.h"
#include "service/venues.h"
#include "core/service/typed_text.h"

namespace varnel::online {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t longestAccountName = 100;

Reply unauthorised() { return Reply{401, {{"problem", "Sign in first."}}}; }

Reply refusalOf(const SignInRefusal& refused) { return Reply{refused.status, {{"problem", refused.problem}}}; }

// The page's language from its Accept-Language header ("fr-FR,fr;q=0.9" is French).
const i18n::Translator& translatorOf(const httplib::Request& request) {
  const auto header = request.get_header_value("accept-language");
  return i18n::translatorFor(std::string_view(header).substr(0, std::min<std::size_t>(2, header.size())));
}

nlohmann::json jsonBody(const httplib::Request& request) {
  return bounded::parse(request.body);
}

// Every body but a form's is read as JSON by some route. One nested too deeply is refused before
// any route sees it, rather than read as no body at all.
bool nestsTooDeep(const httplib::Request& request) {
  const auto type = request.get_header_value("content-type");
  if (type.starts_with("application/x-www-form-urlencoded") || type.starts_with("multipart/form-data")) return false;
  return bounded::textDepth(request.body) > bounded::maxDepth;
}

// The fields of a form post; a JSON object is taken as a form too, its texts as they are and
// anything else as its JSON text. A file field reads as its file's name, so it is not empty.
service::Form formOf(const httplib::Request& request) {
  service::Form form;
  if (request.get_header_value("content-type").starts_with("application/json")) {
    const auto body = jsonBody(request);
    if (body.is_object())
      for (const auto& [name, value] : body.items())
        form[name] = value.is_string() ? value.get<std::string>() : value.dump();
    return form;
  }
  for (const auto& [name, value] : request.params) form[name] = value;
  for (const auto& [name, file] : request.files) form[name] = file.filename.empty() ? file.content : file.filename;
  return form;
}

bool isPost(const httplib::Request& request) { return request.method == "POST"; }

void answer(httplib::Response& response, const Reply& reply) {
  response.status = reply.status;
  response.set_content(reply.body.dump(), "application/json; charset=utf-8");
}

// Refuses, from the headers alone, a request whose body the route would not take: both framings
// at once (how a request is smuggled past something in front of a server that reads the other),
// or a body larger than the route's limit. A chunked body states no length; only the log, the
// one large body, may come so, and httplib stops reading it at the log's limit.
std::optional<Reply> refusalOfFraming(const httplib::Request& request) {
  const bool chunked = request.has_header("transfer-encoding");
  if (chunked && request.has_header("content-length"))
    return Reply{400, {{"problem", "Give the body's length one way only."}}};
  const auto limit = bodyLimitOf(request.path);
  if (chunked && limit < largestLogBody) return Reply{411, {{"problem", "Give the body's length."}}};
  if (!request.has_header("content-length")) return std::nullopt;
  const auto length = request.get_header_value("content-length");
  std::size_t bytes = 0;
  const auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), bytes);
  if (error == std::errc::result_out_of_range || (error == std::errc() && bytes > limit))
    return Reply{413, {{"problem", "That is more than this service takes at once."}}};
  if (error != std::errc() || end != length.data() + length.size())
    return Reply{400, {{"problem", "The body's length is not a number."}}};
  return std::nullopt;
}

// This service's origin as the caller reached it, for addresses handed back to be opened in a
// browser. A Host header with anything but a host name, an address and a port is not echoed.
std::string originOf(const httplib::Request& request, const ServerOptions& options, int port) {
  const auto host = request.get_header_value("host");
  const bool plain = !host.empty() && std::ranges::all_of(host, [](char letter) {
    return (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z') || (letter >= '0' && letter <= '9') ||
           letter == '.' || letter == '-' || letter == ':' || letter == '[' || letter == ']';
  });
  return "http://" + (plain ? host : options.host + ":" + std::to_string(port));
}

}  // namespace

Server::Server(Key, ServerOptions options, Database database, ServerSecret secret)
    : options_(std::move(options)),
      database_(std::move(database)),
      secret_(std::move(secret)),
      http_(std::make_unique<httplib::Server>()) {}

Server::~Server() { stop(); }

std::variant<std::unique_ptr<Server>, OpenFailure> Server::open(ServerOptions options) {
  auto opened = Database::open(options.dataDirectory);
  if (auto* failure = std::get_if<OpenFailure>(&opened)) return *failure;
  try {
    preparePayouts(std::get<Database>(opened));
  } catch (const std::runtime_error& failure) {
    return OpenFailure{failure.what()};
  }
  auto secret = ServerSecret::loadOrMake(options.dataDirectory);
  if (auto* failure = std::get_if<OpenFailure>(&secret)) return *failure;
  auto server = std::make_unique<Server>(Key{}, std::move(options), std::move(std::get<Database>(opened)),
                                         std::get<ServerSecret>(secret));
  server->route();
  const auto& host = server->options_.host;
  server->port_ = server->options_.port == 0 ? server->http_->bind_to_any_port(host)
                                              : (server->http_->bind_to_port(host, server->options_.port)
                                                     ? server->options_.port
                                                     : -1);
  if (server->port_ <= 0) return OpenFailure{"Cannot listen on " + host + ":" + std::to_string(server->options_.port)};
  return server;
}

void Server::serve() { http_->listen_after_bind(); }

void Server::stop() {
  if (http_) http_->stop();
}

void Server::route() {
  http_->set_tcp_nodelay(true);
  // What a chunked log may reach; every other route is held to its own limit before reading.
  http_->set_payload_max_length(largestLogBody);
  // No page of the service may be shown inside another site's frame, nor read as another type.
  http_->set_default_headers({{"Content-Security-Policy", "frame-ancestors 'none'"},
                              {"X-Frame-Options", "DENY"},
                              {"X-Content-Type-Options", "nosniff"}});
  // One request per connection: a refused body is left unread, and httplib would read it as the
  // next request, line by line without any limit. Devices make few requests, so little is lost.
  http_->set_keep_alive_max_count(1);
  http_->set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
    const auto refused = refusalOfFraming(request);
    if (!refused) return httplib::Server::HandlerResponse::Unhandled;
    answer(response, *refused);
    return httplib::Server::HandlerResponse::Handled;
  });
  const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    Reply reply;
    try {
      const auto path = request.path.substr(std::string_view("/api").size());
      const auto segments = service::pathSegments(path);
      const auto now = options_.clock();
      auto lock = database_.lock();

      if (nestsTooDeep(request)) {
        reply = refusal(std::string(bounded::tooDeepText));
      } else if (path == "/sign-in" && isPost(request)) {
        const auto body = jsonBody(request);
        const auto email = body.is_object() && body.contains("email") && body["email"].is_string()
                               ? body["email"].get<std::string>()
                               : std::string();
        const auto sent = requestCode({database_, secret_, request.remote_addr, now}, email, options_.codeSink);
        reply = std::holds_alternative<CodeSent>(sent) ? Reply{200, {{"sent", true}}}
                                                       : refusalOf(std::get<SignInRefusal>(sent));
      } else if (path == "/sign-in/code" && isPost(request)) {
        const auto body = jsonBody(request);
        auto textOf = [&](const char* field) {
          return body.is_object() && body.contains(field) && body[field].is_string() ? body[field].get<std::string>()
                                                                                     : std::string();
        };
        const auto confirmed =
            confirmCode({database_, secret_, request.remote_addr, now}, textOf("email"), textOf("code"));
        if (const auto* signedIn = std::get_if<SignedIn>(&confirmed))
          reply = Reply{200, {{"token", signedIn->token}, {"account", accountJson(signedIn->account)}}};
        else
          reply = refusalOf(std::get<SignInRefusal>(confirmed));
      } else if (!segments.empty() && segments[0] == "lookup") {
        const auto kind = segments.size() >= 2 ? segments[1] : std::string();
        reply = kind == "fencers" ? Reply{200, options_.lookups.findFencers(request.get_param_value("q"),
                                                                            request.get_param_value("nation"))}
                : kind == "bf" && segments.size() == 3 ? Reply{200, options_.lookups.member(segments[2])}
                : kind == "bf"                         ? Reply{200, {{"member", nullptr}}}
                : kind == "ranking" && segments.size() == 3 ? Reply{200, options_.lookups.ranking(segments[2])}
                                                       : Reply{200, {{"ranking", nullptr}}};
      } else if (const auto account = accountOfBearer(database_, request.get_header_value("authorization"), now);
                 !account) {
        reply = unauthorised();
      } else if (path == "/me" && request.method == "GET") {
        auto body = accountJson(*account);
        // Who may take paid entries is the real service's setting; here every account may, so
        // the payout pages can be used and tested.
        body["paidEntries"] = true;
        reply = Reply{200, std::move(body)};
      } else if (path == "/me" && request.method == "PATCH") {
        const auto body = jsonBody(request);
        if (!body.is_object() || !body.contains("name") || !body["name"].is_string()) {
          reply = refusal("Give your name.");
        } else {
          const auto name = service::cutToLength(service::trimmed(body["name"].get<std::string>()), longestAccountName);
          // Only spaces is no name: the account would be left without one.
          if (name.empty()) {
            reply = refusal("Give your name.");
          } else {
            renameAccount(database_, account->id, name);
            reply = Reply{200, {{"account", accountJson(*findAccount(database_, account->id))}}};
          }
        }
      } else if (path == "/sign-out" && isPost(request)) {
        revokeBearer(database_, request.get_header_value("authorization"));
        reply = Reply{200, {{"done", "signed_out"}}};
      } else if (segments.size() == 3 && segments[0] == "competitions" && segments[2] == "log") {
        reply = isPost(request) ? exchangeLog(database_, segments[1], account->id, jsonBody(request), now)
                                : refusal("Send the log with POST.");
      } else if (segments.size() == 3 && segments[0] == "competitions" && segments[2] == "machines") {
        if (!roleIn(database_, segments[1], account->id))
          reply = goneReply();
        else
          reply = isPost(request) ? storeMachineStrips(database_, segments[1], jsonBody(request))
                                  : machineStrips(database_, segments[1]);
      } else if (!segments.empty() && (segments[0] == "competitions" || segments[0] == "venues")) {
        const RecordCall call{database_, *account, translatorOf(request), now};
        const service::ServiceRequest serviceRequest{request.method, formOf(request)};
        reply = segments[0] == "competitions" ? answerCompetitionsOnline(call, path, serviceRequest)
                                              : answerVenuesOnline(call, path, serviceRequest);
      } else if (!segments.empty() && segments[0] == "payouts") {
        const auto origin = originOf(request, options_, port_);
        const PayoutCall call{database_, *account, translatorOf(request), origin};
        reply = answerPayouts(call, path, {request.method, formOf(request)});
      } else {
        reply = Reply{404, {{"problem", "Not found"}}};
      }
    } catch (const std::exception& failure) {
      reply = Reply{500, {{"problem", std::string("The service failed: ") + failure.what()}}};
    }
    answer(response, reply);
  };
  http_->Get(R"(/api/.*)", handler);
  http_->Post(R"(/api/.*)", handler);
  http_->Patch(R"(/api/.*)", handler);
  // The stand-in provider's setup page, opened in the organiser's browser without a token.
  http_->Get(R"(/payouts-stub/([^/]+)/onboard)", [this](const httplib::Request& request, httplib::Response& response) {
    StubPage page;
    try {
      auto lock = database_.lock();
      page = finishStubOnboarding(database_, request.matches[1].str());
    } catch (const std::exception&) {
      page = StubPage{500, "The service failed."};
    }
    response.status = page.status;
    response.set_content(page.html, "text/html; charset=utf-8");
  });
}

}  // namespace varnel::online
