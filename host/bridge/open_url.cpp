#include "host/bridge/open_url.h"

#include <array>
#include <cctype>
#include <utility>

namespace varnel::bridge {

bool isOpenableAddress(std::string_view address) {
  static constexpr std::array<std::string_view, 4> schemes{"http:", "https:", "mailto:", "tel:"};
  for (auto scheme : schemes) {
    if (address.size() < scheme.size()) continue;
    bool same = true;
    for (std::size_t index = 0; index < scheme.size() && same; ++index) {
      same = std::tolower(static_cast<unsigned char>(address[index])) == scheme[index];
    }
    if (same) return true;
  }
  return false;
}

void addOpenUrlCommand(CommandTable& commands, SystemOpener opener) {
  commands.add("app_open_url", [opener = std::move(opener)](const nlohmann::json& args) -> Outcome {
    const auto url = args.find("url");
    if (url == args.end() || !url->is_string()) return Refusal{"No address to open"};
    const auto address = url->get<std::string>();
    if (!isOpenableAddress(address)) return Refusal{"Only web, mail and phone addresses can be opened"};
    if (auto failure = opener(address)) return Refusal{std::move(*failure)};
    return Answer(nullptr);
  });
}

}  // namespace varnel::bridge
