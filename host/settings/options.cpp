#include "host/settings/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <system_error>

namespace varnel::settings {
namespace {

constexpr std::string_view helpText =
    "Usage: varnel [--serve [--port N]] [--data-dir DIR] [--service URL]\n"
    "              [--update-feed URL] [--update-key KEY]\n"
    "\n"
    "Runs a fencing competition from this computer.\n"
    "\n"
    "  --serve         open no window: serve the pages on http://127.0.0.1 for a browser on this computer\n"
    "  --port N        the port to serve on (default: a free port, printed at start)\n"
    "  --data-dir DIR  where competitions are kept (default: $XDG_DATA_HOME/varnel,\n"
    "                  else ~/.local/share/varnel)\n"
    "  --service URL   the online service, https://host[:port] (plain http:// only on this computer);\n"
    "                  without it everything stays on this computer\n"
    "  --update-feed URL  the release feed asked at start for a newer version\n"
    "                     (https://…/app/latest/latest.json; plain http:// only on this computer)\n"
    "  --update-key KEY   the minisign public key its packages must be signed with (Base64 of the key file)\n"
    "  --help          show this text\n";

// Replaced when the program is built for a release (cmake -DVARNEL_UPDATE_FEED=… -DVARNEL_UPDATE_KEY=…).
constexpr std::string_view builtInUpdateFeed = VARNEL_UPDATE_FEED;
constexpr std::string_view builtInUpdateKey = VARNEL_UPDATE_KEY;

Stop wrong(std::string text) { return Stop{2, Channel::Errors, std::move(text) + " (see varnel --help)"}; }

std::optional<std::uint16_t> readPort(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

std::optional<std::filesystem::path> defaultDataDirectory(const Environment& environment) {
  // The base directory rules ignore a relative XDG_DATA_HOME.
  if (environment.xdgDataHome && std::filesystem::path(*environment.xdgDataHome).is_absolute()) {
    return std::filesystem::path(*environment.xdgDataHome) / "varnel";
  }
  if (environment.home && !environment.home->empty()) {
    return std::filesystem::path(*environment.home) / ".local" / "share" / "varnel";
  }
  return std::nullopt;
}

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

std::optional<std::string> serviceOrigin(std::string_view text) {
  const auto separator = text.find("://");
  if (separator == std::string_view::npos) return std::nullopt;
  const auto scheme = lowerCase(text.substr(0, separator));
  if (scheme != "https" && scheme != "http") return std::nullopt;
  auto authority = text.substr(separator + 3);
  if (authority.ends_with('/')) authority.remove_suffix(1);
  if (authority.empty()) return std::nullopt;
  for (const char character : authority) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte <= 0x20 || byte == 0x7F || std::string_view("/?#@\\").find(character) != std::string_view::npos) {
      return std::nullopt;
    }
  }

  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with('[')) {
    const auto closing = authority.find(']');
    if (closing == std::string_view::npos) return std::nullopt;
    host = authority.substr(0, closing + 1);
    const auto rest = authority.substr(closing + 1);
    if (!rest.empty() && !rest.starts_with(':')) return std::nullopt;
    if (!rest.empty()) port = rest.substr(1);
  } else if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    if (port.empty()) return std::nullopt;
  }
  if (host.empty() || host == "[]") return std::nullopt;
  if (authority.size() > host.size()) {
    const auto number = readPort(port);
    if (!number || *number == 0) return std::nullopt;
  }

  const auto lowerHost = lowerCase(host);
  // Plain http would carry the token in the clear; on the loopback interface nobody else sees it.
  const bool loopback = lowerHost == "127.0.0.1" || lowerHost == "localhost" || lowerHost == "[::1]";
  if (scheme == "http" && !loopback) return std::nullopt;
  return scheme + "://" + lowerHost + (port.empty() ? "" : ":" + std::string(port));
}

