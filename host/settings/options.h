#pragma once
// The command line: `varnel [--serve [--port N]] [--data-dir DIR] [--service URL]
// [--update-feed URL] [--update-key KEY]`, or `--help`.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "host/settings/settings.h"

namespace varnel::settings {

// The environment variables the defaults come from, passed in so that tests choose them.
struct Environment {
  std::optional<std::string> xdgDataHome;
  std::optional<std::string> home;
};

Environment currentEnvironment();

enum class Channel { Output, Errors };

// The program ends before starting: with the help text (exit 0), or one line about a wrong
// option (exit 2).
struct Stop {
  int exitCode;
  Channel channel;
  std::string text;
};

// Reads the arguments after the program's name.
std::variant<Settings, Stop> parseOptions(std::span<const std::string_view> arguments, const Environment& environment);

// The origin of a --service address, lower case and without a trailing slash: https:// for any
// host, plain http:// only for 127.0.0.1, localhost or [::1] (a service on this very computer);
// no path, query or user name. Nothing for anything else.
//   serviceOrigin("HTTPS://Example.org:8443/") == "https://example.org:8443"
std::optional<std::string> serviceOrigin(std::string_view text);

// A release feed's address as given: https:// for any host, plain http:// only on this computer
// (as for --service), and a path ending /app/latest/latest.json. Nothing for anything else.
std::optional<std::string> updateFeedAddress(std::string_view text);

// Makes the data folder if it is missing; the reason when that failed.
std::optional<std::string> prepareDataDirectory(const std::filesystem::path& directory);

}  // namespace varnel::settings
