#include "host/serve/serve_server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <future>
#include <thread>
#include <utility>

#include "host/bridge/page_call.h"
#include "host/bridge/page_handles.h"
#include "host/bridge/permissions.h"
#include "host/serve/accept_encoding.h"
#include "host/serve/bounded_server.h"
#include "host/serve/event_hub.h"
#include "host/serve/secret.h"
#include "host/serve/served_host.h"

namespace varnel::serve {
namespace {

using namespace std::chrono_literals;

// Each open event stream holds one worker for as long as the page is open; the pool keeps
// workers over for requests even when the stream limit is reached.
constexpr std::size_t workerThreads = 32;
constexpr std::size_t streamLimit = 24;
// How long a stream's worker waits for an event before looking whether the server stops.
constexpr auto streamWait = 250ms;
// A comment line now and then, so a stream whose reader went away is noticed and its worker freed.
constexpr auto keepAliveEvery = 15s;
// Entry files travel as command arguments; anything larger is not a page's honest request.
constexpr std::size_t largestBody = 64 * 1024 * 1024;

constexpr const char* plainText = "text/plain; charset=utf-8";

void answerText(httplib::Response& response, int status, const std::string& text) {
  response.status = status;
  response.set_content(text, plainText);
}

// The part of `bytes` a provider is asked for, cut to what there is. httplib asks only within the
// length it was given, but a wrong ask must end the answer, never read past the bytes.
bool writeSlice(std::string_view bytes, std::size_t offset, std::size_t length, httplib::DataSink& sink) {
  if (offset >= bytes.size()) return false;
  const auto slice = bytes.substr(offset, length);
  return sink.write(slice.data(), slice.size());
}

// A fixed-length provider: httplib compresses plain bodies on its own, which would compress the
// Brotli bytes a second time and spend seconds on large scripts.
void answerBytes(httplib::Response& response, std::string_view contentType, std::string_view bytes) {
  response.set_content_provider(bytes.size(), std::string(contentType),
                                [bytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                  return writeSlice(bytes, offset, length, sink);
                                });
}

void answerOwnedBytes(httplib::Response& response, std::string_view contentType, std::string bytes) {
  auto owned = std::make_shared<std::string>(std::move(bytes));
  response.set_content_provider(owned->size(), std::string(contentType),
                                [owned](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                  return writeSlice(*owned, offset, length, sink);
                                });
}

// Both framings at once is how a request is smuggled past something in front of a server that
// reads the other one; no honest client sends it.
bool hasTwoFramings(const httplib::Request& request) {
  return request.has_header("Content-Length") && request.has_header("Transfer-Encoding");
}

}  // namespace

struct ServeServer::Running {
  Running(ServeOptions serveOptions, bridge::Dispatcher& domain)
      : options(std::move(serveOptions)), dispatcher(domain) {}

  ServeOptions options;
  bridge::Dispatcher& dispatcher;
  std::shared_ptr<EventHub> hub = std::make_shared<EventHub>();
  bridge::PageHandles pageHandles;
  BoundedServer server;
  std::uint16_t port = 0;
  std::thread listener;
  std::atomic<bool> listenEnded = false;

  bool presentsSecret(const httplib::Request& request) const {
    return request.has_header("x-varnel-secret") &&
           sameSecret(request.get_header_value("x-varnel-secret"), options.secret);
  }

  // The page load a request comes from, as the page names it; empty when it names none (or
  // something no page would send).
  static std::string pageOf(const httplib::Request& request) {
    auto page = request.get_header_value("x-varnel-page");
    const bool plain = page.size() <= 64 && std::ranges::all_of(page, [](char letter) {
      return std::isalnum(static_cast<unsigned char>(letter)) != 0 || letter == '-';
    });
    return plain ? page : std::string();
  }

  bool servesHost(const httplib::Request& request) const { return isServedHost(request.get_header_value("Host"), port); }

