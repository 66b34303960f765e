// varnel-service: the small online service of our own, for signed-in flows and multi-device
// sync on one machine or a venue's network.
//   varnel-service [--host 127.0.0.1] [--port N] [--data-dir DIR] [--lookups FILE]
// --lookups names a JSON file of fencers and federation members that the fencer look-ups answer
// from (see service/lookups.h); without it they answer empty.

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

#include "service/server.h"

namespace {

std::filesystem::path defaultDataDirectory() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0')
    return std::filesystem::path(data) / "varnel-service";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return std::filesystem::path(home) / ".local/share/varnel-service";
  return "varnel-service-data";
}

int usage() {
  std::cerr << "usage: varnel-service [--host ADDRESS] [--port N] [--data-dir DIR] [--lookups FILE]\n";
  return 2;
}

}  // namespace

int main(int argumentCount, char** argumentValues) {
  const std::vector<std::string_view> arguments(argumentValues + 1, argumentValues + argumentCount);
  varnel::online::ServerOptions options;
  options.dataDirectory = defaultDataDirectory();
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const auto name = arguments[index];
    if (index + 1 >= arguments.size()) return usage();
    const auto value = arguments[++index];
    if (name == "--host") {
      options.host = std::string(value);
    } else if (name == "--port") {
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), options.port);
      if (error != std::errc() || end != value.data() + value.size() || options.port < 0 || options.port > 65535)
        return usage();
    } else if (name == "--data-dir") {
      options.dataDirectory = std::string(value);
    } else if (name == "--lookups") {
      auto loaded = varnel::online::Lookups::load(std::string(value));
      if (auto* failure = std::get_if<varnel::online::OpenFailure>(&loaded)) {
        std::cerr << "varnel-service: " << failure->text << "\n";
        return 1;
      }
      options.lookups = std::move(std::get<varnel::online::Lookups>(loaded));
    } else {
      return usage();
    }
  }
  options.codeSink = [](const std::string& email, const std::string& code) {
    std::cout << "sign-in code for " << email << ": " << code << std::endl;
  };
  auto opened = varnel::online::Server::open(options);
  if (auto* failure = std::get_if<varnel::online::OpenFailure>(&opened)) {
    std::cerr << "varnel-service: " << failure->text << "\n";
    return 1;
  }
  auto& server = *std::get<std::unique_ptr<varnel::online::Server>>(opened);
  std::cout << "varnel-service listening on http://" << options.host << ":" << server.port() << std::endl;
  server.serve();
  return 0;
}
