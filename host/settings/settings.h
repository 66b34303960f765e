#pragma once
// What the program was started with. Later areas (the stores, the service client) read their
// settings from here, never from the command line or the environment themselves.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace varnel::settings {

enum class Mode {
  Window,  // the desktop windows
  Serve,   // no window: the pages and the bridge over HTTP on 127.0.0.1
};

struct Settings {
  Mode mode = Mode::Window;
  std::uint16_t port = 0;              // serve mode; 0 lets the system choose a free port
  std::filesystem::path dataDirectory; // absolute; made by prepareDataDirectory
  // The online service's origin ("https://host[:port]", no trailing slash); nothing when none was
  // given, and then the host makes no network request to it at all.
  std::optional<std::string> serviceBase;
  // The release feed asked at every start of the windows, and the minisign public key (Base64 of
  // the two-line key file) every package from it must be signed with. Both have built-in values;
  // tests point them at a feed on this computer.
  std::string updateFeed;
  std::string updateKey;
};

}  // namespace varnel::settings