std::optional<std::string> updateFeedAddress(std::string_view text) {
  const auto separator = text.find("://");
  if (separator == std::string_view::npos) return std::nullopt;
  const auto pathStart = text.find('/', separator + 3);
  if (pathStart == std::string_view::npos) return std::nullopt;
  const auto origin = serviceOrigin(text.substr(0, pathStart));
  const auto path = text.substr(pathStart);
  if (!origin || !path.ends_with("/app/latest/latest.json")) return std::nullopt;
  for (const char character : path) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte <= 0x20 || byte == 0x7F || character == '#' || character == '?' || character == '\\') return std::nullopt;
  }
  return *origin + std::string(path);
}

Environment currentEnvironment() {
  auto read = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
  };
  return Environment{read("XDG_DATA_HOME"), read("HOME")};
}

std::variant<Settings, Stop> parseOptions(std::span<const std::string_view> arguments, const Environment& environment) {
  Settings settings;
  settings.updateFeed = builtInUpdateFeed;
  settings.updateKey = builtInUpdateKey;
  std::optional<std::uint16_t> port;
  std::optional<std::filesystem::path> dataDirectory;

  for (std::size_t index = 0; index < arguments.size(); ++index) {
    auto argument = arguments[index];
    // Both "--port 8080" and "--port=8080".
    std::optional<std::string_view> attached;
    if (const auto equals = argument.find('='); argument.starts_with("--") && equals != std::string_view::npos) {
      attached = argument.substr(equals + 1);
      argument = argument.substr(0, equals);
    }
    auto value = [&]() -> std::optional<std::string_view> {
      if (attached) return attached;
      if (index + 1 < arguments.size()) return arguments[++index];
      return std::nullopt;
    };

    if (argument == "--help" && !attached) return Stop{0, Channel::Output, std::string(helpText)};
    if (argument == "--serve" && !attached) {
      settings.mode = Mode::Serve;
    } else if (argument == "--port") {
      const auto text = value();
      if (!text) return wrong("--port needs a number");
      port = readPort(*text);
      if (!port) return wrong("--port needs a number from 0 to 65535, not \"" + std::string(*text) + "\"");
    } else if (argument == "--data-dir") {
      const auto text = value();
      if (!text || text->empty()) return wrong("--data-dir needs a folder");
      dataDirectory = std::filesystem::path(*text);
    } else if (argument == "--service") {
      const auto text = value();
      if (!text) return wrong("--service needs an address");
      settings.serviceBase = serviceOrigin(*text);
      if (!settings.serviceBase) {
        return wrong("--service needs an https:// address (plain http:// only for 127.0.0.1, localhost or [::1]), not \"" +
                     std::string(*text) + "\"");
      }
    } else if (argument == "--update-feed") {
      const auto text = value();
      const auto address = text ? updateFeedAddress(*text) : std::nullopt;
      if (!address) {
        return wrong("--update-feed needs an https:// address ending /app/latest/latest.json, not \"" +
                     std::string(text.value_or("")) + "\"");
      }
      settings.updateFeed = *address;
    } else if (argument == "--update-key") {
      const auto text = value();
      if (!text || text->empty()) return wrong("--update-key needs a public key");
      settings.updateKey = std::string(*text);
    } else {
      return wrong("Unknown option: " + std::string(arguments[index]));
    }
  }

  if (port && settings.mode != Mode::Serve) return wrong("--port is only for --serve");
  settings.port = port.value_or(0);
  if (!dataDirectory) dataDirectory = defaultDataDirectory(environment);
  if (!dataDirectory) return wrong("No home folder to keep competitions in: give --data-dir");
  std::error_code failure;
  auto absolute = std::filesystem::absolute(*dataDirectory, failure);
  settings.dataDirectory = (failure ? *dataDirectory : absolute).lexically_normal();
  return settings;
}

std::optional<std::string> prepareDataDirectory(const std::filesystem::path& directory) {
  std::error_code failure;
  std::filesystem::create_directories(directory, failure);
  if (failure) return failure.message();
  if (!std::filesystem::is_directory(directory, failure)) return "it is not a folder";
  return std::nullopt;
}

}  // namespace varnel::settings
