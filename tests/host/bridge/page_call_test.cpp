#include "host/bridge/page_call.h"

#include <gtest/gtest.h>

#include "host/bridge/open_url.h"

namespace varnel::bridge {
namespace {

std::string nested(std::size_t depth, std::string_view inner = "1") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

TEST(PageCall, readsTheWebViewMessageAndRefusesWhatIsNotOne) {
  const auto call = std::get<PageCall>(readPageMessage(R"({"cmd":"cyrano_send","args":{"piste":"Red","text":"|EFP1|"}})"));
  EXPECT_EQ(call.command, "cyrano_send");
  EXPECT_EQ(call.args, nlohmann::json({{"piste", "Red"}, {"text", "|EFP1|"}}));
  EXPECT_EQ(std::get<PageCall>(readPageMessage(R"({"cmd":"cyrano_status"})")).args, nlohmann::json::object());
  EXPECT_EQ(std::get<PageCall>(readPageMessage(R"({"cmd":"cyrano_status","args":null})")).args,
            nlohmann::json::object());

  const std::pair<std::string_view, std::string_view> refused[] = {
      {"", "The bridge message is not a JSON object"},
      {"{\"cmd\":", "The bridge message is not a JSON object"},
      {"\"cyrano_status\"", "The bridge message is not a JSON object"},
      {R"({"args":{}})", "The bridge message names no command"},
      {R"({"cmd":7})", "The bridge message names no command"},
      {R"({"cmd":"cyrano_send","args":["Red"]})", "The arguments of a command must be one JSON object"},
  };
  for (const auto& [message, text] : refused) {
    SCOPED_TRACE(message);
    EXPECT_EQ(std::get<Refusal>(readPageMessage(message)).text, text);
  }
}

// A page's message of a few hundred kilobytes nested 100 000 levels deep is refused before any
// value is built; 64 levels in all is still a message.
TEST(PageCall, refusesMessagesAndBodiesNestedTooDeeply) {
  const auto message = [](std::size_t depth) {
    return R"({"cmd":"store_write","args":{"batch":)" + nested(depth - 2) + "}}";
  };
  EXPECT_TRUE(std::holds_alternative<PageCall>(readPageMessage(message(64))));
  EXPECT_EQ(std::get<Refusal>(readPageMessage(message(65))).text, "The data is nested too deeply");
  EXPECT_EQ(std::get<Refusal>(readPageMessage(message(100'000))).text, "The data is nested too deeply");
  // Brackets inside texts are not nesting.
  EXPECT_TRUE(std::holds_alternative<PageCall>(
      readPageMessage(R"({"cmd":"x","args":{"t":")" + std::string(100'000, '[') + R"("}})")));

  const auto body = [](std::size_t depth) { return R"({"batch":)" + nested(depth - 1) + "}"; };
  EXPECT_TRUE(std::holds_alternative<nlohmann::json>(readArguments(body(64))));
  EXPECT_EQ(std::get<Refusal>(readArguments(body(65))).text, "The data is nested too deeply");
  EXPECT_EQ(std::get<Refusal>(readArguments(body(100'000))).text, "The data is nested too deeply");
}

TEST(PageCall, readsServeModeBodies) {
  using Read = std::variant<nlohmann::json, Refusal>;
  EXPECT_EQ(readArguments(""), Read(nlohmann::json::object()));
  EXPECT_EQ(readArguments(" \r\n"), Read(nlohmann::json::object()));
  EXPECT_EQ(readArguments(R"({"piste":"3"})"), Read(nlohmann::json({{"piste", "3"}})));
  for (const std::string_view body : {"[]", "null", "{\"piste\":"}) {
    SCOPED_TRACE(body);
    EXPECT_EQ(std::get<Refusal>(readArguments(body)).text, "The body must be one JSON object");
  }
}

TEST(OpenUrl, onlyWebMailAndPhoneAddressesAreHandedToTheSystem) {
  const std::pair<std::string_view, bool> addresses[] = {
      {"https://example.org/rules.pdf", true}, {"http://192.168.1.20/", true},  {"HTTPS://EXAMPLE.ORG", true},
      {"mailto:organiser@example.org", true},  {"tel:+33123456789", true},      {"ftp://example.org/", false},
      {"file:///etc/passwd", false},           {"javascript:alert(1)", false},  {"varnel://app/index.html", false},
      {"httpx://example.org", false},          {"http", false},                 {"", false},
  };
  for (const auto& [address, openable] : addresses) {
    SCOPED_TRACE(address);
    EXPECT_EQ(isOpenableAddress(address), openable);
  }

  std::vector<std::string> handedOver;
  CommandTable commands;
  addOpenUrlCommand(commands, [&](const std::string& address) -> std::optional<std::string> {
    handedOver.push_back(address);
    if (address == "tel:0") return "No program opens tel: addresses";
    return std::nullopt;
  });
  EXPECT_EQ(std::get<Answer>(commands.call("app_open_url", {{"url", "https://example.org"}})), Answer(nullptr));
  EXPECT_EQ(std::get<Refusal>(commands.call("app_open_url", {{"url", "ftp://example.org"}})).text,
            "Only web, mail and phone addresses can be opened");
  EXPECT_EQ(std::get<Refusal>(commands.call("app_open_url", {{"url", 7}})).text, "No address to open");
  EXPECT_EQ(std::get<Refusal>(commands.call("app_open_url", {{"url", "tel:0"}})).text, "No program opens tel: addresses");
  EXPECT_EQ(handedOver, (std::vector<std::string>{"https://example.org", "tel:0"}));
}

}  // namespace
}  // namespace varnel::bridge
