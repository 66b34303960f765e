#include "host/bridge/event_routes.h"

#include "host/bridge/permissions.h"

namespace varnel::bridge {

std::optional<std::string_view> onlyWindowFor(std::string_view event) {
  if (event == "updating") return splashWindow;
  return std::nullopt;
}

}  // namespace varnel::bridge
