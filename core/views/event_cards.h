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
  // as stored: the bout's reference (cardBouts' `bout`), empty, or in cards noted before there
  // were references, the bout's label in the language of the page that noted it
  std::string at;
  std::string by;
  bool operator==(const EventCard&) const = default;
};

// Every card fact of the event that reads, in key order (which is the order they were given,
// since a card id starts with its time), named from the event's `fencers`.
std::vector<EventCard> eventCards(const facts::FactMap& facts, std::string_view event,
                                  std::span<const engine::EventFencer> fencers);

// A bout a card may be noted against, with what its label is made of.
struct CardBout {
  std::string stage;  // the stage's id
  // What a card's `at` holds: the key of a pool bout's fact, or a tableau bout's place, as the
  // stage parts carry them. Neither depends on a language, so a card shows under its bout
  // whatever the page's language.
  std::string bout;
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
  // false for an annulled pool bout: its cards still show their label, but no card is added
  bool offered = true;
  bool operator==(const CardBout&) const = default;
};

// What the cards part is made of: the same inputs give the same part, so it is built again only
// when they change (a score changes none of them).
struct CardsInput {
  std::vector<EventCard> cards;
  std::vector<std::string> excluded;
  std::vector<CardBout> bouts;  // every bout a card may name, offered or not
  LabelScope scope;
  bool operator==(const CardsInput&) const = default;
};

CardsInput cardsInput(const engine::DerivedEvent& event, const facts::FactMap& facts);

// Whether `at` is one a card may be noted with now: empty, or an offered bout's reference.
bool notableAt(const engine::DerivedEvent& event, std::string_view at);

// The cards part:
//   `cards`           every card, in the order given: `card`, `fencer`, `name`, `colour`, `at`,
//                     `bout`, `by`; `at` is the bout's label (bout_labels.h) when `bout` names a
//                     bout of the event, an older card's stored label as it is, or empty
//   `blackCards`      the black cards whose fencer is not excluded yet: `card`, `fencer`, `name`,
//                     `at`
//   `cardBouts`       the bouts a card may be noted against, in stage order: pool bouts that are
//                     not annulled, tableau bouts with both fencers and no bye; each with `stage`
//                     (the stage's id), `bout` (the reference a card's `at` holds), `label` and
//                     `fencers` (right or top first, `id` and `name`)
nlohmann::ordered_json cardsPartJson(const CardsInput& input);
nlohmann::ordered_json cardsPartJson(const engine::DerivedEvent& event, const facts::FactMap& facts);

}  // namespace varnel::views
