#include "host/shell/event_script.h"

namespace varnel::shell {

std::string eventScript(std::string_view event, const nlohmann::ordered_json& payload) {
  const auto ascii = [](const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
  };
  return "window.dispatchEvent(new CustomEvent('varnel-host-event', {detail: {event: " +
         ascii(nlohmann::ordered_json(std::string(event))) + ", payload: " + ascii(payload) + "}}));";
}

}  // namespace varnel::shell
