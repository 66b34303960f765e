// The two page commands of the machine bridge.
#include <memory>
#include <string>

#include "host/machines/cyrano_status.h"
#include "host/machines/interface_listing.h"
#include "host/machines/machines.h"
#include "host/machines/machines_state.h"

namespace varnel::machines {

namespace {

bool hasText(const nlohmann::json& args, const char* name) {
  return args.is_object() && args.contains(name) && args[name].is_string();
}

bridge::Outcome send(const std::shared_ptr<Machines>& machines, const nlohmann::json& args) {
  if (!machines) return bridge::Refusal{"Not listening on port " + std::to_string(cyranoPort)};
  if (!hasText(args, "piste") || !hasText(args, "text")) {
    return bridge::Refusal{"cyrano_send needs a piste and a text, both as text"};
  }
  // Looked up exactly as the receive loop registered it: no trimming, case matters.
  const auto machine = machines->machineOn(args["piste"].get<std::string>());
  if (!machine) return bridge::Refusal{"No machine on that piste"};
  // Answers go to the Cyrano port, whichever port the machine last sent from.
  const Ipv4Endpoint destination{machine->address, machines->machinesPort()};
  if (const auto failure = machines->sendText(args["text"].get<std::string>(), destination))
    return bridge::Refusal{failure->text()};
  return bridge::Answer(nullptr);
}

}  // namespace

void addMachineCommands(bridge::CommandTable& commands, const Listener& listener) {
  commands.add("cyrano_status", [unheard = listener.unheard](const nlohmann::json&) -> bridge::Outcome {
    const auto listed = listInterfaceAddresses();
    return cyranoStatus(unheard, candidateAddresses(listed));
  });
  commands.add("cyrano_send", [machines = listener.machines](const nlohmann::json& args) -> bridge::Outcome {
    return send(machines, args);
  });
}

}  // namespace varnel::machines
