#include "core/views/event_view.h"

#include "core/views/event_cards.h"
#include "core/views/format_editor.h"
#include "core/views/frame_part.h"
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
  auto frame = framePartJson(event);
  auto format = formatPartJson(event);
  // The cards part's three members are the view's `cards`, `blackCards` and `cardBouts`.
  auto cards = cardsPartJson(event, facts);
  // The frame's members and the format editor's follow the members every view has had.
  auto view = jsonObject<17>("event", event.event, "fencers", members::fencers(event), "rounds", members::rounds(event),
                    "preset", members::preset(event), "stages", members::stages(event, facts), "exemptNow",
                    members::exemptNow(event), "results", members::results(event), "source", members::source(event, facts),
                    "cards", std::move(cards["cards"]), "clashes", members::clashes(event, facts), "placement",
                    members::placement(event), "rankingColumns", members::rankingColumns(event, facts), "rankings",
                    members::rankings(event, facts), "poolsDrawn", members::poolsDrawn(event), "notDrawnIn",
                    notDrawnInJson(event));
  for (auto& [member, value] : frame.items()) addMember(view, member, std::move(value));
  for (const auto* member : {"blackCards", "cardBouts"})
    addMember(view, member, std::move(cards[member]));
  for (auto& [member, value] : format.items())
    if (member != "rounds" && member != "preset") addMember(view, member, std::move(value));
  return view;
}

}  // namespace varnel::views
