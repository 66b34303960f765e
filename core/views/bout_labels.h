#pragma once
// Bout labels: the text that names a bout on a card (its `at`), which is also how a bout finds its
// cards again. The view carries them as phrases the page puts together in its own language: a
// message (`{key, values}`), a fixed text, a fixed English name to look up as a label
// (`{label}`), or a list of these joined without spaces.

#include <span>

#include <nlohmann/json.hpp>

#include "core/engine/stages/event_stages.h"

namespace varnel::views {

// What a label needs to know of the other stages: whether pools and tableaux must be told apart
// by their round.
struct LabelScope {
  bool manyPools = false;
  bool manyDe = false;
  bool operator==(const LabelScope&) const = default;
};

LabelScope labelScope(std::span<const engine::Stage> stages);

// "Pool 2, bout 3", or "Round 2, pool 2, bout 3" when the event has more than one pools stage.
// `position` is the bout's place in the pool's fencing order, from 1.
nlohmann::ordered_json poolBoutLabel(const LabelScope& scope, int round, int pool, int position);

// The round's name (translated as a label) and ", bout {n}", except for two-fencer tables (the
// final, placement bouts for two places) and the third-place bout; "DE {ordinal}, " before it all
// when the event has more than one direct-elimination stage.
nlohmann::ordered_json tableauBoutLabel(const LabelScope& scope, int ordinal, const engine::TableauBout& bout,
                                        int tableSize);
// The same from what it reads of the bout: its round's name, its number and key.
nlohmann::ordered_json tableauBoutLabel(const LabelScope& scope, int ordinal, std::string_view name, int number,
                                        std::string_view key, int tableSize);

// Every bout of a tableau with the size of its table: main tables, repechage, the final after a
// repechage, placement tables, then the third-place bout.
template <class Visit>
void forEachTableauBout(const engine::Tableau& tableau, Visit visit) {
  const auto table = [&](const engine::TableauTable& each) {
    for (const auto& bout : each.bouts) visit(bout, each.size);
  };
  for (const auto& each : tableau.tables) table(each);
  for (const auto& each : tableau.repechage) table(each);
  for (const auto& each : tableau.final) table(each);
  for (const auto& each : tableau.placements) table(each);
  if (tableau.third) visit(*tableau.third, 2);
}

}  // namespace varnel::views
