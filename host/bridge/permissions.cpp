#include "host/bridge/permissions.h"

#include <algorithm>
#include <array>
#include <string>

namespace varnel::bridge {
namespace {

using namespace std::string_view_literals;

// The commands the main window's pages may call. A new command of the host is added here by name;
// until it is, the pages cannot reach it.
constexpr std::array mainWindowCommands{
    "app_open_url"sv,
    "app_set_language"sv,
    "cyrano_send"sv,
    "cyrano_status"sv,
    "entries_preview"sv,
    "event_act"sv,
    "event_export"sv,
    "event_view"sv,
    "fencers_find"sv,
    "licences_check"sv,
    "machines_close"sv,
    "machines_open"sv,
    "pistes_read"sv,
    "ranking_lookup"sv,
    "rankings_status"sv,
    "service_account"sv,
    "service_read"sv,
    "service_set_name"sv,
    "service_sign_in"sv,
    "service_sign_in_code"sv,
    "service_sign_out"sv,
    "service_submit"sv,
    "store_close"sv,
    "store_facts"sv,
    "store_open"sv,
    "store_status"sv,
    "store_sync"sv,
    "store_write"sv,
    "window_print"sv,
    "window_save"sv,
};

// The splash window only listens to events (`updating`), which needs no command at all.

}  // namespace

bool isAllowed(std::string_view window, std::string_view command) {
  if (window == mainWindow) {
    return std::find(mainWindowCommands.begin(), mainWindowCommands.end(), command) != mainWindowCommands.end();
  }
  return false;
}

std::optional<Refusal> refusalFor(std::string_view window, std::string_view command) {
  if (isAllowed(window, command)) return std::nullopt;
  return Refusal{"Command not allowed: " + std::string(command)};
}

}  // namespace varnel::bridge
