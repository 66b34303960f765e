#include "host/net/service_transports.h"

#include <gtest/gtest.h>

#include "tests/host/net/net_test_support.h"

namespace varnel::net {
namespace {

using nlohmann::json;
using testing::ScratchFolder;
using testing::StandInService;

constexpr const char* competition = "0b6c4c57-9d6e-4c35-8f3e-2a4f5b6c7d8e";

TEST(ServiceTransports, theLogGoesAsJsonWithTheTokenOfTheAccountItWasOpenedFor) {
  ScratchFolder folder;
  StandInService service;
  testing::signIn(folder.path());
  service.answer(std::string("POST /competitions/") + competition + "/log", {200, R"({"entries":[],"next":4})"});
  const ServiceContext context{.dataDir = folder.path(), .base = service.base()};

  auto transport = logTransports(context)(competition, "acc-1");
  const auto result = transport(nlohmann::ordered_json{{"entries", json::array()}, {"since", 0}});
  const auto* response = std::get_if<sync::LogResponse>(&result);
  ASSERT_NE(response, nullptr) << std::get<sync::NetworkFailure>(result).text;
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, json::parse(R"({"entries":[],"next":4})"));
  const auto seen = service.seen().at(0);
  EXPECT_EQ(seen.contentType, "application/json");
  EXPECT_EQ(json::parse(seen.body), json::parse(R"({"entries":[],"since":0})"));
  EXPECT_EQ(seen.authorization, std::string("Bearer ") + testing::secretToken);

  // Another account signed in since: nothing is sent in its name.
  const auto other = logTransports(context)(competition, "acc-2")(nlohmann::ordered_json::object());
  EXPECT_EQ(std::get<sync::NetworkFailure>(other).text, "The account has changed");
  EXPECT_EQ(service.seen().size(), 1u);

  service.stop();
  EXPECT_EQ(std::get<sync::NetworkFailure>(transport(nlohmann::ordered_json::object())).text, offlineText("en"));
}

TEST(ServiceTransports, uploadsPostFormsOnlyWhileSignedIn) {
  ScratchFolder folder;
  StandInService service;
  service.answer("POST /venues", {200, R"({"done":"create"})"});
  const auto post = uploadPoster(ServiceContext{.dataDir = folder.path(), .base = service.base()});
  const sync::FormPost venue{"/venues", {{"id", "v1"}, {"name", "Salle Nord"}}};

  EXPECT_EQ(post(venue), std::nullopt);
  EXPECT_TRUE(service.seen().empty());
  testing::signIn(folder.path());
  EXPECT_EQ(post(venue), 200);
  EXPECT_EQ(service.seen().at(0).fields, (std::multimap<std::string, std::string>{{"id", "v1"}, {"name", "Salle Nord"}}));
}

}  // namespace
}  // namespace varnel::net
