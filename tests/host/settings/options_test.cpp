#include "host/settings/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace varnel::settings {
namespace {

const Environment environment{"/xdg/data", "/home/organiser"};

std::variant<Settings, Stop> parse(std::vector<std::string_view> arguments, const Environment& from = environment) {
  return parseOptions(arguments, from);
}

TEST(Options, readsModesPortsAndTheDataFolder) {
  auto window = std::get<Settings>(parse({}));
  EXPECT_EQ(window.mode, Mode::Window);
  EXPECT_EQ(window.dataDirectory, "/xdg/data/varnel");

  auto serve = std::get<Settings>(parse({"--serve", "--port", "8080", "--data-dir", "/srv/varnel/"}));
  EXPECT_EQ(serve.mode, Mode::Serve);
  EXPECT_EQ(serve.port, 8080);
  EXPECT_EQ(serve.dataDirectory, "/srv/varnel/");

  auto attached = std::get<Settings>(parse({"--port=0", "--serve", "--data-dir=/tmp/a/../b"}));
  EXPECT_EQ(attached.port, 0);
  EXPECT_EQ(attached.dataDirectory, "/tmp/b");

  EXPECT_EQ(std::get<Settings>(parse({"--serve"})).port, 0);
  EXPECT_TRUE(std::get<Settings>(parse({"--data-dir", "relative"})).dataDirectory.is_absolute());
}

TEST(Options, theDataFolderFollowsTheBaseDirectoryRules) {
  EXPECT_EQ(std::get<Settings>(parse({}, {std::nullopt, "/home/organiser"})).dataDirectory,
            "/home/organiser/.local/share/varnel");
  // A relative XDG_DATA_HOME is ignored.
  EXPECT_EQ(std::get<Settings>(parse({}, {"data", "/home/organiser"})).dataDirectory,
            "/home/organiser/.local/share/varnel");
  EXPECT_EQ(std::get<Settings>(parse({"--data-dir", "/d"}, {std::nullopt, std::nullopt})).dataDirectory, "/d");
  EXPECT_EQ(std::get<Stop>(parse({}, {std::nullopt, std::nullopt})).exitCode, 2);
}

TEST(Options, helpAndWrongOptionsStopTheProgram) {
  const auto help = std::get<Stop>(parse({"--serve", "--help"}));
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.channel, Channel::Output);
  EXPECT_NE(help.text.find("--data-dir DIR"), std::string::npos);

  const std::pair<std::vector<std::string_view>, std::string> wrongs[] = {
      {{"--window"}, "Unknown option: --window (see varnel --help)"},
      {{"serve"}, "Unknown option: serve (see varnel --help)"},
      {{"--serve=yes"}, "Unknown option: --serve=yes (see varnel --help)"},
      {{"--serve", "--port"}, "--port needs a number (see varnel --help)"},
      {{"--serve", "--port", "65536"}, "--port needs a number from 0 to 65535, not \"65536\" (see varnel --help)"},
      {{"--serve", "--port", "-1"}, "--port needs a number from 0 to 65535, not \"-1\" (see varnel --help)"},
      {{"--serve", "--port=80x"}, "--port needs a number from 0 to 65535, not \"80x\" (see varnel --help)"},
      {{"--port", "8080"}, "--port is only for --serve (see varnel --help)"},
      {{"--data-dir"}, "--data-dir needs a folder (see varnel --help)"},
      {{"--data-dir="}, "--data-dir needs a folder (see varnel --help)"},
  };
  for (const auto& [arguments, text] : wrongs) {
    SCOPED_TRACE(text);
    const auto stop = std::get<Stop>(parse(arguments));
    EXPECT_EQ(stop.exitCode, 2);
    EXPECT_EQ(stop.channel, Channel::Errors);
    EXPECT_EQ(stop.text, text);
  }
}

TEST(Options, theReleaseFeedAndItsKeyHaveBuiltInValuesAndCanBeChanged) {
  const auto builtIn = std::get<Settings>(parse({}));
  EXPECT_TRUE(builtIn.updateFeed.starts_with("https://")) << builtIn.updateFeed;
  EXPECT_TRUE(builtIn.updateFeed.ends_with("/app/latest/latest.json")) << builtIn.updateFeed;
  EXPECT_EQ(builtIn.updateKey.size(), 152u);

  const auto local = std::get<Settings>(
      parse({"--update-feed", "http://127.0.0.1:8123/app/latest/latest.json", "--update-key=RWQkey"}));
  EXPECT_EQ(local.updateFeed, "http://127.0.0.1:8123/app/latest/latest.json");
  EXPECT_EQ(local.updateKey, "RWQkey");

  for (const std::string_view feed : {"https://Downloads.Example.org/app/latest/latest.json",
                                      "https://example.org/varnel/app/latest/latest.json",
                                      "http://localhost/app/latest/latest.json"}) {
    EXPECT_TRUE(updateFeedAddress(feed)) << feed;
  }
  EXPECT_EQ(updateFeedAddress("HTTPS://Example.org/app/latest/latest.json"),
            "https://example.org/app/latest/latest.json");
  for (const std::string_view feed : {"http://example.org/app/latest/latest.json",  // plain http elsewhere
                                      "https://example.org/app/latest/other.json", "https://example.org",
                                      "https://example.org/app/latest/latest.json?x=1",
                                      "https://user@example.org/app/latest/latest.json",
                                      "ftp://example.org/app/latest/latest.json", "/app/latest/latest.json"}) {
    EXPECT_FALSE(updateFeedAddress(feed)) << feed;
  }
  EXPECT_EQ(std::get<Stop>(parse({"--update-feed", "http://example.org/app/latest/latest.json"})).exitCode, 2);
  EXPECT_EQ(std::get<Stop>(parse({"--update-key="})).exitCode, 2);
}

TEST(Options, preparingTheDataFolderMakesItOrSaysWhyNot) {
  const auto root = std::filesystem::path(VARNEL_BINARY_DIR) / "tests" / "options-data";
  std::filesystem::remove_all(root);
  EXPECT_EQ(prepareDataDirectory(root / "a" / "b"), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_directory(root / "a" / "b"));
  EXPECT_EQ(prepareDataDirectory(root / "a" / "b"), std::nullopt);  // already there

  std::ofstream(root / "file") << "not a folder";
  EXPECT_TRUE(prepareDataDirectory(root / "file").has_value());
  EXPECT_TRUE(prepareDataDirectory(root / "file" / "below").has_value());
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace varnel::settings
