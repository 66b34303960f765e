#include "host/net/pistes_command.h"

#include "core/service/pistes.h"

namespace varnel::net {

void addPistesCommand(bridge::CommandTable& table) {
  table.add("pistes_read", [](const nlohmann::json& args) -> bridge::Outcome {
    const auto text = args.is_object() ? args.find("text") : args.end();
    if (!args.is_object() || text == args.end() || !text->is_string()) {
      return bridge::Refusal{"Malformed arguments for pistes_read"};
    }
    // `before`, when given: the list the text is to be added to, for the count of pistes.
    const auto before = args.find("before");
    if (before != args.end() && !before->is_string()) return bridge::Refusal{"Malformed arguments for pistes_read"};
    const auto typed = text->get<std::string>();
    const auto pistes = service::parsePistes(typed);
    bridge::Answer answer{{"pistes", pistes}, {"text", service::formatPistes(pistes)}};
    // The page words the problem in its own language and keeps what was typed.
    const std::string listed = before == args.end() ? std::string() : before->get<std::string>();
    if (const auto problem = service::pistesProblem(typed, listed)) {
      answer["problem"] = {{"key", problem->key}, {"params", problem->params}};
    }
    return answer;
  });
}

}  // namespace varnel::net
