#include "host/bridge/dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace varnel::bridge {
namespace {

// What the domain thread saw: every run in the order it happened, and how many ran at once.
struct Journal {
  std::mutex mutex;
  std::vector<std::pair<int, int>> runs;  // poster, sequence
  std::set<std::thread::id> threads;
  std::atomic<int> inside = 0;
  std::atomic<int> mostAtOnce = 0;
};

CommandTable journalling(Journal& journal) {
  CommandTable commands;
  commands.add("note", [&journal](const nlohmann::json& args) -> Outcome {
    const int atOnce = ++journal.inside;
    journal.mostAtOnce = std::max(journal.mostAtOnce.load(), atOnce);
    std::this_thread::yield();  // gives an overlapping run the chance to show itself
    {
      std::lock_guard lock(journal.mutex);
      journal.runs.emplace_back(args.at("poster").get<int>(), args.at("sequence").get<int>());
      journal.threads.insert(std::this_thread::get_id());
    }
    --journal.inside;
    return Answer(args.at("sequence"));
  });
  return commands;
}

TEST(Dispatcher, runsCommandsOneAtATimeOnOneThreadInTheOrderEachCallerPostedThem) {
  constexpr int posters = 4;
  constexpr int perPoster = 200;
  Journal journal;
  std::atomic<int> completions = 0;
  std::set<std::thread::id> posterThreads;
  std::mutex posterMutex;
  {
    Dispatcher dispatcher(journalling(journal));
    std::vector<std::thread> threads;
    for (int poster = 0; poster < posters; ++poster) {
      threads.emplace_back([&, poster] {
        {
          std::lock_guard lock(posterMutex);
          posterThreads.insert(std::this_thread::get_id());
        }
        for (int sequence = 0; sequence < perPoster; ++sequence) {
          dispatcher.post("note", {{"poster", poster}, {"sequence", sequence}}, [&, sequence](Outcome outcome) {
            EXPECT_EQ(std::get<Answer>(outcome), sequence);
            ++completions;
          });
        }
      });
    }
    for (auto& thread : threads) thread.join();
  }  // destruction runs what is still queued before joining

  EXPECT_EQ(completions, posters * perPoster);
  EXPECT_EQ(journal.mostAtOnce, 1);
  ASSERT_EQ(journal.threads.size(), 1u);
  EXPECT_FALSE(posterThreads.contains(*journal.threads.begin()));
  EXPECT_NE(*journal.threads.begin(), std::this_thread::get_id());
  std::vector<int> next(posters, 0);
  for (const auto& [poster, sequence] : journal.runs) EXPECT_EQ(sequence, next[poster]++);
}

TEST(Dispatcher, workAndCommandsShareOneQueue) {
  Journal journal;
  Dispatcher dispatcher(journalling(journal));
  std::vector<std::string> order;
  std::promise<void> finished;
  dispatcher.post("note", {{"poster", 0}, {"sequence", 0}}, [&](Outcome) { order.push_back("command"); });
  dispatcher.post([&] { order.push_back("work"); });
  dispatcher.post("missing", {}, [&](Outcome outcome) {
    order.push_back(std::get<Refusal>(outcome).text);
    finished.set_value();
  });
  finished.get_future().wait();
  EXPECT_EQ(order, (std::vector<std::string>{"command", "work", "Unknown command: missing"}));
}

TEST(Dispatcher, aMovedDispatcherKeepsItsThreadAndTheEmptyOneRefusesAtOnce) {
  Journal journal;
  Dispatcher first(journalling(journal));
  Dispatcher second(std::move(first));

  std::promise<Outcome> answered;
  second.post("note", {{"poster", 0}, {"sequence", 7}}, [&](Outcome outcome) { answered.set_value(outcome); });
  EXPECT_EQ(std::get<Answer>(answered.get_future().get()), 7);

  std::optional<Outcome> refused;
  first.post("note", {{"poster", 0}, {"sequence", 8}}, [&](Outcome outcome) { refused = outcome; });
  ASSERT_TRUE(refused.has_value());  // answered on this thread, before post returned
  EXPECT_EQ(std::get<Refusal>(*refused).text, "Varnel is closing");
}

// After a command the domain thread waits a quiet second, then hands freed memory back; work
// posted inside or after that second still runs, and a dispatcher closed inside it stops at once.
TEST(Dispatcher, keepsRunningAndClosingAroundTheQuietAfterACommand) {
  Journal journal;
  auto note = [](Dispatcher& dispatcher, int sequence) {
    std::promise<Outcome> answered;
    dispatcher.post("note", {{"poster", 0}, {"sequence", sequence}}, [&](Outcome outcome) { answered.set_value(outcome); });
    return std::get<Answer>(answered.get_future().get());
  };
  {
    Dispatcher dispatcher(journalling(journal));
    EXPECT_EQ(note(dispatcher, 1), 1);
    EXPECT_EQ(note(dispatcher, 2), 2);  // inside the quiet second
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    std::promise<void> worked;
    dispatcher.post([&] { worked.set_value(); });  // past it: plain work
    worked.get_future().wait();
    EXPECT_EQ(note(dispatcher, 3), 3);
  }
  const auto closing = std::chrono::steady_clock::now();
  {
    Dispatcher dispatcher(journalling(journal));
    EXPECT_EQ(note(dispatcher, 4), 4);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::milliseconds(900));
}

}  // namespace
}  // namespace varnel::bridge
