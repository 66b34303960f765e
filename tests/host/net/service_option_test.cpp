#include <gtest/gtest.h>

#include "host/settings/options.h"

namespace varnel::settings {
namespace {

TEST(ServiceOption, onlyHttpsOrPlainHttpOnThisComputerIsAccepted) {
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"https://varnel.example", "https://varnel.example"},
      {"HTTPS://Varnel.Example:8443/", "https://varnel.example:8443"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"http://localhost", "http://localhost"},
      {"http://[::1]:9000", "http://[::1]:9000"},
      {"http://varnel.example", std::nullopt},
      {"http://127.0.0.1.example", std::nullopt},
      {"http://localhost@evil.example", std::nullopt},
      {"ftp://varnel.example", std::nullopt},
      {"varnel.example", std::nullopt},
      {"https://", std::nullopt},
      {"https://varnel.example/api", std::nullopt},
      {"https://varnel.example?x", std::nullopt},
      {"https://varnel.example:", std::nullopt},
      {"https://varnel.example:0", std::nullopt},
      {"https://varnel.example:70000", std::nullopt},
  };
  for (const auto& [text, origin] : cases) EXPECT_EQ(serviceOrigin(text), origin) << text;
}

TEST(ServiceOption, isReadFromTheCommandLineAndARefusalStopsTheStart) {
  const Environment environment{"/xdg/data", "/home/organiser"};
  auto parse = [&](std::vector<std::string_view> arguments) { return parseOptions(arguments, environment); };

  EXPECT_EQ(std::get<Settings>(parse({})).serviceBase, std::nullopt);
  EXPECT_EQ(std::get<Settings>(parse({"--service", "https://varnel.example/"})).serviceBase, "https://varnel.example");
  EXPECT_EQ(std::get<Settings>(parse({"--serve", "--service=http://localhost:81"})).serviceBase, "http://localhost:81");

  const auto refused = std::get<Stop>(parse({"--service", "http://varnel.example"}));
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.channel, Channel::Errors);
  EXPECT_EQ(refused.text,
            "--service needs an https:// address (plain http:// only for 127.0.0.1, localhost or [::1]), "
            "not \"http://varnel.example\" (see varnel --help)");
  EXPECT_EQ(refused.text.find('\n'), std::string::npos);
  EXPECT_EQ(std::get<Stop>(parse({"--service"})).text, "--service needs an address (see varnel --help)");
}

}  // namespace
}  // namespace varnel::settings
