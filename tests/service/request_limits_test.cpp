// What the service refuses from the headers alone, before reading a body: over the route's limit,
// of no stated length, or framed two ways. And the headers that keep its pages out of frames.
#include "service/body_limits.h"
#include "tests/support/service_program.h"
#include "tests/service/raw_http.h"
#include "tests/service/service_fixture.h"

namespace varnel::online::testing {
namespace {

using RequestLimits = ServiceFixture;

using varnel::testing::ServiceProgram;

// Builds only the request line and headers of a JSON POST, ending in the blank line, so the test
// decides whether any body follows; lengthHeader is one whole header line, such as Content-Length:
// 12.
std::string headOf(std::string_view path, std::string_view lengthHeader) {
  return "POST " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
         std::string(lengthHeader) + "\r\n\r\n";
}

// A 300 MiB post to the sign-in, which needs no token, grew the service by as much.
TEST_F(RequestLimits, HugeBodiesAreRefusedUnreadAndTheProgramDoesNotGrow) {
  // A separate service process, so its peak memory can be read for this test alone.
  ServiceProgram program(directory_ / "program");
  ASSERT_GT(program.port(), 0);
  const auto before = program.peakMemory();
  ASSERT_GT(before, 0u);

  // The answer comes from the headers alone; the body is then sent on until the service, which
  // has closed the connection, takes no more.
  constexpr std::size_t hugeBody = std::size_t{300} << 20;
  RawConnection connection(program.port());
  ASSERT_TRUE(connection.connected());
  // The stated length is 300 << 20 = 314,572,800 bytes, far over the sign-in limit, so the 413
  // must arrive before any body is sent.
  ASSERT_TRUE(connection.send(headOf("/api/sign-in", "Content-Length: " + std::to_string(hugeBody))));
  const auto answer = connection.receive(2000);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 413 ")) << answer.substr(0, 200);
  EXPECT_NE(answer.find(R"({"problem":"That is more than this service takes at once."})"), std::string::npos);
  // Each send pushes one mebibyte of spaces and the loop ends at the first failed send, so sent
  // stays below the stated length only if the service shut the connection.
  const std::string megabyte(std::size_t{1} << 20, ' ');
  std::size_t sent = 0;
  while (sent < hugeBody && connection.send(megabyte)) sent += megabyte.size();
  EXPECT_LT(sent, hugeBody) << "the service closed the connection instead of reading on";

  struct Case {
    std::string what;
    std::string head;
    std::string status;
  };
  // Each case sends headers alone on a new connection: chunked framing with no stated length gets
  // 411, each route's own limit plus one byte gets 413, a length too long to hold as a number
  // counts as too large, and a malformed length gets 400.
  const Case cases[] = {
      {"a chunked sign-in", headOf("/api/sign-in", "Transfer-Encoding: chunked"), "411"},
      {"a log past its limit", headOf("/api/competitions/x/log", "Content-Length: " + std::to_string(largestLogBody + 1)),
       "413"},
      {"a record past its limit", headOf("/api/venues", "Content-Length: " + std::to_string(largestRecordBody + 1)),
       "413"},
      {"a length beyond any number", headOf("/api/sign-in", "Content-Length: 99999999999999999999999"), "413"},
      {"a length that is no number", headOf("/api/sign-in", "Content-Length: 12abc"), "400"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    RawConnection refused(program.port());
    refused.send(test.head);
    // The receive waits up to two seconds of quiet; only the status line of what came back is
    // checked.
    EXPECT_TRUE(refused.receive(2000).starts_with("HTTP/1.1 " + test.status + " "));
  }

  // Measured after every refusal so the growth covers all of them; the bound of 16 << 20 bytes is
  // 16 MiB, far under the 300 MiB announced.
  const auto grown = program.peakMemory() - before;
  EXPECT_LT(grown, std::size_t{16} << 20) << "peak memory grew by " << grown << " bytes";
  // A normal sign-in afterwards shows the process still serves after all the refusals.
  httplib::Client client("127.0.0.1", program.port());
  const auto asked = client.Post("/api/sign-in", R"({"email":"a@b.fr"})", "application/json");
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->status, 200);
}

// A log larger than any other route takes, and than three 300-fencer events, is taken whole.
TEST_F(RequestLimits, ALargeLogIsTaken) {
  const auto token = signIn("owner@club.fr");
  nlohmann::json entries = nlohmann::json::array();
  const std::string padding(200, 'x');
  // 20,000 entries, each padded with 200 bytes, make a body that the assertion below requires to
  // be over the record limit.
  constexpr int versions = 20000;
  for (int index = 0; index < versions; ++index) {
    char id[32];
    std::snprintf(id, sizeof id, "acct.aaaaaaaa/%06d", index);
    entries.push_back({{"id", id}, {"key", "event/e/bout/" + std::to_string(index)}, {"value", padding},
                       {"replaces", nlohmann::json::array()}, {"at", "2026-03-01T09:30:00.000Z"}});
  }
  const auto body = nlohmann::json{{"after", 0}, {"entries", entries}}.dump();
  ASSERT_GT(body.size(), largestRecordBody);
  httplib::Client client("127.0.0.1", port());
  // Generous timeouts, since sending and storing a body this large takes longer than httplib's
  // defaults allow.
  client.set_read_timeout(120, 0);
  client.set_write_timeout(120, 0);
  const auto answer = client.Post("/api/competitions/6f1e2d3c-4b5a-4978-8a6b-5c4d3e2f1a0b/log", bearer(token), body,
                                    "application/json");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  // Starting from after=0, next equals the number of entries sent, showing that every entry was
  // stored.
  EXPECT_EQ(nlohmann::json::parse(answer->body)["next"], versions);
}

TEST_F(RequestLimits, ABodyFramedTwoWaysIsRefusedUnread) {
  RawConnection connection(port());
  // The request states both a Content-Length and chunked framing, so it must get 400 whatever the
  // body holds.
  connection.send(
      "POST /api/sign-in HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: 20\r\n"
      "Transfer-Encoding: chunked\r\n\r\n14\r\n{\"email\":\"a@b.fr\"}\r\n0\r\n\r\n");
  const auto answer = connection.receive();
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 400 ")) << answer;
  EXPECT_NE(answer.find(R"({"problem":"Give the body's length one way only."})"), std::string::npos);
  EXPECT_EQ(lastCode("a@b.fr"), "") << "the request was not answered as a sign-in";
}

TEST_F(RequestLimits, PagesAndAnswersMayNotBeFramedOrSniffed) {
  for (const auto* path : {"/api/me", "/payouts-stub/unknown/onboard", "/api/nothing"}) {
    SCOPED_TRACE(path);
    const auto answer = client_->Get(path);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->get_header_value("Content-Security-Policy"), "frame-ancestors 'none'");
    EXPECT_EQ(answer->get_header_value("X-Frame-Options"), "DENY");
    EXPECT_EQ(answer->get_header_value("X-Content-Type-Options"), "nosniff");
  }
}

}  // namespace
}  // namespace varnel::online::testing
