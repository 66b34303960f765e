#include "host/bridge/command_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace varnel::bridge {
namespace {

CommandTable echoTable() {
  CommandTable table;
  table.add("echo", [](const nlohmann::json& args) -> Outcome { return Answer(args); });
  table.add("fails", [](const nlohmann::json&) -> Outcome { throw std::runtime_error("Disk full"); });
  table.add("declines", [](const nlohmann::json&) -> Outcome { return Refusal{"No machine on that piste"}; });
  return table;
}

TEST(CommandTable, answersRefusesAndNeverLetsAnExceptionEscape) {
  const auto table = echoTable();
  EXPECT_EQ(std::get<Answer>(table.call("echo", {{"piste", "3"}})), Answer({{"piste", "3"}}));
  EXPECT_EQ(std::get<Refusal>(table.call("declines", {})).text, "No machine on that piste");
  EXPECT_EQ(std::get<Refusal>(table.call("fails", {})).text, failedInsideText);
  EXPECT_EQ(std::get<Refusal>(table.call("updater_install", {})).text, "Unknown command: updater_install");
}

// The attack: arguments of the wrong type made a handler's JSON library throw, and its text
// ("[json.exception.type_error.302] type must be string, but is number") reached the page.
TEST(CommandTable, aLibrarysExceptionTextGoesToTheLogAndThePageGetsOnePlainText) {
  CommandTable table;
  const auto readsText = [](const nlohmann::json& args) { return args.at("piste").get<std::string>(); };
  table.add("now", [readsText](const nlohmann::json& args) -> Outcome { return Answer(readsText(args)); });
  table.addLater("later", [readsText](const nlohmann::json& args, Reply reply) { reply(Answer(readsText(args))); });
  for (const auto* command : {"now", "later"}) {
    ::testing::internal::CaptureStderr();
    std::optional<Outcome> outcome;
    table.call(command, {{"piste", 3}}, [&outcome](Outcome done) { outcome = std::move(done); });
    const auto logged = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(outcome && refused(*outcome)) << command;
    EXPECT_EQ(std::get<Refusal>(*outcome).text, "Something went wrong in this laptop's copy; try again.");
    EXPECT_NE(logged.find(std::string(command) + " failed: [json.exception.type_error.302]"), std::string::npos) << logged;
  }
}

TEST(CommandTable, refusesTheSameNameTwice) {
  auto table = echoTable();
  EXPECT_THROW(table.add("echo", {}), std::logic_error);
  EXPECT_TRUE(table.contains("echo"));
  EXPECT_FALSE(table.contains("Echo"));
}

}  // namespace
}  // namespace varnel::bridge

namespace varnel::bridge {
namespace {

TEST(CommandTable, aCommandThatAnswersLaterAnswersThroughItsReplyOnly) {
  CommandTable table;
  Reply kept;
  table.addLater("later", [&kept](const nlohmann::json&, Reply reply) { kept = std::move(reply); });
  table.addLater("throws", [](const nlohmann::json&, Reply) { throw std::runtime_error("No connection"); });
  EXPECT_THROW(table.add("later", {}), std::logic_error);
  EXPECT_THROW(table.addLater("later", {}), std::logic_error);
  EXPECT_TRUE(table.contains("later"));
  EXPECT_EQ(table.names(), (std::vector<std::string>{"later", "throws"}));

  std::vector<Outcome> outcomes;
  table.call("later", {}, [&outcomes](Outcome outcome) { outcomes.push_back(std::move(outcome)); });
  EXPECT_TRUE(outcomes.empty());
  kept(Answer(7));
  table.call("throws", {}, [&outcomes](Outcome outcome) { outcomes.push_back(std::move(outcome)); });
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(std::get<Answer>(outcomes[0]), Answer(7));
  EXPECT_EQ(std::get<Refusal>(outcomes[1]).text, failedInsideText);
  // Asked for an outcome at once, it declines rather than leave the caller without one.
  EXPECT_EQ(std::get<Refusal>(table.call("later", {})).text, "later answers later");
}

}  // namespace
}  // namespace varnel::bridge
