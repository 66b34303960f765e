#include "core/views/event_cards.h"

#include <algorithm>

#include <set>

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

nlohmann::ordered_json eventCardJson(const EventCard& card) {
  return jsonObject("card", card.card, "fencer", card.fencer, "name", card.name, "colour", card.colour, "at", card.at,
                    "by", card.by);
}

namespace {

using nlohmann::ordered_json;

ordered_json namedJson(const engine::EventFencer& fencer) { return jsonObject("id", fencer.id, "name", fencer.name); }

ordered_json boutChoiceJson(const engine::Stage& stage, ordered_json label, const engine::EventFencer& first,
                            const engine::EventFencer& second) {
  auto fencers = ordered_json::array({namedJson(first), namedJson(second)});
  return jsonObject("stage", engine::stageId(stage), "label", std::move(label), "fencers", std::move(fencers));
}

ordered_json boutChoices(const engine::DerivedEvent& event) {
  const auto scope = labelScope(event.stages);
  auto choices = ordered_json::array();
  for (const auto& stage : event.stages) {
    if (stage.drawn) {
      const auto& pools = stage.drawn->pools;
      for (std::size_t pool = 0; pool < pools.size(); ++pool)
        for (std::size_t bout = 0; bout < pools[pool].bouts.size(); ++bout) {
          const auto& each = pools[pool].bouts[bout];
          if (each.annulled) continue;
          choices.push_back(boutChoiceJson(stage,
                                           poolBoutLabel(scope, stage.ordinal, static_cast<int>(pool) + 1,
                                                         static_cast<int>(bout) + 1),
                                           each.right, each.left));
        }
    }
    if (stage.table)
      forEachTableauBout(*stage.table, [&](const engine::TableauBout& bout, int tableSize) {
        if (bout.bye || !bout.top || !bout.bottom) return;
        choices.push_back(
            boutChoiceJson(stage, tableauBoutLabel(scope, stage.ordinal, bout, tableSize), *bout.top, *bout.bottom));
      });
  }
  return choices;
}

}  // namespace

ordered_json cardsPartJson(const engine::DerivedEvent& event, const facts::FactMap& facts) {
  const auto cards = eventCards(facts, event.event, event.fencers);
  const auto summary = placementSummary(event.stages);
  const std::set<std::string> excluded(summary.excluded.begin(), summary.excluded.end());
  auto blacks = ordered_json::array();
  for (const auto& card : cards)
    if (card.colour == "black" && !excluded.contains(card.fencer))
      blacks.push_back(jsonObject("card", card.card, "fencer", card.fencer, "name", card.name, "at", card.at));
  return jsonObject("cards", jsonList(cards, eventCardJson), "blackCards", std::move(blacks), "cardBouts",
                    boutChoices(event));
}

}  // namespace varnel::views
