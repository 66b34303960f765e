#include "core/views/event_view.h"

#include "core/views/json_building.h"
#include "core/views/view_members.h"

namespace varnel::views {

bool hasEventFacts(const facts::FactMap& facts, std::string_view event) {
  return !facts.withPrefix("event/" + std::string(event) + "/").empty();
}

nlohmann::ordered_json eventView(const facts::FactMap& facts, std::string_view event) {
  return eventView(engine::deriveEvent(facts, event), facts);
}

nlohmann::ordered_json eventView(const engine::DerivedEvent& event, const facts::FactMap& facts) {
  return jsonObject("event", event.event, "fencers", members::fencers(event), "rounds", members::rounds(event),
                    "preset", members::preset(event), "stages", members::stages(event), "exemptNow",
                    members::exemptNow(event), "results", members::results(event), "source", members::source(event),
                    "cards", members::cards(event, facts), "clashes", members::clashes(event, facts), "placement",
                    members::placement(event));
}

}  // namespace varnel::views
