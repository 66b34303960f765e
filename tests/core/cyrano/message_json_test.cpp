#include <gtest/gtest.h>

#include <string>

#include "core/cyrano/message_json.h"

namespace varnel::cyrano {
namespace {

TEST(CyranoMessageJson, lists_head_fields_in_wire_order_then_the_fencers) {
  CyranoMessage message{.protocol = "EFP1", .command = "INFO", .piste = "Bleu", .refNat = "FRA"};
  message.left.name = "Pérez";
  const auto json = toJson(message);

  std::string order;
  for (const auto& [name, value] : json.items()) order += name + " ";
  EXPECT_EQ(order,
            "protocol command piste compe phase poultab match round time stopwatch type weapon priority state "
            "refId refName refNat right left ");
  EXPECT_EQ(json["right"].dump(),
            R"({"id":"","name":"","nation":"","score":"","status":"","yellow":"","red":"","light":"",)"
            R"("white":"","medical":"","reserve":"","pcard":""})");
  EXPECT_EQ(messageFromJson(json).message, message);
}

TEST(CyranoMessageJson, reads_partial_objects_and_names_what_is_wrong) {
  auto read = messageFromJson(nlohmann::json::parse(R"({"command":"ACK","left":{"score":"5"},"right":null,"time":null})"));
  ASSERT_TRUE(read.message);
  EXPECT_EQ(read.message->command, "ACK");
  EXPECT_EQ(read.message->left.score, "5");

  struct Case {
    const char* json;
    const char* problem;
  };
  const Case cases[] = {
      {R"([])", "a Cyrano message must be a JSON object"},
      {R"({"pist":"3"})", R"("pist" is not a Cyrano field)"},
      {R"({"match":5})", R"("match" must be a text)"},
      {R"({"left":"x"})", R"("left" must be an object)"},
      {R"({"right":{"score":5}})", R"(right."score" must be a text)"},
      {R"({"right":{"refName":"x"}})", R"(right."refName" is not a Cyrano field)"},
  };
  for (const Case& each : cases) {
    read = messageFromJson(nlohmann::json::parse(each.json));
    EXPECT_FALSE(read.message) << each.json;
    EXPECT_EQ(read.problem, each.problem);
  }
}

}  // namespace
}  // namespace varnel::cyrano
