#include "core/views/event_cards.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/facts/read_fact.h"
#include "core/views/bout_labels.h"
#include "core/views/json_building.h"
#include "core/views/placement_summary.h"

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

namespace {

using nlohmann::ordered_json;

ordered_json namedJson(const std::string& id, const std::string& name) { return jsonObject("id", id, "name", name); }

ordered_json boutLabel(const LabelScope& scope, const CardBout& bout) {
  if (bout.pool > 0) return poolBoutLabel(scope, bout.ordinal, bout.pool, bout.position);
  return tableauBoutLabel(scope, bout.ordinal, bout.name, bout.number, bout.key, bout.tableSize);
}

std::vector<CardBout> cardBouts(const engine::DerivedEvent& event) {
  std::vector<CardBout> bouts;
  for (const auto& stage : event.stages) {
    const auto id = engine::stageId(stage);
    if (stage.drawn) {
      const auto& pools = stage.drawn->pools;
      for (std::size_t pool = 0; pool < pools.size(); ++pool)
        for (std::size_t bout = 0; bout < pools[pool].bouts.size(); ++bout) {
          const auto& each = pools[pool].bouts[bout];
          bouts.push_back({id, each.key, stage.ordinal, static_cast<int>(pool) + 1, static_cast<int>(bout) + 1, {}, 0,
                           {}, 0, each.right.id, each.right.name, each.left.id, each.left.name, !each.annulled});
        }
    }
    if (stage.table)
      forEachTableauBout(*stage.table, [&](const engine::TableauBout& bout, int tableSize) {
        if (bout.bye || !bout.top || !bout.bottom) return;
        bouts.push_back({id, bout.place, stage.ordinal, 0, 0, bout.name, bout.number, bout.key, tableSize,
                         bout.top->id, bout.top->name, bout.bottom->id, bout.bottom->name, true});
      });
  }
  return bouts;
}

// Before cards held a reference their `at` was the label itself, in some page's language.
bool isReference(std::string_view at) { return at.starts_with("event/") || at.starts_with("de/"); }

// The card's `at` as the page shows it, and the bout it names when that bout is in the event.
std::pair<ordered_json, std::string> cardAt(const CardsInput& input, const EventCard& card) {
  if (!isReference(card.at)) return {card.at, {}};
  const auto found = std::find_if(input.bouts.begin(), input.bouts.end(),
                                  [&](const CardBout& bout) { return bout.bout == card.at; });
  // A bout of a draw since thrown away names nothing any more.
  if (found == input.bouts.end()) return {"", {}};
  return {boutLabel(input.scope, *found), found->bout};
}

}  // namespace

bool notableAt(const engine::DerivedEvent& event, std::string_view at) {
  if (at.empty()) return true;
  const auto bouts = cardBouts(event);
  return std::any_of(bouts.begin(), bouts.end(), [&](const CardBout& bout) { return bout.offered && bout.bout == at; });
}

CardsInput cardsInput(const engine::DerivedEvent& event, const facts::FactMap& facts) {
  auto summary = placementSummary(event.stages);
  return {eventCards(facts, event.event, event.fencers), std::move(summary.excluded), cardBouts(event),
          labelScope(event.stages)};
}

ordered_json cardsPartJson(const CardsInput& input) {
  const std::set<std::string> excluded(input.excluded.begin(), input.excluded.end());
  auto cards = ordered_json::array();
  auto blacks = ordered_json::array();
  for (const auto& card : input.cards) {
    auto [at, bout] = cardAt(input, card);
    if (card.colour == "black" && !excluded.contains(card.fencer))
      blacks.push_back(jsonObject("card", card.card, "fencer", card.fencer, "name", card.name, "at", at));
    cards.push_back(jsonObject("card", card.card, "fencer", card.fencer, "name", card.name, "colour", card.colour, "at",
                               std::move(at), "bout", std::move(bout), "by", card.by));
  }
  auto bouts = ordered_json::array();
  bouts.get_ref<ordered_json::array_t&>().reserve(input.bouts.size());
  for (const auto& bout : input.bouts)
    if (bout.offered)
      bouts.push_back(jsonObject("stage", bout.stage, "bout", bout.bout, "label", boutLabel(input.scope, bout),
                                 "fencers",
                                 ordered_json::array({namedJson(bout.firstId, bout.firstName),
                                                      namedJson(bout.secondId, bout.secondName)})));
  return jsonObject("cards", std::move(cards), "blackCards", std::move(blacks), "cardBouts", std::move(bouts));
}

ordered_json cardsPartJson(const engine::DerivedEvent& event, const facts::FactMap& facts) {
  return cardsPartJson(cardsInput(event, facts));
}

}  // namespace varnel::views
