#include "core/views/event_cards.h"

#include <algorithm>

#include "core/facts/read_fact.h"
#include "core/views/json_building.h"

namespace varnel::views {

std::vector<EventCard> eventCards(const facts::FactMap& facts, std::string_view event,
                                  std::span<const engine::EventFencer> fencers) {
  const auto prefix = facts::factKeys::card(event, "");
  std::vector<const facts::KeyHeads*> keys = facts.withPrefix(prefix);
  std::sort(keys.begin(), keys.end(), [](const auto* a, const auto* b) { return a->key < b->key; });

  std::vector<EventCard> cards;
  for (const auto* heads : keys) {
    const auto id = heads->key.substr(prefix.size());
    if (id.empty() || id.find('/') != std::string_view::npos) continue;
    const auto value = facts::readFact(facts, heads->key);
    if (!value) continue;
    EventCard card{std::string(id),
                   value->at("fencer").get<std::string>(),
                   {},
                   value->at("colour").get<std::string>(),
                   value->at("at").get<std::string>(),
                   value->at("by").get<std::string>()};
    const auto fencer = std::find_if(fencers.begin(), fencers.end(),
                                     [&](const engine::EventFencer& entry) { return entry.id == card.fencer; });
    if (fencer != fencers.end()) card.name = fencer->name;
    cards.push_back(std::move(card));
  }
  return cards;
}

nlohmann::ordered_json eventCardJson(const EventCard& card) {
  return jsonObject("card", card.card, "fencer", card.fencer, "name", card.name, "colour", card.colour, "at", card.at,
                    "by", card.by);
}

}  // namespace varnel::views