  void servePage(const httplib::Request& request, httplib::Response& response) const {
    const auto file = options.pages(request.path);
    if (!file) return answerText(response, 404, "Not found");
    response.set_header("Vary", "Accept-Encoding");

    if (bridge::isHtml(file->contentType)) {
      // The page carries this run's secret, so it must never be kept by a cache.
      auto html = bridge::decompressBrotli(file->brotli);
      if (!html) return answerText(response, 500, "The page file is damaged");
      response.set_header("Cache-Control", "no-store");
      return answerOwnedBytes(response, file->contentType, injectSecret(*html, options.secret));
    }
    if (request.path.starts_with("/_app/immutable/")) {
      response.set_header("Cache-Control", "public, max-age=31536000, immutable");
    }
    if (acceptsBrotli(request.get_header_value("Accept-Encoding"))) {
      response.set_header("Content-Encoding", "br");
      return answerBytes(response, file->contentType,
                         std::string_view(reinterpret_cast<const char*>(file->brotli.data()), file->brotli.size()));
    }
    auto original = bridge::decompressBrotli(file->brotli);
    if (!original) return answerText(response, 500, "The page file is damaged");
    answerOwnedBytes(response, file->contentType, std::move(*original));
  }

  void callCommand(const httplib::Request& request, httplib::Response& response) {
    if (!presentsSecret(request)) return answerText(response, 403, "Wrong or missing secret");
    auto args = bridge::readArguments(request.body);
    if (const auto* refusal = std::get_if<bridge::Refusal>(&args)) return answerText(response, 400, refusal->text);

    auto promise = std::make_shared<std::promise<bridge::Outcome>>();
    auto outcome = promise->get_future();
    bridge::submitTrackedCall(dispatcher, pageHandles, pageOf(request), bridge::mainWindow, request.matches[1],
                              std::move(std::get<nlohmann::json>(args)),
                              [promise](bridge::Outcome done) { promise->set_value(std::move(done)); });
    const auto result = outcome.get();
    if (const auto* refusal = std::get_if<bridge::Refusal>(&result)) return answerText(response, 422, refusal->text);
    // With a charset the type is not one httplib compresses on its own, which for a large view
    // would cost seconds.
    response.set_content(std::get<bridge::Answer>(result).dump(-1, ' ', false, bridge::Answer::error_handler_t::replace),
                         "application/json; charset=utf-8");
  }

  void openEventStream(const httplib::Request& request, httplib::Response& response) {
    if (!presentsSecret(request)) return answerText(response, 403, "Wrong or missing secret");
    auto subscription = EventHub::subscribe(hub, streamLimit);
    if (!subscription) return answerText(response, 503, "Too many open event streams");
    auto stream = std::make_shared<EventHub::Subscription>(std::move(*subscription));
    response.set_header("Cache-Control", "no-store");
    // The page's stream ends when the page goes (or the server stops): the stores it left open
    // are closed then, since nobody can close them any more.
    auto pageGone = [this, page = pageOf(request)](bool) {
      if (!page.empty()) bridge::closeLeftHandles(dispatcher, pageHandles, page);
    };
    // Exactly this type: with a charset httplib would gzip the stream and hold events back.
    response.set_chunked_content_provider(
        "text/event-stream",
        [stream, opened = false, lastWrite = std::chrono::steady_clock::now()](std::size_t,
                                                                              httplib::DataSink& sink) mutable {
          auto write = [&](std::string_view text) {
            lastWrite = std::chrono::steady_clock::now();
            return sink.write(text.data(), text.size());
          };
          // The first line tells the reader that it is subscribed: events from here on reach it.
          if (!opened) {
            opened = true;
            return write(": open\n\n");
          }
          auto text = stream->next(streamWait);
          // An ended stream drops its connection: finished normally, the connection would stay
          // open for the page's next request, and stopping would wait for it to time out.
          if (!text) return false;
          if (!text->empty()) return write(*text);
          if (std::chrono::steady_clock::now() - lastWrite >= keepAliveEvery) return write(": keep-alive\n\n");
          // A reader that has gone is noticed here, not only at the next write.
          return sink.is_writable();
        },
        std::move(pageGone));
  }

