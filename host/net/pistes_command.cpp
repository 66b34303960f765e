#include "host/net/pistes_command.h"

#include "core/service/pistes.h"

namespace varnel::net {

void addPistesCommand(bridge::CommandTable& table) {
  table.add("pistes_read", [](const nlohmann::json& args) -> bridge::Outcome {
    const auto text = args.is_object() ? args.find("text") : args.end();
    if (!args.is_object() || text == args.end() || !text->is_string()) {
      return bridge::Refusal{"Malformed arguments for pistes_read"};
    }
    const auto pistes = service::parsePistes(text->get<std::string>());
    return bridge::Answer{{"pistes", pistes}, {"text", service::formatPistes(pistes)}};
  });
}

}  // namespace varnel::net
