// Arbitrary bytes as a page's message through the web view and as a serve-mode body, then as the
// arguments of every command they could reach that runs without the network or the machines: the
// store's commands over a real store and the opening of addresses. Each call answers or refuses
// with a plain text; a refusal never carries a library's text, which would mean a shape the
// command's check let through.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/bridge/command_table.h"
#include "host/bridge/open_url.h"
#include "host/bridge/page_call.h"
#include "host/bridge/permissions.h"
#include "host/store/store_commands.h"

namespace {

using namespace varnel;

void require(bool condition) {
  if (!condition) std::abort();
}

// The commands, over a data folder of their own for the whole run, with one store open.
struct Commands {
  Commands() {
    folder = std::filesystem::temp_directory_path() / ("varnel-bridge-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    store::addStoreCommands(table, {.dataDir = folder, .durability = store::Durability::Normal});
    bridge::addOpenUrlCommand(table, [](const std::string&) -> std::optional<std::string> { return std::nullopt; });
    table.call("store_open", {{"competition", "0b6c4c57-9d6e-4c35-8f3e-2a4f5b6c7d8e"}});
    names = table.names();
  }
  ~Commands() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path folder;
  bridge::CommandTable table;
  std::vector<std::string> names;
};

Commands& commands() {
  static Commands shared;
  return shared;
}

void checkRefusal(const bridge::Refusal& refusal) {
  require(!refusal.text.empty());
  require(!refusal.text.starts_with("[json.exception"));
}

void callEvery(const nlohmann::json& args) {
  for (const auto& name : commands().names) {
    const auto outcome = commands().table.call(name, args);
    if (const auto* refusal = std::get_if<bridge::Refusal>(&outcome)) checkRefusal(*refusal);
    // An answer goes back to the page as JSON text.
    else (void)std::get<bridge::Answer>(outcome).dump(-1, ' ', false, bridge::Answer::error_handler_t::replace);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto message = bridge::readPageMessage(text);
  if (const auto* call = std::get_if<bridge::PageCall>(&message)) {
    require(call->args.is_object());
    if (const auto refusal = bridge::refusalFor(bridge::mainWindow, call->command)) {
      checkRefusal(*refusal);
    } else if (std::ranges::find(commands().names, call->command) != commands().names.end()) {
      const auto outcome = commands().table.call(call->command, call->args);
      if (const auto* refused = std::get_if<bridge::Refusal>(&outcome)) checkRefusal(*refused);
    }
  } else {
    checkRefusal(std::get<bridge::Refusal>(message));
  }

  const auto body = bridge::readArguments(text);
  if (const auto* args = std::get_if<nlohmann::json>(&body)) {
    require(args->is_object());
    callEvery(*args);
  } else {
    checkRefusal(std::get<bridge::Refusal>(body));
  }
  return 0;
}