  void route() {
    server.set_tcp_nodelay(true);
    // httplib's default also sets SO_REUSEPORT, with which a second server binds the same port
    // without error and the two share its requests. Address reuse alone still refuses that.
    server.set_socket_options([](socket_t socket) {
      int yes = 1;
      setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.set_payload_max_length(largestBody);
    // The default closes a connection after 5 requests; a page load asks for dozens of files.
    server.set_keep_alive_max_count(100);
    // httplib takes ownership of the queue it is given.
    server.new_task_queue = [] { return new httplib::ThreadPool(workerThreads); };
    // No page may be shown inside another site's frame, nor read as another type than it is.
    server.set_default_headers({{"Content-Security-Policy", "frame-ancestors 'none'"},
                                {"X-Frame-Options", "DENY"},
                                {"X-Content-Type-Options", "nosniff"}});
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
      // Every answer here is whole: page files are small and held in memory, nothing is resumed,
      // and this httplib trusts a range's end without checking it against the size. Ranges
      // are parsed before any handler runs, so they are dropped here, ahead of every route.
      const_cast<httplib::Request&>(request).ranges.clear();
      if (!servesHost(request)) {
        answerText(response, 403, "This address is not served here");
        return httplib::Server::HandlerResponse::Handled;
      }
      if (hasTwoFramings(request)) {
        answerText(response, 400, "A request gives its length one way only");
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
      answerText(response, 500, "The request failed inside Varnel");
    });
    server.Get("/bridge/events", [this](const httplib::Request& request, httplib::Response& response) {
      openEventStream(request, response);
    });
    server.Post(R"(/bridge/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
      callCommand(request, response);
    });
    server.Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
      servePage(request, response);
    });
  }

  void stop() {
    hub->close();
    server.stop();
    if (listener.joinable()) listener.join();
  }
};

std::variant<ServeServer, std::string> ServeServer::start(ServeOptions options, bridge::Dispatcher& dispatcher) {
  const auto wanted = options.port;
  auto running = std::make_unique<Running>(std::move(options), dispatcher);
  running->route();

  if (wanted == 0) {
    const auto port = running->server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return std::string("Could not listen on 127.0.0.1");
    running->port = static_cast<std::uint16_t>(port);
  } else {
    if (!running->server.bind_to_port("127.0.0.1", wanted)) {
      return "Could not listen on 127.0.0.1 port " + std::to_string(wanted);
    }
    running->port = wanted;
  }

  auto* state = running.get();
  running->listener = std::thread([state] {
    state->server.listen_after_bind();
    state->listenEnded = true;
  });
  // stop() only takes effect once the server runs; wait for that so a quick stop is never lost.
  while (!running->server.is_running() && !running->listenEnded) std::this_thread::sleep_for(1ms);
  if (running->listenEnded) {
    running->listener.join();
    return std::string("Could not serve on 127.0.0.1");
  }
  return ServeServer(std::move(running));
}

ServeServer::ServeServer(std::unique_ptr<Running> running) : running_(std::move(running)) {}

ServeServer::~ServeServer() { stop(); }

ServeServer::ServeServer(ServeServer&&) noexcept = default;

ServeServer& ServeServer::operator=(ServeServer&& other) noexcept {
  if (this != &other) {
    stop();
    running_ = std::move(other.running_);
  }
  return *this;
}

std::uint16_t ServeServer::port() const { return running_ ? running_->port : 0; }

bridge::EventSink ServeServer::eventSink() const {
  if (!running_) return [](std::string_view, const nlohmann::ordered_json&) {};
  return [hub = running_->hub](std::string_view event, const nlohmann::ordered_json& payload) {
    hub->publish(event, payload);
  };
}

void ServeServer::stop() {
  if (running_) running_->stop();
}

}  // namespace varnel::serve
