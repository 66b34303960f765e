#include "core/sync/exchange_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace varnel::sync {
namespace {

using namespace std::chrono_literals;
using facts::FactLog;
using facts::LogEntry;
using nlohmann::json;

const Instant start = Instant{} + 1h;
constexpr const char* at = "2025-03-01T09:30:00.000Z";

std::vector<std::string> idsOf(const std::vector<LogEntry>& entries) {
  std::vector<std::string> ids;
  for (const auto& entry : entries) ids.push_back(entry.id);
  return ids;
}

LogRequest requestNow(const ExchangeState& state, const FactLog& log, Instant now = start) {
  auto request = state.request(log, now);
  EXPECT_TRUE(std::holds_alternative<LogRequest>(request));
  return std::get<LogRequest>(request);
}

TEST(Backoff, waitsDoubleAfterEachFailureUpToAMinuteAndASuccessEndsTheWait) {
  FactLog log("local.aaaaaaaa");
  ExchangeState state("local");
  EXPECT_EQ(state.backOff().current(), 1500ms);

  // Each attempt is made as soon as the wait allows, and fails.
  Instant now = start;
  std::vector<long> waits;
  for (int attempt = 0; attempt < 8; ++attempt) {
    requestNow(state, log, now);
    state.failed({"The log answered 502"}, now);
    waits.push_back(std::chrono::duration_cast<std::chrono::seconds>(state.backOff().retryAt() - now).count());
    now = state.backOff().retryAt();
  }
  EXPECT_EQ(waits, (std::vector<long>{3, 6, 12, 24, 48, 60, 60, 60}));

  // A success puts it back to rest: the next failure waits 3 s again.
  state.succeeded(requestNow(state, log, now), LogAnswer{{}, 0, {}, {}});
  EXPECT_EQ(state.backOff().current(), 1500ms);
  EXPECT_FALSE(state.backOff().waiting(now));
  state.failed({"No connection"}, now);
  EXPECT_EQ(state.backOff().retryAt() - now, 3s);
}

TEST(Backoff, anAttemptInsideTheWaitFailsAtOnceWithoutARequestAndLeavesTheWaitAlone) {
  FactLog log("local.aaaaaaaa");
  ExchangeState state("local");
  Instant now = start;
  for (int attempt = 0; attempt < 3; ++attempt) {
    state.failed({"No connection"}, now);
    now = state.backOff().retryAt();
  }
  // Three failures in a row: a wait of 12 s.
  now -= 12s;
  const auto retryAt = state.backOff().retryAt();
  EXPECT_EQ(retryAt - now, 12s);

  auto refused = state.request(log, now + 11s);
  ASSERT_TRUE(std::holds_alternative<SyncFailure>(refused));
  EXPECT_EQ(std::get<SyncFailure>(refused).text, "Waiting to retry the log");
  // A failure reported during the wait (an answer that arrives late) does not lengthen it.
  state.failed({"No connection"}, now + 11s);
  EXPECT_EQ(state.backOff().retryAt(), retryAt);
  EXPECT_TRUE(std::holds_alternative<LogRequest>(state.request(log, retryAt)));
}

TEST(Exchange, sendsOwnUnsentVersionsInLogOrderAndAWriteDuringTheExchangeGoesNextTime) {
  FactLog log("acct.aaaaaaaa");
  log.write("event/E/present/f1", true, at);
  log.merge(std::vector<LogEntry>{{"other.bbbbbbbb/000001", "event/E/present/f2", true, {}, at},
                                  {"acct.cccccccc/000004", "event/E/present/f3", true, {}, at}});
  log.write("event/E/present/f4", true, at);
  ExchangeState state = ExchangeState::forDevice(log.device());
  EXPECT_EQ(state.ownPrefix(), "acct.");
  EXPECT_EQ(state.waiting(log), 3u);

  const auto first = requestNow(state, log);
  // Another device of the same account counts as own: the service may not have it yet.
  EXPECT_EQ(idsOf(first.entries),
            (std::vector<std::string>{"acct.aaaaaaaa/000001", "acct.cccccccc/000004", "acct.aaaaaaaa/000002"}));
  EXPECT_EQ(first.toJson()["after"], 0);

  log.write("event/E/present/f5", true, at);  // while the request is on its way
  state.succeeded(first, LogAnswer{{}, 17, {}, {}});
  EXPECT_EQ(state.waiting(log), 1u);

  const auto second = requestNow(state, log);
  EXPECT_EQ(idsOf(second.entries), (std::vector<std::string>{"acct.aaaaaaaa/000003"}));
  EXPECT_EQ(second.toJson()["after"], 17);

  // A failed exchange sends the same versions again next time.
  state.failed({"No connection"}, start);
  EXPECT_EQ(idsOf(requestNow(state, log, start + 1h).entries), idsOf(second.entries));
}

TEST(Exchange, ownVersionsTheServiceSendsBackAreNotWaitingToBeSent) {
  FactLog log("acct.aaaaaaaa");
  ExchangeState state("acct");
  const std::vector<LogEntry> fromService{{"acct.dddddddd/000001", "event/E/present/f1", true, {}, at},
                                          {"other.eeeeeeee/000001", "event/E/present/f2", true, {}, at}};
  log.merge(fromService);
  state.succeeded(requestNow(state, log), LogAnswer{fromService, 2, {}, {}});
  EXPECT_EQ(state.waiting(log), 0u);
  EXPECT_TRUE(requestNow(state, log).entries.empty());
}

TEST(Exchange, refusedVersionsAreNotSentAgainAndCountOnlyWhileTheyAreCurrent) {
  FactLog log("local.aaaaaaaa");
  ExchangeState state("local");
  const auto refusedEntry = log.write("event/E/present/f1", true, at);
  log.write("event/E/present/f2", true, at);
  state.succeeded(requestNow(state, log), LogAnswer{{}, 2, {refusedEntry.id, "local.zzzzzzzz/000009"}, {}});

  EXPECT_EQ(state.refused(log.read()), 1u);
  EXPECT_TRUE(requestNow(state, log).entries.empty());
  EXPECT_EQ(state.waiting(log), 0u);

  log.write("event/E/present/f1", false, at);  // re-entered: the refused version is no head now
  EXPECT_EQ(state.refused(log.read()), 0u);
}

TEST(Exchange, eventsFollowTheLastAnswerThatGaveThem) {
  FactLog log("local.aaaaaaaa");
  ExchangeState state("local");
  EXPECT_FALSE(state.events());
  state.succeeded(requestNow(state, log), *readLogAnswer(json::parse(R"({"entries":[],"next":0,"events":["E1"]})")));
  EXPECT_EQ(state.events(), (std::vector<std::string>{"E1"}));
  state.succeeded(requestNow(state, log), *readLogAnswer(json::parse(R"({"entries":[],"next":0})")));
  EXPECT_FALSE(state.events());
}

TEST(Exchange, readsAnswersThatCarryEntriesAndACursorAndSkipsWhatItCannotRead) {
  struct Case {
    const char* body;
    bool readable;
  };
  const Case cases[] = {
      {R"({"entries":[],"next":3})", true},
      {R"({"entries":[],"next":3.5,"refused":"x","events":null})", true},
      {R"({"next":3})", false},
      {R"({"entries":{},"next":3})", false},
      {R"({"entries":[],"next":"3"})", false},
      {R"([])", false},
      {R"("entries")", false},
  };
  for (const auto& [body, readable] : cases) {
    EXPECT_EQ(readLogAnswer(json::parse(body)).has_value(), readable) << body;
  }

  const auto answer = readLogAnswer(json::parse(R"({
    "entries": [{"id": "x.1/000001", "key": "event/E/present/f1", "value": true, "replaces": [], "at": ""},
                {"id": "", "key": "event/E/present/f2", "value": true},
                7],
    "next": 12, "refused": ["a", 3, "b"], "events": ["E1", null]})"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(idsOf(answer->entries), (std::vector<std::string>{"x.1/000001"}));
  EXPECT_EQ(answer->next, 12);
  EXPECT_EQ(answer->refused, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(answer->events, (std::vector<std::string>{"E1"}));
}

// The exchange state keeps its answers up to date as versions arrive. Each history below is played
// against it and against the plain definition (a pass over the whole log after every step): own
// versions not sent, in log order, and current heads the service refused.
class History {
 public:
  explicit History(ExchangeState::Carry carry) : carry_(carry) {}

  void write(const std::string& key) { log_.write(key, true, at); check("write " + key); }
  void merge(const std::string& id, const std::string& key, std::vector<std::string> replaces = {}) {
    log_.merge(std::vector<LogEntry>{{id, key, false, std::move(replaces), at}});
    check("merge " + id);
  }
  // A request leaves, and the state's request carries what the definition says is waiting.
  void send() {
    request_ = requestNow(state_, log_);
    auto expected = waitingByDefinition();
    if (carry_ == ExchangeState::Carry::Nothing) {
      EXPECT_TRUE(request_->entries.empty());
      EXPECT_EQ(request_->held, expected.size());
      requestIds_ = std::move(expected);
    } else {
      EXPECT_EQ(idsOf(request_->entries), expected);
      requestIds_ = idsOf(request_->entries);
    }
  }
  // The service's answer to the request: versions it sends back (merged first, as the host does)
  // and the ids it refused.
  void answer(std::vector<LogEntry> back = {}, std::vector<std::string> refused = {}) {
    log_.merge(back);
    state_.succeeded(*request_, LogAnswer{back, 1, refused, {}});
    sent_.insert(requestIds_.begin(), requestIds_.end());
    for (const auto& entry : back) {
      if (state_.isOwn(entry.id)) sent_.insert(entry.id);
    }
    // The service can only refuse what it was sent: the device's own log is sent nothing.
    const auto carried = idsOf(request_->entries);
    for (const auto& id : refused) {
      if (std::find(carried.begin(), carried.end(), id) != carried.end()) refused_.insert(id);
    }
    check("answer");
  }
  void fail() {
    state_.failed({"No connection"}, start);
    now_ += 1h;
    check("fail");
  }

 private:
  LogRequest requestNow(const ExchangeState& state, const FactLog& log) {
    auto request = state.request(log, now_, carry_);
    EXPECT_TRUE(std::holds_alternative<LogRequest>(request));
    return std::get<LogRequest>(request);
  }
  std::vector<std::string> waitingByDefinition() const {
    std::vector<std::string> ids;
    for (const auto& entry : log_.entries()) {
      if (state_.isOwn(entry.id) && !sent_.contains(entry.id)) ids.push_back(entry.id);
    }
    return ids;
  }
  std::size_t refusedByDefinition() const {
    std::size_t count = 0;
    for (const auto& key : log_.read()) {
      for (const auto* head : key.heads) count += refused_.contains(head->id);
    }
    return count;
  }
  void check(const std::string& step) {
    EXPECT_EQ(state_.waiting(log_), waitingByDefinition().size()) << step;
    EXPECT_EQ(state_.refused(log_.map()), refusedByDefinition()) << step;
  }

  ExchangeState::Carry carry_;
  FactLog log_{"acct.aaaaaaaa"};
  ExchangeState state_{"acct"};
  Instant now_ = start;
  std::optional<LogRequest> request_;
  std::vector<std::string> requestIds_;
  std::set<std::string> sent_;
  std::set<std::string> refused_;
};

TEST(Exchange, keptUpToDateAsVersionsArriveItAnswersAsAPassOverTheLogWould) {
  const std::vector<std::pair<std::string, std::function<void(History&)>>> histories{
      {"written then synced", [](History& h) {
         h.write("event/E/present/f1");
         h.write("event/E/present/f2");
         h.send();
         h.answer();
       }},
      {"written while the request was away", [](History& h) {
         h.write("event/E/present/f1");
         h.send();
         h.write("event/E/present/f1");
         h.answer();
         h.send();
         h.answer();
       }},
      {"failed, then sent again", [](History& h) {
         h.write("event/E/present/f1");
         h.send();
         h.fail();
         h.write("event/E/present/f2");
         h.send();
         h.answer();
       }},
      {"refused, then replaced", [](History& h) {
         h.write("event/E/present/f1");
         h.write("event/E/present/f2");
         h.send();
         h.answer({}, {"acct.aaaaaaaa/000001"});
         h.write("event/E/present/f1");
         h.send();
         h.answer();
       }},
      {"merged: other devices, own versions coming back before and after a look", [](History& h) {
         h.merge("other.bbbbbbbb/000001", "event/E/present/f1");
         h.merge("acct.cccccccc/000001", "event/E/present/f2");
         h.send();
         h.answer({{"acct.dddddddd/000001", "event/E/present/f3", true, {}, at},
                   {"other.bbbbbbbb/000002", "event/E/present/f1", true, {"other.bbbbbbbb/000001"}, at}});
         h.merge("acct.cccccccc/000002", "event/E/present/f2", {"acct.cccccccc/000001"});
         h.write("event/E/present/f2");
         h.send();
         h.answer({{"acct.eeeeeeee/000001", "event/E/present/f4", true, {}, at}}, {"acct.aaaaaaaa/000001"});
       }},
  };
  for (const auto carry : {ExchangeState::Carry::Entries, ExchangeState::Carry::Nothing}) {
    for (const auto& [name, play] : histories) {
      SCOPED_TRACE(name + (carry == ExchangeState::Carry::Nothing ? " (device's own log)" : ""));
      History history(carry);
      play(history);
    }
  }
}

// An entry nested past what outside JSON may is read as null, so readLogAnswer skips it and the
// cursor still moves; text that is not JSON is null.
TEST(Exchange, readsAnAnswerWithAnEntryNestedTooDeeplyAsTheOthersAndTheCursor) {
  const auto deep = std::string(40'000, '[') + std::string(40'000, ']');
  const auto answer = readLogAnswer(parseLogAnswer(
      R"({"entries":[{"id":"x.1/000001","key":"k","value":)" + deep +
      R"(},{"id":"x.1/000002","key":"k","value":2}],"next":9})"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(idsOf(answer->entries), (std::vector<std::string>{"x.1/000002"}));
  EXPECT_EQ(answer->next, 9);
  EXPECT_TRUE(parseLogAnswer("{\"entries\":").is_null());
}

}  // namespace
}  // namespace varnel::sync
