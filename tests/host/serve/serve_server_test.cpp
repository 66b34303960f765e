#include "host/serve/serve_server.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <map>
#include <optional>
#include <thread>

#include "host/serve/accept_encoding.h"
#include "host/serve/bounded_server.h"
#include "host/serve/secret.h"
#include "host/store/store_commands.h"
#include "tests/support/scratch_folder.h"

namespace varnel::serve {
namespace {

const std::string secret(64, 'a');

std::vector<std::uint8_t> brotli(std::string_view text) {
  std::vector<std::uint8_t> compressed(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = compressed.size();
  EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size, compressed.data()));
  compressed.resize(size);
  return compressed;
}

const std::string indexHtml =
    R"(<!doctype html><html><head><meta name="varnel-secret" content="" /></head><body>Épée</body></html>)";
const std::string appScript = "export const weapons = ['épée', 'foil', 'sabre'];\n";

// A few files of our own, kept for as long as the server serves them.
struct Files {
  std::map<std::string, std::pair<std::string, std::vector<std::uint8_t>>, std::less<>> byPath{
      {"/index.html", {"text/html; charset=utf-8", brotli(indexHtml)}},
      {"/_app/immutable/app.js", {"text/javascript", brotli(appScript)}},
      {"/_app/immutable/broken.js", {"text/javascript", {0x1b, 0xff, 0x00, 0x42}}},
  };

  bridge::PageLookup lookup() const {
    return [this](std::string_view path) -> std::optional<bridge::PageFile> {
      auto found = byPath.find(path == "/" ? "/index.html" : path);
      if (found == byPath.end()) return std::nullopt;
      return bridge::PageFile{found->second.first, found->second.second};
    };
  }
};

bridge::CommandTable machineCommands() {
  bridge::CommandTable commands;
  commands.add("cyrano_status", [](const nlohmann::json&) -> bridge::Outcome {
    return bridge::Answer{{"port", 50100}, {"listening", true}, {"problem", nullptr}, {"addresses", nlohmann::json::array()}};
  });
  commands.add("cyrano_send",
               [](const nlohmann::json&) -> bridge::Outcome { return bridge::Refusal{"No machine on that piste"}; });
  commands.add("updater_install", [](const nlohmann::json&) -> bridge::Outcome { return bridge::Answer(nullptr); });
  return commands;
}

class ServeMode : public ::testing::Test {
 protected:
  Files files;
  bridge::Dispatcher dispatcher{machineCommands()};
  ServeServer server = std::get<ServeServer>(ServeServer::start({0, files.lookup(), secret}, dispatcher));

  httplib::Client client() const {
    httplib::Client client("127.0.0.1", server.port());
    client.set_decompress(false);
    client.set_read_timeout(30, 0);
    return client;
  }
  httplib::Headers withSecret(httplib::Headers headers = {}) const {
    headers.emplace("x-varnel-secret", secret);
    return headers;
  }
};

TEST_F(ServeMode, servesPageFilesWithTheSecretInjectedAndBrotliOnlyWhenAccepted) {
  auto http = client();
  const auto page = http.Get("/", {{"Accept-Encoding", "br, gzip"}});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, injectSecret(indexHtml, secret));
  EXPECT_NE(page->body.find(R"(content=")" + secret + R"(" />)"), std::string::npos);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(page->get_header_value("Cache-Control"), "no-store");
  EXPECT_FALSE(page->has_header("Content-Encoding"));

  const auto compressed = http.Get("/_app/immutable/app.js", {{"Accept-Encoding", "gzip, br;q=0.5"}});
  ASSERT_TRUE(compressed);
  EXPECT_EQ(compressed->get_header_value("Content-Encoding"), "br");
  EXPECT_EQ(compressed->get_header_value("Content-Type"), "text/javascript");
  EXPECT_EQ(bridge::decompressBrotli(std::span(reinterpret_cast<const std::uint8_t*>(compressed->body.data()),
                                               compressed->body.size())),
            appScript);

