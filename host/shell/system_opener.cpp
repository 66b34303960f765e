#include "host/shell/system_opener.h"

#include <gio/gio.h>

namespace varnel::shell {

std::optional<std::string> openWithSystem(const std::string& address) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) return std::nullopt;
  std::string text = error ? error->message : "No program opens " + address;
  g_clear_error(&error);
  return text;
}

}  // namespace varnel::shell
