#pragma once
// The cards noted in an event, as the cards tab lists them.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/engine/fencers/fencer_record.h"
#include "core/facts/fact_map.h"

namespace varnel::views {

struct EventCard {
  std::string card;  // the card id, the last part of its key
  std::string fencer;
  std::string name;  // the fencer's display name; empty for a fencer since removed
  std::string colour;
  std::string at;  // the bout's label, or empty
  std::string by;
  bool operator==(const EventCard&) const = default;
};

// Every card fact of the event that reads, in key order (which is the order they were given,
// since a card id starts with its time), named from the event's `fencers`.
std::vector<EventCard> eventCards(const facts::FactMap& facts, std::string_view event,
                                  std::span<const engine::EventFencer> fencers);

nlohmann::ordered_json eventCardJson(const EventCard& card);

}  // namespace varnel::views