  const auto plain = http.Get("/_app/immutable/app.js", {{"Accept-Encoding", "br;q=0, identity"}});
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->has_header("Content-Encoding"));
  EXPECT_EQ(plain->body, appScript);

  EXPECT_EQ(http.Get("/missing.js")->status, 404);
  EXPECT_EQ(http.Get("/_app/immutable/broken.js", {{"Accept-Encoding", "identity"}})->status, 500);
}

TEST_F(ServeMode, bridgeCallsAnswerRefuseAndGuardTheSecretAndTheHost) {
  auto http = client();
  const auto status = http.Post("/bridge/cyrano_status", withSecret(), "", "application/json");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->status, 200);
  EXPECT_EQ(status->get_header_value("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(status->body, R"({"port":50100,"listening":true,"problem":null,"addresses":[]})");

  const auto port = std::to_string(server.port());
  struct Case {
    std::string what;
    std::string path;
    httplib::Headers headers;
    std::string body;
    int status;
    std::string answer;
  };
  const Case cases[] = {
      {"a refusal", "/bridge/cyrano_send", withSecret(), R"({"piste":"Red","text":""})", 422,
       "No machine on that piste"},
      {"a command no page may call", "/bridge/updater_install", withSecret(), "{}", 422,
       "Command not allowed: updater_install"},
      {"an unknown command", "/bridge/format_disk", withSecret(), "{}", 422, "Command not allowed: format_disk"},
      {"no secret", "/bridge/cyrano_status", {}, "{}", 403, "Wrong or missing secret"},
      {"a wrong secret", "/bridge/cyrano_status", {{"x-varnel-secret", std::string(64, 'b')}}, "{}", 403,
       "Wrong or missing secret"},
      {"a short secret", "/bridge/cyrano_status", {{"x-varnel-secret", "a"}}, "{}", 403, "Wrong or missing secret"},
      {"another host", "/bridge/cyrano_status", withSecret({{"Host", "attacker.example:" + port}}), "{}", 403,
       "This address is not served here"},
      {"another port", "/bridge/cyrano_status", withSecret({{"Host", "127.0.0.1:1"}}), "{}", 403,
       "This address is not served here"},
      {"bad JSON", "/bridge/cyrano_status", withSecret(), "{\"piste\":", 400, "The body must be one JSON object"},
      {"JSON that is not an object", "/bridge/cyrano_status", withSecret(), "[1]", 400,
       "The body must be one JSON object"},
      {"a store_write nested 28 000 levels", "/bridge/store_write", withSecret(),
       R"({"handle":1,"batch":[{"key":"event/e/x","value":)" + std::string(28'000, '[') + std::string(28'000, ']') + "}]}",
       400, "The data is nested too deeply"},
      {"localhost by name", "/bridge/cyrano_status", withSecret({{"Host", "localhost:" + port}}), "", 200,
       R"({"port":50100,"listening":true,"problem":null,"addresses":[]})"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    const auto answer = http.Post(test.path, test.headers, test.body, "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, test.status);
    EXPECT_EQ(answer->body, test.answer);
    if (test.status != 200) {
      EXPECT_EQ(answer->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    }
  }
  EXPECT_EQ(http.Get("/", {{"Host", "attacker.example:" + port}})->status, 403);
}

// Reads one event stream on its own thread until it holds `expected` or ends.
class StreamReader {
 public:
  StreamReader(httplib::Client& http, httplib::Headers headers, std::string expected)
      : thread_([this, &http, headers = std::move(headers), expected = std::move(expected)] {
          auto result = http.Get(
              "/bridge/events", headers,
              [this](const httplib::Response& response) {
                contentType_ = response.get_header_value("Content-Type");
                status_ = response.status;
                return true;
              },
              [&](const char* data, std::size_t length) {
                text_.append(data, length);
                if (!opened_ && text_.find(": open\n\n") != std::string::npos) {
                  opened_ = true;
                  open_.set_value();
                }
                return text_.find(expected) == std::string::npos;
              });
          if (!opened_) open_.set_value();
          if (result && status_ == 0) status_ = result->status;
        }) {}

  void waitUntilOpen() { open_.get_future().wait(); }
  std::string finish() {
    thread_.join();
    return text_;
  }
  int status() const { return status_; }
  std::string contentType() const { return contentType_; }

 private:
  std::promise<void> open_;
  bool opened_ = false;
  std::string text_;
  std::string contentType_;
  int status_ = 0;
  std::thread thread_;
};

TEST_F(ServeMode, hostEventsReachEveryOpenStream) {
  const std::string cyrano = "event: cyrano\ndata: {\"piste\":\"3\",\"text\":\"|EFP1|INFO|3|\\u00c9p\\u00e9e\\u2028|\"}\n\n";
  const std::string updating = "event: updating\ndata: 0.25\n\n";
  auto first = client();
  auto second = client();
  StreamReader one(first, withSecret(), updating);
  StreamReader two(second, withSecret(), updating);
  one.waitUntilOpen();
  two.waitUntilOpen();

  auto emit = server.eventSink();
  emit("cyrano", {{"piste", "3"}, {"text", "|EFP1|INFO|3|Épée\u2028|"}});
  emit("updating", 0.25);

  for (auto* reader : {&one, &two}) {
    EXPECT_EQ(reader->finish(), ": open\n\n" + cyrano + updating);
    EXPECT_EQ(reader->status(), 200);
    EXPECT_EQ(reader->contentType(), "text/event-stream");
  }

  auto third = client();
  const auto refused = third.Get("/bridge/events");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 403);
}

TEST_F(ServeMode, stopEndsOpenStreamsAndLaterEventsGoNowhere) {
  auto http = client();
  StreamReader reader(http, withSecret(), "never sent");
  reader.waitUntilOpen();
  auto emit = server.eventSink();

  server.stop();  // would hang here while a stream held its worker
  EXPECT_EQ(reader.finish(), ": open\n\n");
  emit("cyrano", {{"piste", "3"}, {"text", "late"}});
  EXPECT_FALSE(client().Get("/"));
}

// Sends raw bytes on a new connection and gives what comes back until the server closes it or
// goes quiet for two seconds.
std::string rawExchange(std::uint16_t port, std::string_view request) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      ::send(socket, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    pollfd readable{socket, POLLIN, 0};
    char buffer[4096];
    while (::poll(&readable, 1, 2000) > 0) {
      const auto got = ::recv(socket, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(socket);
  return answer;
}

// httplib trusted a range's end, so a range past the end of a file read the process's memory
// after it and left the worker writing nothing forever. Every answer is whole instead.
TEST_F(ServeMode, ignoresRangesAndAnswersWholeFilesWithoutReadingPastThem) {
  const auto page = injectSecret(indexHtml, secret);
  const auto script = files.byPath.at("/_app/immutable/app.js").second;
  const std::string compressed(script.begin(), script.end());
  struct File {
    std::string path;
    std::string encoding;
    std::string body;
  };
  const File served[] = {{"/", "identity", page},
                         {"/_app/immutable/app.js", "identity", appScript},
                         {"/_app/immutable/app.js", "br", compressed}};
  auto http = client();
  http.set_read_timeout(5, 0);
  for (const auto& file : served) {
    const auto size = file.body.size();
    const std::string ranges[] = {
        "bytes=0-4",                                                           // single
        "bytes=0-1,3-4,7-9",                                                   // multiple
        "bytes=-5",                                                            // suffix
        "bytes=0-" + std::to_string(size + 100),                               // end past the end
        "bytes=" + std::to_string(size + 10) + "-" + std::to_string(size + 20000),  // start past the end
        "bytes=" + std::to_string(size) + "-",                                 // open start at the end
        "bytes=0-10,5-15,0-,2-3",                                              // overlapping
    };
    for (const auto& range : ranges) {
      SCOPED_TRACE(file.path + " " + file.encoding + " " + range);
      const auto answer = http.Get(file.path, {{"Range", range}, {"Accept-Encoding", file.encoding}});
      ASSERT_TRUE(answer);
      EXPECT_EQ(answer->status, 200);
      EXPECT_EQ(answer->body, file.body);
      EXPECT_FALSE(answer->has_header("Content-Range"));
      EXPECT_FALSE(answer->get_header_value("Content-Type").starts_with("multipart/"));
    }
  }
  // A range httplib cannot read is refused before any route, with nothing of any file.
  for (const auto* range : {"bytes=9-2", "bytes=0-999999999999999999999999999999"}) {
    SCOPED_TRACE(range);
    const auto unreadable = http.Get("/", {{"Range", range}});
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->status, 416);
    EXPECT_EQ(unreadable->body, "");
  }

  // Clients that ask past the end and go away at once took a worker each, for good, until the
  // program stopped answering.
  const auto port = server.port();
  for (int index = 0; index < 40; ++index) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const auto request = "GET /_app/immutable/app.js HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                         "\r\nAccept-Encoding: br\r\nRange: bytes=0-" + std::to_string(compressed.size() + 100) +
                         "\r\n\r\n";
    ::send(socket, request.data(), request.size(), MSG_NOSIGNAL);
    ::close(socket);
  }
  auto later = client();
  later.set_read_timeout(5, 0);
  const auto answer = later.Get("/_app/immutable/app.js", {{"Accept-Encoding", "identity"}});
  ASSERT_TRUE(answer) << "a worker is still held by a request that is gone";
  EXPECT_EQ(answer->body, appScript);
}

TEST_F(ServeMode, answersForbidFramingAndSniffingAndRefuseTwoBodyFramings) {
  auto http = client();
  for (const auto* path : {"/", "/_app/immutable/app.js", "/missing.js"}) {
    SCOPED_TRACE(path);
    const auto answer = http.Get(path);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->get_header_value("Content-Security-Policy"), "frame-ancestors 'none'");
    EXPECT_EQ(answer->get_header_value("X-Frame-Options"), "DENY");
    EXPECT_EQ(answer->get_header_value("X-Content-Type-Options"), "nosniff");
  }

  const auto host = "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\nx-varnel-secret: " + secret + "\r\n";
  const auto both = rawExchange(server.port(), "POST /bridge/cyrano_status HTTP/1.1\r\n" + host +
                                                   "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n"
                                                   "2\r\n{}\r\n0\r\n\r\n");
  EXPECT_TRUE(both.starts_with("HTTP/1.1 400 ")) << both;
  EXPECT_EQ(both.find("\"port\""), std::string::npos) << "the command did not run";
  const auto chunked = rawExchange(server.port(), "POST /bridge/cyrano_status HTTP/1.1\r\n" + host +
                                                      "Connection: close\r\nTransfer-Encoding: chunked\r\n\r\n"
                                                      "2\r\n{}\r\n0\r\n\r\n");
  EXPECT_TRUE(chunked.starts_with("HTTP/1.1 200 ")) << chunked;
}

// A browser keeps the connection of an ended stream for its next request; stopping must not wait
// for that connection to time out. The stream's connection is dropped as the server stops.
TEST_F(ServeMode, stopDropsTheConnectionOfAStreamThatABrowserWouldKeep) {
  const int connection = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(connection, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(server.port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const auto request = "GET /bridge/events HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                       "\r\nConnection: keep-alive\r\nx-varnel-secret: " + secret + "\r\n\r\n";
  ASSERT_EQ(send(connection, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
  // Well below the five seconds for which an idle connection is kept.
  const timeval patience{2, 0};
  setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  std::string received;
  char buffer[512];
  while (received.find(": open") == std::string::npos) {
    const auto got = recv(connection, buffer, sizeof buffer, 0);
    ASSERT_GT(got, 0);
    received.append(buffer, static_cast<std::size_t>(got));
  }

  std::thread stopping([this] { server.stop(); });
  ssize_t got = 0;
  while ((got = recv(connection, buffer, sizeof buffer, 0)) > 0) {
  }
  EXPECT_EQ(got, 0) << "the connection was still open";
  stopping.join();
  close(connection);
}

TEST(ServeSecret, isFreshHexAndComparedWhole) {
  const auto first = makeSecret();
  const auto second = makeSecret();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->size(), 64u);
  EXPECT_EQ(first->find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(sameSecret(*first, *first));
  EXPECT_FALSE(sameSecret(*first, *second));
  EXPECT_FALSE(sameSecret(first->substr(0, 63), *first));
  EXPECT_FALSE(sameSecret("", *first));
  EXPECT_EQ(injectSecret("<head></head>", "abc"), "<head></head>");
  EXPECT_EQ(injectSecret(R"(<meta name="varnel-secret" content="">)", "abc"), R"(<meta name="varnel-secret" content="abc">)");
}

TEST(ServeAcceptEncoding, admitsBrotliUnlessWeightedZero) {
  const std::pair<std::string_view, bool> headers[] = {
      {"br", true},          {"gzip, deflate, br, zstd", true}, {"BR;q=0.8", true}, {" br ; q=1", true},
      {"br;q=0", false},     {"br;q=0.000", false},              {"gzip", false},    {"", false},
      {"brotli", false},     {"identity, *;q=0", false},
  };
  for (const auto& [header, accepted] : headers) {
    SCOPED_TRACE(header);
    EXPECT_EQ(acceptsBrotli(header), accepted);
  }
}

TEST(ServeStart, aPortInUseIsReportedNotFatal) {
  bridge::Dispatcher dispatcher{bridge::CommandTable{}};
  Files files;
  auto first = std::get<ServeServer>(ServeServer::start({0, files.lookup(), secret}, dispatcher));
  auto second = ServeServer::start({first.port(), files.lookup(), secret}, dispatcher);
  EXPECT_EQ(std::get<std::string>(second), "Could not listen on 127.0.0.1 port " + std::to_string(first.port()));
}

}  // namespace
}  // namespace varnel::serve

namespace varnel::serve {
namespace {

using namespace std::chrono_literals;

// One connection by hand: what httplib's client cannot do, such as keep an event stream open
// and then drop it, or send a line without end.
class RawSocket {
 public:
  explicit RawSocket(std::uint16_t port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawSocket() { close(); }
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;

  bool connected() const { return connected_; }
  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      const auto sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }
  // What comes until `until` has come, the connection ends, or nothing comes for two seconds.
  std::string receive(std::string_view until = {}) {
    std::string answer;
    pollfd readable{socket_, POLLIN, 0};
    char buffer[4096];
    while ((until.empty() || answer.find(until) == std::string::npos) && ::poll(&readable, 1, 2000) > 0) {
      const auto got = ::recv(socket_, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(got));
    }
    return answer;
  }
  void close() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
  }

 private:
  int socket_;
  bool connected_ = false;
};

// A page's stores on a real store in serve mode, over real HTTP.
class ServePageStores : public ::testing::Test {
 protected:
  ServePageStores() {
    bridge::CommandTable commands;
    registry = store::addStoreCommands(commands, {.dataDir = folder.path()}, {});
    dispatcher.emplace(std::move(commands));
    server.emplace(std::get<ServeServer>(ServeServer::start({0, files.lookup(), secret}, *dispatcher)));
  }
  ~ServePageStores() override {
    server.reset();
    dispatcher.reset();
  }

  std::string openStore(const std::string& page) {
    httplib::Client client("127.0.0.1", server->port());
    const auto answer = client.Post("/bridge/store_open", {{"x-varnel-secret", secret}, {"x-varnel-page", page}},
                                    R"({"competition":"11111111-2222-4333-8444-555555555555"})", "application/json");
    return answer ? answer->body : "(no answer)";
  }
  // The open handles, counted on the domain thread that owns them.
  std::size_t openHandles() {
    std::promise<std::size_t> counted;
    dispatcher->post([&] { counted.set_value(registry->size()); });
    return counted.get_future().get();
  }
  bool eventuallyOpen(std::size_t wanted) {
    for (int tries = 0; tries < 100 && openHandles() != wanted; ++tries) std::this_thread::sleep_for(50ms);
    return openHandles() == wanted;
  }
  std::string eventStreamRequest(const std::string& page) const {
    return "GET /bridge/events HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server->port()) +
           "\r\nx-varnel-secret: " + secret + "\r\nx-varnel-page: " + page + "\r\n\r\n";
  }

  varnel::testing::ScratchFolder folder;
  Files files;
  std::shared_ptr<store::StoreRegistry> registry;
  std::optional<bridge::Dispatcher> dispatcher;
  std::optional<ServeServer> server;
};

// The attack: a page opened store after store and went without closing them, and each handle
// held a copy of its competition's log until the program ended.
TEST_F(ServePageStores, theStoresAPageLeftOpenAreClosedWhenItsEventStreamEnds) {
  RawSocket stream(server->port());
  ASSERT_TRUE(stream.connected());
  ASSERT_TRUE(stream.send(eventStreamRequest("page-1")));
  ASSERT_NE(stream.receive(": open").find(": open"), std::string::npos);
  EXPECT_NE(openStore("page-1").find("handle"), std::string::npos);
  EXPECT_NE(openStore("page-1").find("handle"), std::string::npos);
  EXPECT_NE(openStore("page-2").find("handle"), std::string::npos);  // another page, still here
  EXPECT_EQ(openHandles(), 3u);

  stream.close();
  EXPECT_TRUE(eventuallyOpen(1));
  // A store opened by a page already gone is closed at once.
  EXPECT_NE(openStore("page-1").find("handle"), std::string::npos);
  EXPECT_TRUE(eventuallyOpen(1));
}

// The attack: one request line without end, or endless header lines, and the packaged httplib
// kept all of it (200 MB sent, 200 MB more memory). Now the head stops being read at its bound.
TEST_F(ServePageStores, aRequestHeadPastItsBoundIsRefusedAndNoLongerRead) {
  const std::string port = std::to_string(server->port());
  const struct {
    std::string start;
    std::string endless;
    std::string status;
  } attacks[] = {
      {"GET /", std::string(64 * 1024, 'a'), "HTTP/1.1 414"},
      {"GET / HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n", "X-Long: " + std::string(64 * 1024, 'b'), "HTTP/1.1 431"},
      {"GET / HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n", "X-Many: " + std::string(1000, 'c') + "\r\n", "HTTP/1.1 431"},
  };
  for (const auto& [start, endless, status] : attacks) {
    SCOPED_TRACE(status + " " + endless.substr(0, 8));
    RawSocket attacker(server->port());
    ASSERT_TRUE(attacker.send(start));
    std::size_t sent = 0;
    while (sent < 200u * 1024 * 1024 && attacker.send(endless)) sent += endless.size();
    EXPECT_LT(sent, 32u * 1024 * 1024);  // the program stopped reading long before the attack ended
  }
  // Told plainly, when the client waits for the answer.
  for (const auto& [start, endless, status] : attacks) {
    RawSocket asker(server->port());
    std::string head = start;
    while (head.size() < BoundedServer::longestHead + 1024) head += endless;
    ASSERT_TRUE(asker.send(head));
    const auto answer = asker.receive();
    EXPECT_TRUE(answer.starts_with(status)) << answer.substr(0, 80);
    EXPECT_NE(answer.find("The request's head is longer than this program reads."), std::string::npos);
  }
  // A head within the bounds is answered as before.
  httplib::Client client("127.0.0.1", server->port());
  const auto page = client.Get("/", {{"X-Long", std::string(7000, 'd')}});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
}

}  // namespace
}  // namespace varnel::serve
