#include "host/bridge/command_table.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(std::get<Refusal>(table.call("fails", {})).text, "Disk full");
  EXPECT_EQ(std::get<Refusal>(table.call("updater_install", {})).text, "Unknown command: updater_install");
}

TEST(CommandTable, refusesTheSameNameTwice) {
  auto table = echoTable();
  EXPECT_THROW(table.add("echo", {}), std::logic_error);
  EXPECT_TRUE(table.contains("echo"));
  EXPECT_FALSE(table.contains("Echo"));
}

}  // namespace
}  // namespace varnel::bridge
