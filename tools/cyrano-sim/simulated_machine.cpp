#include "tools/cyrano-sim/simulated_machine.h"

#include "core/cyrano/format.h"

namespace varnel::sim {

namespace {

using cyrano::CyranoFencer;
using cyrano::CyranoMessage;

const cyrano::CyranoField<CyranoMessage>* headField(std::string_view name) {
  for (const auto& field : cyrano::headFields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

const cyrano::CyranoField<CyranoFencer>* fencerField(std::string_view name) {
  if (name == "lamps") name = "light";
  for (const auto& field : cyrano::fencerFields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

CyranoFencer waitingFencer() { return {.score = "0", .status = "U"}; }

}  // namespace

SimulatedMachine::SimulatedMachine(std::string_view protocol, std::string_view piste) {
  state_.protocol = protocol;
  state_.piste = piste;
  state_.stopwatch = "3:00";
  state_.type = "I";
  state_.priority = "N";
  state_.state = "W";
  state_.right = waitingFencer();
  state_.left = waitingFencer();
}

std::string SimulatedMachine::setFields(std::span<const std::string> words) {
  CyranoMessage changed = state_;
  for (std::size_t index = 0; index < words.size();) {
    const std::string& name = words[index++];
    auto values = [&](std::size_t count) { return index + count <= words.size(); };
    if (const auto* field = headField(name)) {
      if (!values(1)) return name + " needs a value";
      changed.*(field->member) = words[index++];
    } else if (const auto* both = fencerField(name)) {
      if (!values(2)) return name + " needs two values, right then left";
      changed.right.*(both->member) = words[index++];
      changed.left.*(both->member) = words[index++];
    } else if (name.starts_with("right.") || name.starts_with("left.")) {
      const bool right = name.starts_with("right.");
      const auto* one = fencerField(std::string_view(name).substr(right ? 6 : 5));
      if (!one) return "unknown field " + name;
      if (!values(1)) return name + " needs a value";
      (right ? changed.right : changed.left).*(one->member) = words[index++];
    } else {
      return "unknown field " + name;
    }
  }
  state_ = std::move(changed);
  return {};
}

void SimulatedMachine::show(const CyranoMessage& display) {
  CyranoMessage shown{.protocol = state_.protocol, .piste = state_.piste, .stopwatch = "3:00"};
  if (!display.compe.empty() || !display.match.empty()) {
    for (auto field : {&CyranoMessage::compe, &CyranoMessage::phase, &CyranoMessage::poultab, &CyranoMessage::match,
                       &CyranoMessage::round, &CyranoMessage::type, &CyranoMessage::weapon, &CyranoMessage::priority,
                       &CyranoMessage::refId, &CyranoMessage::refName, &CyranoMessage::refNat}) {
      shown.*field = display.*field;
    }
    shown.right = display.right;
    shown.left = display.left;
  }
  for (CyranoFencer* fencer : {&shown.right, &shown.left}) {
    if (fencer->score.empty()) fencer->score = "0";
    if (fencer->status.empty()) fencer->status = "U";
  }
  if (shown.priority.empty()) shown.priority = "N";
  shown.state = "W";
  state_ = std::move(shown);
}

std::string SimulatedMachine::message(std::string_view command) const {
  if (command == "HELLO") return cyrano::helloMessage(state_.piste, state_.protocol);
  CyranoMessage message = state_;
  message.command = command;
  return cyrano::formatCyrano(message);
}

std::string fieldNames() {
  std::string names = "head:";
  for (const auto& field : cyrano::headFields) names += " " + std::string(field.name);
  names += "\n  fencers (two values, right then left; or right.NAME / left.NAME with one):";
  for (const auto& field : cyrano::fencerFields) names += " " + std::string(field.name);
  return names + " lamps";
}

}  // namespace varnel::sim
