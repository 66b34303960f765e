#pragma once
// The cards noted in an event, and what the cards tab offers beside them: black cards still
// waiting for an exclusion, and the bouts a card may be noted against. (The tab's form takes the
// present fencers from the fencers part, so that checking in does not change this one.)

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/engine/fencers/fencer_record.h"
#include "core/engine/stages/derived_event.h"
#include "core/facts/fact_map.h"
#include "core/views/bout_labels.h"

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

// A bout a card may be noted against, with what its label is made of.
struct CardBout {
  std::string stage;  // the stage's id
  int ordinal = 0;    // the stage's among those of its kind
  // a pool bout: its pool and place in the fencing order, from 1; a tableau bout: 0 and 0
  int pool = 0;
  int position = 0;
  // a tableau bout: its round's name, number, key and table size
  std::string name{};
  int number = 0;
  std::string key{};
  int tableSize = 0;
  std::string firstId, firstName, secondId, secondName;  // right or top first
  bool operator==(const CardBout&) const = default;
};

// What the cards part is made of: the same inputs give the same part, so it is built again only
// when they change (a score changes none of them).
struct CardsInput {
  std::vector<EventCard> cards;
  std::vector<std::string> excluded;
  std::vector<CardBout> bouts;
  LabelScope scope;
  bool operator==(const CardsInput&) const = default;
};

CardsInput cardsInput(const engine::DerivedEvent& event, const facts::FactMap& facts);

// The cards part:
//   `cards`           every card (eventCardJson), in the order given
//   `blackCards`      the black cards whose fencer is not excluded yet: `card`, `fencer`, `name`,
//                     `at`
//   `cardBouts`       the bouts a card may be noted against, in stage order: pool bouts that are
//                     not annulled, tableau bouts with both fencers and no bye; each with `stage`
//                     (the stage's id), `label` (bout_labels.h) and `fencers` (right or top
//                     first, `id` and `name`)
nlohmann::ordered_json cardsPartJson(const CardsInput& input);
nlohmann::ordered_json cardsPartJson(const engine::DerivedEvent& event, const facts::FactMap& facts);

}  // namespace varnel::views
