#pragma once
// The "frame" part: what the frame around the event's tabs shows, derived from the event: the
// tab list with its labels, the tab shown when the page names none, and the next-step hint.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/engine/stages/derived_event.h"

namespace varnel::views {

struct FrameTab {
  std::string id;
  nlohmann::ordered_json label;  // a message: key and values
};

struct NextStep {
  std::string target;
  nlohmann::ordered_json text;  // a message
};

std::vector<FrameTab> frameTabs(const engine::DerivedEvent& event);
std::string defaultTab(const engine::DerivedEvent& event);
// Nothing when the event has no next step to point at (never, today: the rules always name one).
std::optional<NextStep> nextStep(const engine::DerivedEvent& event);

// `tabs` (each `id`, `label`), `defaultTab`, `next` (`target`, `text`, or null).
nlohmann::ordered_json framePartJson(const engine::DerivedEvent& event);

}  // namespace varnel::views
