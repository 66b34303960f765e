#include "host/bridge/permissions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "host/bridge/page_call.h"

namespace varnel::bridge {
namespace {

enum class Expect { Allowed, Refused };

struct PermissionCase {
  std::string_view window;
  std::string_view command;
  Expect expect;
};

TEST(Permissions, eachWindowHasItsOwnExplicitList) {
  const PermissionCase cases[] = {
      {"main", "cyrano_send", Expect::Allowed},
      {"main", "cyrano_status", Expect::Allowed},
      {"main", "app_open_url", Expect::Allowed},
      {"main", "machines_open", Expect::Allowed},
      {"main", "machines_close", Expect::Allowed},
      {"splash", "machines_open", Expect::Refused},
      {"main", "event_export", Expect::Allowed},
      {"main", "window_print", Expect::Allowed},
      {"main", "window_save", Expect::Allowed},
      {"splash", "window_print", Expect::Refused},
      {"main", "updater_install", Expect::Refused},
      {"main", "Cyrano_status", Expect::Refused},
      {"main", "", Expect::Refused},
      {"splash", "cyrano_status", Expect::Refused},
      {"splash", "cyrano_send", Expect::Refused},
      {"splash", "app_open_url", Expect::Refused},
      {"splash", "updater_install", Expect::Refused},
      {"Main", "cyrano_status", Expect::Refused},
      {"", "cyrano_status", Expect::Refused},
  };
  for (const auto& [window, command, expect] : cases) {
    SCOPED_TRACE(std::string(window) + " calls " + std::string(command));
    EXPECT_EQ(isAllowed(window, command), expect == Expect::Allowed);
    const auto refusal = refusalFor(window, command);
    if (expect == Expect::Allowed) {
      EXPECT_FALSE(refusal.has_value());
    } else {
      ASSERT_TRUE(refusal.has_value());
      EXPECT_EQ(refusal->text, "Command not allowed: " + std::string(command));
    }
  }
}

TEST(Permissions, aRefusedCallRunsNothingEvenWhenTheCommandExists) {
  std::atomic<int> runs = 0;
  CommandTable commands;
  commands.add("cyrano_status", [&runs](const nlohmann::json&) -> Outcome {
    ++runs;
    return Answer{{"port", 50100}};
  });
  commands.add("updater_install", [&runs](const nlohmann::json&) -> Outcome {
    ++runs;
    return Answer(nullptr);
  });
  Dispatcher dispatcher(std::move(commands));

  auto call = [&](std::string_view window, std::string command) {
    std::promise<Outcome> outcome;
    submitPageCall(dispatcher, window, PageCall{std::move(command), nlohmann::json::object()},
                   [&outcome](Outcome done) { outcome.set_value(std::move(done)); });
    return outcome.get_future().get();
  };

  EXPECT_EQ(std::get<Refusal>(call("splash", "cyrano_status")).text, "Command not allowed: cyrano_status");
  EXPECT_EQ(std::get<Refusal>(call("main", "updater_install")).text, "Command not allowed: updater_install");
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(std::get<Answer>(call("main", "cyrano_status")), Answer({{"port", 50100}}));
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace varnel::bridge
